#include "runtime/values/code_pages.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

constexpr int kBytes = 256;
constexpr std::uint8_t kFirstHighByte = 0x80;
constexpr std::size_t kHighBytes = 128;

using HighHalf = std::array<char32_t, kHighBytes>;

// The characters of the bytes 0x80 to 0xFF, 0 where the page assigns none.
constexpr HighHalf kDos852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

constexpr HighHalf kWindows1250 = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

/// A letter outside ASCII: its two cases (0 when it has no capital) and its base letter.
struct Letter {
  char32_t small;
  char32_t capital;
  char base;  ///< the plain small letter it orders with
};

// Every letter of the two pages.
constexpr Letter kLetters[] = {
    {0x00E1, 0x00C1, 'a'}, {0x00E2, 0x00C2, 'a'}, {0x0103, 0x0102, 'a'}, {0x00E4, 0x00C4, 'a'}, {0x0105, 0x0104, 'a'},
    {0x0107, 0x0106, 'c'}, {0x010D, 0x010C, 'c'}, {0x00E7, 0x00C7, 'c'}, {0x010F, 0x010E, 'd'}, {0x0111, 0x0110, 'd'},
    {0x00E9, 0x00C9, 'e'}, {0x00EB, 0x00CB, 'e'}, {0x011B, 0x011A, 'e'}, {0x0119, 0x0118, 'e'}, {0x00ED, 0x00CD, 'i'},
    {0x00EE, 0x00CE, 'i'}, {0x013A, 0x0139, 'l'}, {0x013E, 0x013D, 'l'}, {0x0142, 0x0141, 'l'}, {0x0144, 0x0143, 'n'},
    {0x0148, 0x0147, 'n'}, {0x00F3, 0x00D3, 'o'}, {0x00F4, 0x00D4, 'o'}, {0x00F6, 0x00D6, 'o'}, {0x0151, 0x0150, 'o'},
    {0x0155, 0x0154, 'r'}, {0x0159, 0x0158, 'r'}, {0x015B, 0x015A, 's'}, {0x0161, 0x0160, 's'}, {0x015F, 0x015E, 's'},
    {0x00DF, 0, 's'},      {0x0165, 0x0164, 't'}, {0x0163, 0x0162, 't'}, {0x00FA, 0x00DA, 'u'}, {0x016F, 0x016E, 'u'},
    {0x00FC, 0x00DC, 'u'}, {0x0171, 0x0170, 'u'}, {0x00FD, 0x00DD, 'y'}, {0x017A, 0x0179, 'z'}, {0x017E, 0x017D, 'z'},
    {0x017C, 0x017B, 'z'},
};

/// A letter of the national alphabet that follows its base letter: letters of one rank
/// order as one letter; ranks count from 1 after the base letter.
struct AlphabetLetter {
  char32_t small;
  int rank;
};

constexpr AlphabetLetter kRomanian[] = {
    {0x0103, 1},  // ă
    {0x00E2, 2},  // â
    {0x00EE, 1},  // î
    {0x015F, 1},  // ş
    {0x0163, 1},  // ţ
};

constexpr AlphabetLetter kHungarian[] = {
    {0x00F6, 1},  // ö
    {0x0151, 1},  // ő
    {0x00FC, 1},  // ü
    {0x0171, 1},  // ű
};

const Letter* letter_of(char32_t c) {
  for (const Letter& letter : kLetters)
    if (letter.small == c || letter.capital == c) return &letter;
  return nullptr;
}

int alphabet_rank(std::span<const AlphabetLetter> alphabet, char32_t small) {
  for (const AlphabetLetter& letter : alphabet)
    if (letter.small == small) return letter.rank;
  return 0;
}

/// Where a byte stands in the order, before ranks become weights: the groups of ASCII
/// (controls to "@", capitals, "[" to "`", small letters, "{" upward), then the other bytes.
enum class SortGroup { BeforeCapitals, Capitals, BetweenCases, Smalls, AfterSmalls, Others };
using SortKey = std::tuple<SortGroup, int, int>;

SortKey ascii_sort_key(std::uint8_t b) {
  if (b < 'A') return {SortGroup::BeforeCapitals, b, 0};
  if (b <= 'Z') return {SortGroup::Capitals, b - 'A', 0};
  if (b < 'a') return {SortGroup::BetweenCases, b, 0};
  if (b <= 'z') return {SortGroup::Smalls, b - 'a', 0};
  return {SortGroup::AfterSmalls, b, 0};
}

/// The page's Unicode half, kept beside the page for translations.
struct NationalPage {
  CodePage page;
  const HighHalf* characters = nullptr;
};

CodePage build_page(std::string name, const HighHalf& characters, std::span<const AlphabetLetter> alphabet) {
  CodePage page = CodePage::ascii();
  page.name = std::move(name);
  auto byte_of = [&](char32_t c) -> int {
    for (std::size_t i = 0; i < kHighBytes; ++i)
      if (characters[i] == c) return static_cast<int>(kFirstHighByte + i);
    return -1;
  };
  std::array<SortKey, kBytes> keys{};
  for (int b = 0; b < kBytes; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (b < kFirstHighByte) {
      keys[b] = ascii_sort_key(byte);
      continue;
    }
    const char32_t c = characters[b - kFirstHighByte];
    const Letter* letter = c == 0 ? nullptr : letter_of(c);
    if (!letter) {
      keys[b] = {SortGroup::Others, b, 0};
      continue;
    }
    const bool capital = letter->capital == c;
    const int partner = byte_of(capital ? letter->small : letter->capital);
    if (partner >= 0) (capital ? page.lower : page.upper)[b] = static_cast<std::uint8_t>(partner);
    page.alpha[b] = true;
    keys[b] = {capital ? SortGroup::Capitals : SortGroup::Smalls, letter->base - 'a',
               alphabet_rank(alphabet, letter->small)};
  }
  // Weights are the ranks of the distinct keys, so that equal keys share a weight.
  std::vector<SortKey> order(keys.begin(), keys.end());
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  for (int b = 0; b < kBytes; ++b)
    page.weight[b] = static_cast<std::uint16_t>(std::lower_bound(order.begin(), order.end(), keys[b]) - order.begin());
  return page;
}

const std::array<NationalPage, 4>& national_pages() {
  static const std::array<NationalPage, 4> pages = {
      NationalPage{build_page("RO852", kDos852, kRomanian), &kDos852},
      NationalPage{build_page("ROWIN", kWindows1250, kRomanian), &kWindows1250},
      NationalPage{build_page("HU852", kDos852, kHungarian), &kDos852},
      NationalPage{build_page("HUWIN", kWindows1250, kHungarian), &kWindows1250},
  };
  return pages;
}

const HighHalf* characters_of(const CodePage& page) {
  for (const NationalPage& national : national_pages())
    if (&national.page == &page) return national.characters;
  return nullptr;
}

ByteTranslation identity() {
  ByteTranslation t{};
  for (int b = 0; b < kBytes; ++b) t[b] = static_cast<std::uint8_t>(b);
  return t;
}

/// The selected terminal page of a runtime and the translations of the pair.
struct TerminalPages {
  const CodePage* terminal = nullptr;  ///< null: the host page
  ByteTranslation to_terminal = identity();
  ByteTranslation to_host = identity();
};

}  // namespace

const CodePage* find_code_page(std::string_view name) {
  const std::string wanted = ascii_upper(trim(name));
  if (wanted == CodePage::ascii().name) return &CodePage::ascii();
  for (const NationalPage& national : national_pages())
    if (national.page.name == wanted) return &national.page;
  return nullptr;
}

char32_t unicode_of(const CodePage& page, std::uint8_t byte) {
  if (byte < kFirstHighByte) return byte;
  const HighHalf* characters = characters_of(page);
  return characters ? (*characters)[byte - kFirstHighByte] : 0;
}

ByteTranslation make_translation(const CodePage& from, const CodePage& to) {
  ByteTranslation t = identity();
  const HighHalf* source = characters_of(from);
  const HighHalf* target = characters_of(to);
  if (!source || !target || source == target) return t;
  for (std::size_t i = 0; i < kHighBytes; ++i) {
    const char32_t c = (*source)[i];
    if (c == 0) continue;
    const auto* found = std::find(target->begin(), target->end(), c);
    if (found != target->end())
      t[kFirstHighByte + i] = static_cast<std::uint8_t>(kFirstHighByte + (found - target->begin()));
  }
  return t;
}

bool select_code_pages(std::string_view terminal, std::string_view host) {
  const CodePage* terminal_page = find_code_page(terminal);
  const CodePage* host_page = trim(host).empty() ? terminal_page : find_code_page(host);
  if (!terminal_page || !host_page) return false;
  Runtime& runtime = rt();
  runtime.settings.code_page = host_page;
  auto& pages = runtime.state<TerminalPages>();
  pages.terminal = terminal_page;
  pages.to_terminal = make_translation(*host_page, *terminal_page);
  pages.to_host = make_translation(*terminal_page, *host_page);
  return true;
}

const CodePage& terminal_code_page() {
  const TerminalPages& pages = rt().state<TerminalPages>();
  return pages.terminal ? *pages.terminal : host_code_page();
}

const ByteTranslation& host_to_terminal() { return rt().state<TerminalPages>().to_terminal; }

const ByteTranslation& terminal_to_host() { return rt().state<TerminalPages>().to_host; }

}  // namespace xb
