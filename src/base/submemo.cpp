/*
 * Reads and rewrites containers that hold several named texts in one memo value. sections_of turns
 * a value into a list of sections, first bringing the older form into the container layout, and
 * written turns such a list back into a value. Q_GETSUBMEMO uses the first step only; Q_PUTSUBMEMO
 * uses both and assigns the result at the very end. Start positions are counted from 1, and a
 * directory that does not fit its value ends the program.
 */
#include "base/submemo.hpp"

#include <vector>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kHeader = "QSUBMEMO\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kChecksum = "    0";
constexpr std::string_view kLegacyMark = "PgDescr:";
constexpr std::size_t kLegacyLength = 40;
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kStartWidth = 5;
constexpr std::size_t kCheckWidth = 5;
// 8 + 5 + 5 + 2 = 20 characters. The reader steps through the directory by this length, so
// changing a width makes stored containers unreadable.
constexpr std::size_t kEntryLength = kNameWidth + kStartWidth + kCheckWidth + kLineEnd.size();
/// Every start must fit five digits.
constexpr std::size_t kSizeLimit = 99999;
constexpr std::string_view kDestroyed = "Submemo distrus";

struct Section {
  std::string name;   ///< padded to 8
  std::string check;  ///< the stored check field
  std::string body;
};

std::string padded_name(std::string_view name) {
  // Longer names are cut, so two names that agree in their first eight characters address the same
  // section.
  std::string n(name.substr(0, kNameWidth));
  return n + std::string(kNameWidth - n.size(), ' ');
}

/// The older one-section form written as a container.
std::string converted(const std::string& value) {
  if (!(value.starts_with(kLegacyMark) && value.size() == kLegacyLength)) return value;
  const std::string first_line(xb::trim_right(value.substr(0, value.find(kLineEnd))));
  const std::string body = first_line.substr(kLegacyMark.size());
  // The header takes 10 characters and the single entry 20, so the body starts at position 31. The
  // mark is itself eight characters long and fills the name field without padding.
  const std::size_t start = kHeader.size() + kEntryLength + 1;
  return std::string(kHeader) + std::string(kLegacyMark) + xb::number_text(static_cast<double>(start), kStartWidth, 0) +
         std::string(kChecksum) + std::string(kLineEnd) + body;
}

/// A start field as a position, or 0 when it is no number.
std::size_t start_of(std::string_view entry) {
  std::size_t start = 0;
  bool any = false;
  for (char c : entry.substr(kNameWidth, kStartWidth)) {
    // Blanks are skipped because the start is written into five columns and a short number leaves
    // some of them blank.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    start = start * 10 + static_cast<std::size_t>(c - '0');
    any = true;
  }
  return any ? start : 0;
}

/// The sections of a container; a directory that does not fit the value ends the program.
std::vector<Section> sections_of(const std::string& raw) {
  const std::string value = converted(raw);
  if (!value.starts_with(kHeader.substr(0, kHeader.size() - kLineEnd.size()))) Q_END(Level::Fatal, kDestroyed);
  if (value == kHeader) return {};
  if (value.size() < kHeader.size() + kEntryLength) Q_END(Level::Fatal, kDestroyed);
  // The directory stores no count. The bodies follow it directly, so the first start tells where
  // it ends: with a start of 51, (51 - 1 - 10) / 20 gives two entries.
  const std::size_t first_body = start_of(std::string_view(value).substr(kHeader.size(), kEntryLength));
  // The first test also catches the 0 that start_of returns for a bad number, and keeps the
  // unsigned subtractions below from wrapping round.
  if (first_body <= kHeader.size() || first_body - 1 > value.size() ||
      (first_body - 1 - kHeader.size()) % kEntryLength != 0)
    Q_END(Level::Fatal, kDestroyed);
  const std::size_t count = (first_body - 1 - kHeader.size()) / kEntryLength;
  std::vector<std::string_view> entries;
  for (std::size_t i = 0; i < count; ++i)
    entries.push_back(std::string_view(value).substr(kHeader.size() + i * kEntryLength, kEntryLength));
  std::vector<Section> sections;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = start_of(entries[i]);
    // A body ends where the next one starts. The last one ends one past the value's length, which
    // in positions counted from 1 takes in its final character.
    const std::size_t end = i + 1 < count ? start_of(entries[i + 1]) : value.size() + 1;
    // Starts must rise within the value: anything else is a destroyed container.
    if (start < first_body || end < start || end > value.size() + 1) Q_END(Level::Fatal, kDestroyed);
    sections.push_back({std::string(entries[i].substr(0, kNameWidth)),
                        std::string(entries[i].substr(kNameWidth + kStartWidth, kCheckWidth)),
                        value.substr(start - 1, end - start)});
  }
  return sections;
}

std::string written(const std::vector<Section>& sections) {
  if (sections.empty()) return {};
  const std::size_t directory = kHeader.size() + kEntryLength * sections.size();
  std::string value(kHeader);
  // Bodies begin right after the directory: for two sections the first starts at 51, and if it is
  // 7 characters long the second starts at 58.
  std::size_t position = directory + 1;
  for (const Section& s : sections) {
    value += s.name + xb::number_text(static_cast<double>(position), kStartWidth, 0) + s.check + std::string(kLineEnd);
    position += s.body.size();
  }
  for (const Section& s : sections) value += s.body;
  return value;
}

}  // namespace

// Q_PUTSUBMEMO stores this field and Q_GETSUBMEMO compares it with the stored one, so a different
// result here would end the program on containers already written.
std::string Q_MEMOCHKSUM(xb::TextOrEmpty) { return std::string(kChecksum); }

void CHKFORMAT(xb::Out<std::string> value) {
  const xb::Value current = value.current();
  const std::string text = current.text_or_empty();
  const std::string container = converted(text);
  // Only the mark at the front is tested here; the directory is checked when sections_of reads it.
  // An empty value does not pass, though Q_GETSUBMEMO and Q_PUTSUBMEMO take it as having no
  // sections.
  if (!container.starts_with(kHeader.substr(0, kHeader.size() - kLineEnd.size()))) Q_END(Level::Fatal, kDestroyed);
  value = container;
}

std::string Q_GETSUBMEMO(xb::TextOrEmpty value, xb::TextOrEmpty name) {
  if (value->empty()) return {};
  const std::string wanted = padded_name(*name);
  std::string body;
  for (const Section& s : sections_of(*value)) {
    // The scan goes on after a match, so of several sections with this name the last one's body is
    // returned.
    if (s.name != wanted) continue;
    if (!s.check.starts_with(Q_MEMOCHKSUM({s.body}))) Q_END(Level::Fatal, kDestroyed);
    body = s.body;
  }
  return body;
}

bool Q_PUTSUBMEMO(xb::Out<std::string> value, xb::TextOrEmpty name, xb::TextOrEmpty body) {
  const xb::Value current = value.current();
  const std::string old = current.text_or_empty();
  const std::string wanted = padded_name(*name);
  std::vector<Section> kept;
  std::size_t bodies = 0;
  bool found = false;
  const auto add = [&](Section s) {
    bodies += s.body.size();
    kept.push_back(std::move(s));
    return bodies + 1 <= kSizeLimit;
  };
  if (!old.empty()) {
    for (Section& s : sections_of(old)) {
      // A known section is replaced where it stands and so keeps its place in the directory; with
      // an empty body it is simply not added again. A new section goes to the end.
      if (s.name == wanted) {
        found = true;
        if (!body->empty() && !add({wanted, Q_MEMOCHKSUM({*body}), *body})) return false;
      } else if (!add(std::move(s))) {
        return false;
      }
    }
  }
  if (!found && !body->empty() && !add({wanted, Q_MEMOCHKSUM({*body}), *body})) return false;
  // The sum is the new length plus one, the highest position a start can take, so each start fits
  // five digits. A single section may therefore hold at most 99999 - 1 - 10 - 20 = 99968
  // characters.
  if (bodies + 1 + kHeader.size() + kEntryLength * kept.size() > kSizeLimit) return false;
  value = written(kept);
  return true;
}

void register_submemo(xb::FunctionTable& table) {
  table.add<Q_GETSUBMEMO>("Q_GETSUBMEMO");
  table.add<Q_PUTSUBMEMO>("Q_PUTSUBMEMO");
  table.add<CHKFORMAT>("CHKFORMAT");
  table.add<Q_MEMOCHKSUM>("Q_MEMOCHKSUM");
}

XB_MODULE(register_submemo);

}  // namespace qkit
