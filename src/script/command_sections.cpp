#include "script/command_sections.hpp"

#include <array>
#include <utility>

namespace qkit {

namespace {

constexpr std::string_view kHeadingMark = "#";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSectionEnd = "#SFIRSIT_";

/// Old section names and the names that replaced them.
struct Renamed {
  std::string_view old_name;
  std::string_view name;
};
constexpr std::array<Renamed, 2> kRenamed{{{"DOC_RIND", "PAC_RIND"}, {"DOC_URM", "PAC_URM"}}};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

/// The heading that the name looks for, after bringing old headings of its kind up to date.
std::string heading_of(std::string& text, std::string_view name) {
  for (const Renamed& renamed : kRenamed) {
    const bool old = name.starts_with(renamed.old_name);
    if (!old && !name.starts_with(renamed.name)) continue;
    replace_all(text, std::string(kHeadingMark) + std::string(renamed.old_name),
                std::string(kHeadingMark) + std::string(renamed.name));
    if (old)
      return std::string(kHeadingMark) + std::string(renamed.name) + std::string(name.substr(renamed.old_name.size()));
  }
  return std::string(kHeadingMark) + std::string(name);
}

}  // namespace

std::string section_text(std::string& text, std::string_view name) {
  const std::string heading = heading_of(text, name);
  std::size_t start = 0;
  if (text.starts_with(heading)) {
    start = heading.size();
  } else {
    const std::size_t line = text.find(std::string(kLineEnd) + heading);
    if (line == std::string::npos) return "";
    start = line + kLineEnd.size() + heading.size();
  }
  // A heading followed at once by the end marker holds nothing.
  if (std::string_view(text).substr(start).starts_with(kSectionEnd)) return "";
  const std::size_t end = text.find(std::string(kLineEnd) + std::string(kSectionEnd), start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace qkit
