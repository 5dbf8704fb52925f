/*
 * Cuts a text at CR LF pairs only, so a lone CR or a lone LF stays inside its line.
 */
#include "support/text_lines.hpp"

namespace xb::test {

std::vector<std::string> crlf_lines(std::string_view text) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd, start)) {
    lines.emplace_back(text.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  // A final CR LF adds no empty line: "a\r\nb\r\n" gives two lines, and an empty text gives none.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace xb::test
