/*
 * Translates screen bytes into what a terminal can show (a Unicode character, a line-drawing
 * letter or an ASCII look-alike) and Unicode characters back into bytes. The code page 437 table
 * is built once from the constant arrays, and glyphs_for copies it and puts national letters over
 * it. byte_of searches the table it is handed, so typed characters match shown ones as long as
 * both sides use the same table.
 */
#include "runtime/screen/glyphs.hpp"

#include <array>
#include <string_view>

#include "runtime/values/code_pages.hpp"

namespace xb {

namespace {

// Indexed by the byte itself. Byte 0 shows as a blank, the same glyph as byte 32.
constexpr std::array<char16_t, 32> control_glyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

constexpr std::uint8_t first_high = 0x80;
constexpr std::uint8_t delete_byte = 0x7F;
constexpr char16_t house = u'\u2302';

// Indexed by the byte minus 0x80, so the order is the mapping: sixteen entries follow each row
// comment, ten on one line and six on the next.
constexpr std::array<char16_t, 128> high_glyphs = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7', u'\u00EA', u'\u00EB',
    u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9', u'\u00FF', u'\u00D6',
    u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA', u'\u00BF', u'\u2310',
    u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556', u'\u2555', u'\u2563',
    u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F', u'\u255A', u'\u2554',
    u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B', u'\u256A', u'\u2518',
    u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4', u'\u03A6', u'\u0398',
    u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248', u'\u00B0', u'\u2219',
    u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Line-drawing letters for 0xB0 to 0xDF: shades and blocks, then the single and double
// box characters, each drawn with the single line of the same shape.
constexpr std::string_view box_letters =
    "aaaxuuukkuxkjjjk"   // 0xB0
    "mvwtqnttmlvwtqnv"   // 0xC0
    "vwwmmllnnjl00000";  // 0xD0

// ASCII look-alikes of 0x80 to 0xFF.
constexpr std::string_view high_ascii =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBrpSsutFTOd8pen"   // 0xE0
    "=+><()/=o..Vn2# ";  // 0xF0

// ASCII look-alikes of the control bytes.
constexpr std::string_view control_ascii = " @@***** o o**!*><|!P$-|^v><L-^v";

// The range that box_letters covers: 0xB0 to 0xDF is 48 bytes, three rows of sixteen.
constexpr std::uint8_t first_box = 0xB0;
constexpr std::uint8_t last_box = 0xDF;

}  // namespace

char32_t cp437_glyph(std::uint8_t byte) {
  if (byte < control_glyphs.size()) return control_glyphs[byte];
  if (byte == delete_byte) return house;
  if (byte >= first_high) return high_glyphs[byte - first_high];
  // Only 0x20 to 0x7E get here, where the glyph has the same number as the byte.
  return byte;
}

std::optional<std::uint8_t> cp437_byte(char32_t glyph) { return byte_of(cp437_glyphs(), glyph); }

const GlyphTable& cp437_glyphs() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const GlyphTable table = [] {
    GlyphTable t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = cp437_glyph(static_cast<std::uint8_t>(b));
    return t;
  }();
  return table;
}

GlyphTable glyphs_for(const CodePage& terminal) {
  GlyphTable t = cp437_glyphs();
  // Starts at 0x80, so control glyphs and ASCII are the same for every terminal code page.
  for (std::size_t b = first_high; b < t.size(); ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (!terminal.alpha[byte]) continue;
    // A letter without a Unicode value (0) keeps its code page 437 glyph.
    if (const char32_t letter = unicode_of(terminal, byte)) t[b] = letter;
  }
  return t;
}

std::optional<std::uint8_t> byte_of(const GlyphTable& glyphs, char32_t glyph) {
  // ASCII stands for itself whatever the table says, and a blank therefore gives 32.
  if (glyph >= 0x20 && glyph < delete_byte) return static_cast<std::uint8_t>(glyph);
  // Byte 0 is left out because its glyph is a blank. When several bytes show the same glyph, the
  // lowest one wins.
  for (std::size_t b = 1; b < glyphs.size(); ++b)
    if (glyphs[b] == glyph) return static_cast<std::uint8_t>(b);
  return std::nullopt;
}

char line_drawing_letter(std::uint8_t byte) {
  // The number 0 means no letter; it is not the character '0', which the table gives for the
  // blocks 0xDB to 0xDF. For 0xC4 the index is 20, which gives 'q'.
  if (byte < first_box || byte > last_box) return 0;
  return box_letters[byte - first_box];
}

char ascii_glyph(std::uint8_t byte) {
  if (byte < control_ascii.size()) return control_ascii[byte];
  if (byte == delete_byte) return '^';
  if (byte >= first_high) return high_ascii[byte - first_high];
  return static_cast<char>(byte);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2500 becomes E2 94 80.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace xb
