/*
 * Checks the screen's byte-to-character mapping in both directions, and the fallbacks for
 * terminals without Unicode: line-drawing letters and plain ASCII look-alikes. It also checks the
 * UTF-8 encoder that append_utf8 provides.
 */
#include "runtime/screen/glyphs.hpp"

#include <gtest/gtest.h>

#include <set>

namespace xb {
namespace {

TEST(Glyphs, EveryByteHasItsOwnGlyphAndTypedGlyphsGiveTheByteBack) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a blank, the glyph of byte 0x20 too, and would fail the
  // uniqueness check.
  for (int b = 1; b < 256; ++b) {
    const char32_t g = cp437_glyph(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " shares its glyph";
    EXPECT_GE(g, U' ') << "byte " << b << " would reach the terminal as a control character";
    EXPECT_EQ(cp437_byte(g), b) << "byte " << b;
  }
  EXPECT_EQ(cp437_glyph(0xC4), U'\u2500');
  EXPECT_EQ(cp437_glyph(0xC9), U'\u2554');
  EXPECT_EQ(cp437_glyph(0x1A), U'\u2192');
  EXPECT_EQ(cp437_glyph(0x00), U' ');
  EXPECT_FALSE(cp437_byte(U'\u20AC'));  // the euro sign is not on the screen's page
}

TEST(Glyphs, LinesAndLookAlikesForTerminalsWithoutUnicode) {
  EXPECT_EQ(line_drawing_letter(0xDA), 'l');
  EXPECT_EQ(line_drawing_letter(0xC9), 'l');  // double lines drawn single
  EXPECT_EQ(line_drawing_letter(0xCD), 'q');
  EXPECT_EQ(line_drawing_letter(0xBA), 'x');
  EXPECT_EQ(line_drawing_letter(0xC5), 'n');
  // 0 says that the byte is no line-drawing character.
  EXPECT_EQ(line_drawing_letter('A'), 0);
  for (int b = 0; b < 256; ++b) {
    const char c = ascii_glyph(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= ' ' && c < 0x7F) << "byte " << b;
  }
  EXPECT_EQ(ascii_glyph(0xC4), '-');
  EXPECT_EQ(ascii_glyph(0xB3), '|');
  EXPECT_EQ(ascii_glyph(0x82), 'e');
}

TEST(Glyphs, Utf8Forms) {
  std::string s;
  // The four characters take one, two, three and four bytes, so each length of UTF-8 is covered.
  for (char32_t c : {U'a', U'\u00E9', U'\u2554', U'\U0001F600'}) append_utf8(s, c);
  EXPECT_EQ(s, "a\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace xb
