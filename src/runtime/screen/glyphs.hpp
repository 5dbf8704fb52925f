// The glyphs of screen bytes: the screen shows every byte as its DOS code page 437 glyph,
// control bytes included, so that frames, arrows and data bytes never reach a terminal raw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace xb {

struct CodePage;

/// The Unicode character that code page 437 draws for the byte.
char32_t cp437_glyph(std::uint8_t byte);

/// The byte whose glyph is the character, for characters typed on a Unicode terminal.
std::optional<std::uint8_t> cp437_byte(char32_t glyph);

/// The terminal line-drawing letter (the VT100 alternate character set: q horizontal, x
/// vertical, l k m j corners, t u v w n tees and cross...) that stands for the byte, or 0
/// when the byte is no line or block. Double lines become single ones.
char line_drawing_letter(std::uint8_t byte);

/// What the screen shows for each byte.
using GlyphTable = std::array<char32_t, 256>;

/// Code page 437's glyphs for every byte.
const GlyphTable& cp437_glyphs();

/// The glyphs of a terminal code page: its national letters where it has them (the
/// Romanian letters of RO852...), code page 437's frames and signs for every other byte.
GlyphTable glyphs_for(const CodePage& terminal);

/// The byte that the table shows as the character, for characters typed on a Unicode
/// terminal.
std::optional<std::uint8_t> byte_of(const GlyphTable& glyphs, char32_t glyph);

/// A plain ASCII character that resembles the glyph, for terminals that can show neither
/// Unicode nor line drawing: "+" for corners and crossings, "-" and "|" for lines, the
/// letter without its accent, "?" for the rest.
char ascii_glyph(std::uint8_t byte);

/// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t c);

}  // namespace xb
