/*
 * Checks the code page tables with texts written as UTF-8, which encode turns into a page's own
 * bytes by searching the page's Unicode table. Sort order, case conversion and letter flags are
 * then tested on those bytes. The last tests select pages for host and terminal; that choice is
 * read through free functions rather than from a page, and a new Runtime puts it back to plain
 * ASCII.
 */
#include "runtime/values/code_pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

// Writes a UTF-8 text in the page's bytes; a character the page lacks fails the test.
std::string encode(const CodePage& page, std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t c = lead;
    // Handles sequences of one to three bytes, so the texts must stay below U+10000. For ă, the
    // bytes C4 83 give 4 from the lead, and 4 << 6 | 3 is U+0103.
    int extra = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra) c = lead & (extra == 2 ? 0x0F : 0x1F);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    int found = -1;
    for (int b = 0; b < 256 && found < 0; ++b)
      if (unicode_of(page, static_cast<std::uint8_t>(b)) == c) found = b;
    // A missing character fails the test but does not stop it; the loop goes on with a filler
    // byte.
    EXPECT_GE(found, 0) << "U+" << std::hex << static_cast<unsigned>(c) << " not in " << page.name;
    out.push_back(static_cast<char>(found));
  }
  return out;
}

// The words must come in the order the page should give. They are sorted again and compared with
// the list as given, so any pair the collation sees the other way round shows up.
std::vector<std::string> sorted_as(const CodePage& page, const std::vector<std::string>& words) {
  std::vector<std::string> bytes;
  for (const auto& w : words) bytes.push_back(encode(page, w));
  std::sort(bytes.begin(), bytes.end(), [&](const auto& a, const auto& b) { return page.collate(a, b) < 0; });
  std::vector<std::string> expected;
  for (const auto& w : words) expected.push_back(encode(page, w));
  EXPECT_EQ(bytes, expected) << page.name;
  return bytes;
}

const CodePage& page(std::string_view name) {
  const CodePage* p = find_code_page(name);
  EXPECT_NE(p, nullptr) << name;
  // Falls back to the ASCII page, so an unknown name is reported as a failure and the caller still
  // has a page to refer to.
  return p ? *p : CodePage::ascii();
}

// Ă is a letter of its own after A, not an accented A: "azur" comes before "ăla" although l
// precedes z. Â follows Ă in the same way, so "ăsta" comes before "âncă".
TEST(CodePages, RomanianLettersFollowTheirBaseLetters) {
  // Each list is in the order the page must give it.
  const std::vector<std::string> smalls = {"abac", "azur", "ăla", "ăsta", "âncă", "bun", "inel", "izvor", "înc",
                                           "jar",  "sac",  "sz",  "şah",  "tac",  "tz",  "ţară", "ulm"};
  const std::vector<std::string> capitals = {"Ana", "Azi", "Ăla", "Âna", "Bob", "Ion", "Îna", "Sz", "Şa", "Tz", "Ţa"};
  for (const char* name : {"RO852", "ROWIN"}) {
    sorted_as(page(name), smalls);
    sorted_as(page(name), capitals);
  }
}

// "ott" comes before "őr" although r precedes t, so Ő must rank after O. "őr" comes before "öt",
// so Ő must not rank after Ö. The words with U, Ü and Ű follow the same pattern.
TEST(CodePages, HungarianAccentsOrderAsTheBaseLetter) {
  const std::vector<std::string> words = {"ár", "arc", "ott", "őr", "öt", "pap", "ujj", "út", "ül", "űr", "vár"};
  for (const char* name : {"HU852", "HUWIN"}) sorted_as(page(name), words);
  // Equal weights still give one order: by byte.
  EXPECT_NE(page("HUWIN").collate(encode(page("HUWIN"), "á"), "a"), 0);
}

// Capitals come before small letters and "[" falls between them, as in ASCII, so "Zebra" precedes
// "apple".
TEST(CodePages, PlainAsciiKeepsByteOrderInEveryPage) {
  for (const char* name : {"RO852", "ROWIN", "HU852", "HUWIN"})
    sorted_as(page(name), {"123", "Apple", "Zebra", "[x]", "apple", "zebra", "~"});
}

TEST(CodePages, CaseConversionAndLetterFlags) {
  struct Case {
    const char* page;
    const char* small;
    const char* capital;
  };
  const Case cases[] = {
      {"RO852", "ăâîşţ abc", "ĂÂÎŞŢ ABC"},
      {"ROWIN", "ăâîşţ abc", "ĂÂÎŞŢ ABC"},
      {"HU852", "áéíóöőúüű", "ÁÉÍÓÖŐÚÜŰ"},
      {"HUWIN", "áéíóöőúüű", "ÁÉÍÓÖŐÚÜŰ"},
  };
  for (const Case& c : cases) {
    const CodePage& p = page(c.page);
    const std::string small = encode(p, c.small), capital = encode(p, c.capital);
    EXPECT_EQ(p.to_upper(small), capital) << c.page;
    EXPECT_EQ(p.to_lower(capital), small) << c.page;
    // The space is in the Romanian texts to show a byte without the letter flag. The index is cast
    // because char may be signed.
    for (char b : small) EXPECT_EQ(p.alpha[static_cast<std::uint8_t>(b)], b != ' ') << c.page;
  }
  // Box-drawing bytes of the DOS page are no letters and keep their case.
  const CodePage& dos = page("RO852");
  EXPECT_FALSE(dos.alpha[0xC4]);
  EXPECT_EQ(dos.upper[0xC4], 0xC4);
  // The sharp s has no capital.
  EXPECT_EQ(dos.to_upper(encode(dos, "ß")), encode(dos, "ß"));
}

TEST(CodePages, ByteValuesOfTheRomanianLetters) {
  // What stored texts and the plain-letter tables rely on.
  EXPECT_EQ(encode(page("RO852"), "ăîâşţĂÎÂŞŢ"), "\xC7\x8C\x83\xAD\xEE\xC6\xD7\xB6\xB8\xDD");
  // Literal bytes pin down the Unicode tables themselves. The other tests build both sides with
  // encode, so a letter placed at the wrong byte could pass there.
  EXPECT_EQ(encode(page("ROWIN"), "ăîâşţĂÎÂŞŢ"), "\xE3\xEE\xE2\xBA\xFE\xC3\xCE\xC2\xAA\xDE");
}

TEST(CodePages, SelectingAPairSetsTheHostPageAndTheScreenTranslation) {
  Runtime runtime;
  EXPECT_EQ(host_code_page().name, "EN");
  // One unknown name on either side refuses the pair, and the page in use stays as it was.
  EXPECT_FALSE(select_code_pages("RO999", "ROWIN"));
  EXPECT_FALSE(select_code_pages("RO852", "NONE"));
  EXPECT_EQ(host_code_page().name, "EN");

  // Case and trailing blanks in a name do not matter.
  ASSERT_TRUE(select_code_pages("ro852 ", "ROWIN"));
  EXPECT_EQ(host_code_page().name, "ROWIN");
  EXPECT_EQ(terminal_code_page().name, "RO852");
  const std::string host = encode(page("ROWIN"), "Ţară ăî");
  std::string screen;
  for (char c : host) screen.push_back(static_cast<char>(host_to_terminal()[static_cast<std::uint8_t>(c)]));
  EXPECT_EQ(screen, encode(page("RO852"), "Ţară ăî"));
  for (int b = 0; b < 256; ++b) {
    const auto shown = host_to_terminal()[b];
    // Only characters present in both pages must survive the way there and back, as ă does from E3
    // to C7 and back to E3. A byte whose character the terminal page lacks is shown as something
    // else, so no return is required.
    if (unicode_of(page("RO852"), shown) == unicode_of(page("ROWIN"), static_cast<std::uint8_t>(b))) {
      EXPECT_EQ(terminal_to_host()[shown], b);
    }
  }

  // With a single name the host uses that page too, and bytes pass to the screen unchanged.
  ASSERT_TRUE(select_code_pages("HU852"));
  EXPECT_EQ(host_code_page().name, "HU852");
  EXPECT_EQ(host_to_terminal()[0xC7], 0xC7);
}

TEST(CodePages, ANewRuntimeStartsWithPlainAscii) {
  {
    // This runtime is gone before the next one starts, so the pages it selected must not carry
    // over.
    Runtime runtime;
    select_code_pages("RO852", "ROWIN");
  }
  Runtime runtime;
  EXPECT_EQ(host_code_page().name, "EN");
  EXPECT_EQ(terminal_code_page().name, "EN");
}

}  // namespace
}  // namespace xb
