/*
 * Converts case and orders texts through tables of 256 entries indexed by byte, so each byte is
 * handled as one character. The ASCII page is built in code, while the host page is looked up in
 * the runtime settings.
 */
#include "runtime/values/code_page.hpp"

#include "runtime/runtime.hpp"

namespace xb {

namespace {

CodePage make_ascii() {
  CodePage page;
  page.name = "EN";
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool is_lower = b >= 'a' && b <= 'z';
    const bool is_upper = b >= 'A' && b <= 'Z';
    page.upper[b] = is_lower ? static_cast<std::uint8_t>(b - 'a' + 'A') : byte;
    page.lower[b] = is_upper ? static_cast<std::uint8_t>(b - 'A' + 'a') : byte;
    page.weight[b] = byte;
    page.alpha[b] = is_lower || is_upper;
  }
  return page;
}

}  // namespace

const CodePage& CodePage::ascii() {
  static const CodePage page = make_ascii();
  return page;
}

std::string CodePage::to_upper(std::string_view s) const {
  std::string r(s);
  // Without the cast to an unsigned byte, a char above 127 could become a negative index.
  for (char& c : r) c = static_cast<char>(upper[static_cast<std::uint8_t>(c)]);
  return r;
}

std::string CodePage::to_lower(std::string_view s) const {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(lower[static_cast<std::uint8_t>(c)]);
  return r;
}

// Weights decide first, then length, then the first differing byte. If a and A weigh the same, "a"
// sorts before "Ab" by length, although its byte is higher.
int CodePage::collate(std::string_view a, std::string_view b) const {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  int tie = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<std::uint8_t>(a[i]);
    const auto y = static_cast<std::uint8_t>(b[i]);
    if (weight[x] != weight[y]) return weight[x] < weight[y] ? -1 : 1;
    if (tie == 0 && x != y) tie = x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return tie;
}

// Looked up on each call; the setting must point to a page.
const CodePage& host_code_page() { return *rt().settings.code_page; }

}  // namespace xb
