/*
 * Parameter text is turned into lists of {key, value} pairs. The text comes from a sub-memo of the
 * stat table, from an INI file or straight from the caller; read_section finds the section,
 * GETATOMVAL splits each line and evaluates its right side, and merge puts the pair into the list.
 * Lookups of one parameter start from a list that already holds the key with its default, so a
 * line in the text simply replaces it. Reading stat restores its earlier state and the caller's
 * work area afterwards.
 */
#include "base/parameters.hpp"

#include <cctype>
#include <optional>

#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "base/quit.hpp"
#include "base/submemo.hpp"
#include "base/table_fields.hpp"
#include "base/text_files.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/memo_lines.hpp"
#include "runtime/values/pairs.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kParameterMemo = "S_PARAM";
constexpr std::string_view kStateAlias = "stat";
constexpr std::string_view kStateMemo = "DESCR";
constexpr std::string_view kNote = "//";
constexpr std::string_view kSectionStart = "[";
constexpr std::string_view kIniExtension = ".INI";
constexpr std::string_view kReadOnly = "R";
constexpr std::string_view kYes = "DA";
constexpr std::string_view kNo = "NU";
constexpr std::string_view kPrefixJoin = "_";
constexpr std::string_view kBadText = "parametru in xparam_Ssct()";
constexpr std::string_view kBadIniFile = "parametru in xparam_Isct()";
constexpr std::string_view kMissingParameter = "parametru ";

// The cast is needed because isalnum is undefined for negative values, which a plain char above
// 127 can have.
bool key_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The value of an assignment's text: empty or malformed gives the empty text.
xb::Value value_of(std::string_view text) {
  // The right side is an expression, so 5 gives a number and "5" a text. Compiling it first keeps
  // a malformed one from reaching evaluate.
  if (text.empty() || !xb::try_compile(text)) return xb::Value("");
  return xb::evaluate(text);
}

/// Replaces the value of `key` in the list, or appends the pair.
void merge(const xb::ArrayPtr& set, const std::string& key, xb::Value value) {
  // Keys are compared exactly, case included, and the last assignment wins. The pair keeps its
  // place: merging A = 2 into {{"A", 1}, {"B", 5}} gives {{"A", 2}, {"B", 5}}, and the lookups
  // that read the front pair depend on this.
  for (xb::Value& pair : set->items) {
    if (pair.is_array() && !pair.items().empty() && pair.items()[0].is_text() && pair.items()[0].text() == key) {
      // A pair that holds just its key gets room for the value first.
      if (pair.items().size() < 2) pair.items().resize(2);
      pair.items()[1] = std::move(value);
      return;
    }
  }
  set->items.push_back(xb::Value::array({xb::Value(key), std::move(value)}));
}

/// The lines of the text as the memo-line functions cut them, with where each begins.
std::vector<xb::MemoLine> memo_lines(const std::string& text) {
  xb::LineLayout layout;
  layout.width = kParameterLineWidth;
  std::vector<xb::MemoLine> lines;
  xb::LineReader reader(text, layout);
  while (!reader.at_end()) lines.push_back(reader.next());
  return lines;
}

/// The list in an Out argument: the array the caller passed, or a new one handed back.
xb::ArrayPtr list_of(xb::Out<xb::Value>& set) {
  const xb::Value current = set.current();
  // The caller's own array is extended, so pairs already in it act as defaults. A new list is
  // handed back before it is filled; both sides share it, so later merges show.
  if (current.is_array()) return current.array_ptr();
  auto list = std::make_shared<xb::ArrayData>();
  set = xb::Value(list);
  return list;
}

xb::Tables& tables() { return xb::rt().tables(); }

/// The raw sub-memo of stat's first record; nothing when stat cannot be opened.
std::optional<std::string> state_sub_memo(const std::string& sub_memo) {
  const std::optional<int> number = descriptor_number(kStateAlias);
  if (!number || !DescriptorTable().contains(*number)) return std::nullopt;
  xb::SelectedArea selected(tables().selected());
  // This state tells the close below whether stat was opened here or was open already; in the
  // second case its order, filter and record are put back after the go_top.
  const xb::Value state = xb::Value::array();
  if (!Q_USEALIAS(xb::Value(kStateAlias), state, {std::string(kReadOnly)}, std::nullopt)) {
    // Run after a failed open as well, to undo whatever the state has recorded.
    Q_CLOSEALIAS(xb::Value(kStateAlias), state);
    return std::nullopt;
  }
  xb::DbfArea* table = table_in_area(*number);
  table->go_top();
  const xb::Value memo = field_value(*table, kStateMemo);
  std::string text = Q_GETSUBMEMO({memo.text_or_empty()}, {sub_memo});
  Q_CLOSEALIAS(xb::Value(kStateAlias), state);
  return text;
}

/// The pairs of a section of S_PARAM, seeded; nothing when stat cannot be opened.
std::optional<xb::ArrayPtr> parameter_section(const std::string& section, xb::ArrayPtr seed) {
  const std::optional<std::string> text = state_sub_memo(std::string(kParameterMemo));
  if (!text) return std::nullopt;
  // A section that is not in the text leaves the seed as it was, which is how defaults survive.
  read_section(*text, xb::Value(section), seed);
  return seed;
}

xb::ArrayPtr seeded(const std::string& key, xb::Value value) {
  auto list = std::make_shared<xb::ArrayData>();
  list->items.push_back(xb::Value::array({xb::Value(key), std::move(value)}));
  return list;
}

bool is_yes(const xb::Value& value) {
  if (value.is_logical()) return value.logical();
  // Any text beginning with "da" in either case counts as yes; a value neither logical nor text
  // counts as no.
  return value.is_text() && xb::ascii_lower(value.text()).starts_with("da");
}

/// The first pair whose key begins with `prefix`.
std::optional<xb::Value> first_with_prefix(const xb::ArrayPtr& set, const std::string& prefix) {
  if (const xb::Value* value = xb::pair_value_by_prefix(xb::Value(set), prefix)) return *value;
  return std::nullopt;
}

}  // namespace

bool GETATOMVAL(xb::TextOrEmpty line, xb::Out<std::string> key, xb::Out<xb::Value> value) {
  std::string text = *line;
  // The note goes first so that it is not evaluated with the value: PAGE := 60 // rows gives the
  // key PAGE and the number 60.
  if (const std::size_t note = text.rfind(kNote); note != std::string::npos) text.erase(note);
  std::size_t at = 0;
  while (at < text.size() && key_character(text[at])) ++at;
  // The key must begin at the first character, so a leading blank fails the line; read_section
  // trims its lines beforehand.
  if (at == 0) return false;
  const std::string name = text.substr(0, at);
  while (at < text.size() && text[at] == ' ') ++at;
  std::string_view rest = std::string_view(text).substr(at);
  if (rest.starts_with(":=")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with("=")) {
    rest.remove_prefix(1);
  } else {
    return false;
  }
  // Both results are set only once the whole line is accepted; on false the caller's variables
  // keep their values.
  key = name;
  value = value_of(xb::trim(rest));
  return true;
}

void read_section(const std::string& text, const xb::Value& section, const xb::ArrayPtr& set) {
  const std::vector<xb::MemoLine> lines = memo_lines(text);
  std::size_t first = 0;
  // Without a section name, reading begins at the first line and ends at the first header, which
  // covers the lines ahead of all sections.
  if (section.is_text()) {
    const std::size_t header = text.find(std::string(kSectionStart) + section.text() + "]");
    if (header == std::string::npos) return;
    while (first < lines.size() && lines[first].next <= header) ++first;
    ++first;  // the line after the one that holds the header
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string line(xb::trim(lines[i].text));
    if (line.starts_with(kSectionStart)) break;
    if (line.empty() || line.starts_with(kNote)) continue;
    xb::Value key;
    xb::Value value;
    // Lines that are not assignments are ignored, and they do not end the section.
    if (GETATOMVAL({line}, xb::Out<std::string>(&key), xb::Out<xb::Value>(&value))) merge(set, key.text(), value);
  }
}

bool XPARAM_SSCT(xb::Value /*sub_memo*/, xb::Value section, xb::Out<xb::Value> set, xb::Value text) {
  // The first argument is not used; the text itself must be given, and anything else ends the
  // program. True is returned even when the section is absent.
  if (!text.is_text()) Q_END(Level::Fatal, kBadText);
  read_section(text.text(), section, list_of(set));
  return true;
}

bool XPARAM_SCT(xb::TextOrEmpty sub_memo, xb::Value section, xb::Out<xb::Value> set) {
  const std::optional<std::string> text = state_sub_memo(*sub_memo);
  // Tested before list_of, so `set` is untouched when stat cannot be opened.
  if (!text) return false;
  read_section(*text, section, list_of(set));
  return true;
}

bool XPARAM_ISCT(xb::Value /*sub_memo*/, xb::Value section, xb::Out<xb::Value> set, xb::Value ini_file) {
  if (!ini_file.is_text()) Q_END(Level::Fatal, kBadIniFile);
  std::string name = ini_file.text();
  // A name without an extension gets .INI before the file is looked for; a missing file returns
  // false with `set` untouched.
  if (Q_FILEEXT(xb::Value(name)).empty()) name += kIniExtension;
  if (!xb::FILE({name})) return false;
  read_section(Q_MEMOREAD({name}), section, list_of(set));
  return true;
}

xb::Value XPARAM_SGM(xb::TextOrEmpty sub_memo) {
  const std::optional<std::string> text = state_sub_memo(*sub_memo);
  // False means stat could not be opened, while an empty text means the sub-memo has nothing in
  // it.
  return text ? xb::Value(*text) : xb::Value(false);
}

bool XPARAM_GV(xb::Value set, xb::Value key, xb::Out<xb::Value> value) {
  if (!key.is_text()) return false;
  // A pair whose value is NIL still counts as found, so the return value, not `value`, tells
  // whether the key exists.
  if (const xb::Value* found = xb::pair_value(set, key.text())) {
    value = *found;
    return true;
  }
  return false;
}

xb::Value XPARAM_V(xb::TextOrEmpty section, xb::TextOrEmpty key, xb::Value fallback) {
  const std::optional<xb::ArrayPtr> set = parameter_section(*section, seeded(*key, fallback));
  if (!set) Q_END(Level::Fatal, std::string(kMissingParameter) + *section + "/" + *key);
  // The front pair is the seeded one, holding the section's value if the key was assigned there
  // and the fallback otherwise. Only an unopened stat is fatal, not a missing key.
  return (*set)->items.front().items()[1];
}

bool XPARAM_GDANU(xb::TextOrEmpty section, xb::TextOrEmpty key, xb::Value fallback) {
  std::string answer(kYes);
  if (fallback.is_text()) {
    const std::string upper = xb::ascii_upper(fallback.text());
    // Only "DA" or "NU", in either case, is accepted as a default; anything else leaves the
    // default at yes.
    if (upper == kYes || upper == kNo) answer = upper;
  }
  const std::optional<xb::ArrayPtr> set = parameter_section(*section, seeded(*key, xb::Value(answer)));
  // When stat cannot be opened the answer is yes, even if the fallback was "NU".
  if (!set) return true;
  return is_yes((*set)->items.front().items()[1]);
}

xb::Value XPARAM_LIST(xb::TextOrEmpty section, xb::TextOrEmpty prefix) {
  auto found = std::make_shared<xb::ArrayData>();
  const std::optional<xb::ArrayPtr> set = parameter_section(*section, std::make_shared<xb::ArrayData>());
  if (set)
    for (const xb::Value& pair : (*set)->items)
      if (pair.items()[0].text().starts_with(*prefix)) found->items.push_back(pair);
  return xb::Value(found);
}

xb::Value XPARAM_EV(xb::TextOrEmpty section, xb::TextOrEmpty prefix, xb::TextOrEmpty key, xb::Value fallback) {
  const std::optional<xb::ArrayPtr> set = parameter_section(*section, std::make_shared<xb::ArrayData>());
  if (!set) return fallback;
  // The narrower name is tried first: prefix "FMT" with key "A4" looks for the first key beginning
  // with "FMT_A4", then for one beginning with "FMT", and then takes the fallback. An empty key
  // goes straight to the second search.
  if (!key->empty())
    if (std::optional<xb::Value> value = first_with_prefix(*set, *prefix + std::string(kPrefixJoin) + *key))
      return *value;
  if (std::optional<xb::Value> value = first_with_prefix(*set, *prefix)) return *value;
  return fallback;
}

void register_parameters(xb::FunctionTable& table) {
  table.add<GETATOMVAL>("GETATOMVAL");
  table.add<XPARAM_SSCT>("XPARAM_SSCT");
  table.add<XPARAM_SCT>("XPARAM_SCT");
  table.add<XPARAM_ISCT>("XPARAM_ISCT");
  table.add<XPARAM_SGM>("XPARAM_SGM");
  table.add<XPARAM_GV>("XPARAM_GV");
  table.add<XPARAM_V>("XPARAM_V");
  table.add<XPARAM_GDANU>("XPARAM_GDANU");
  table.add<XPARAM_LIST>("XPARAM_LIST");
  table.add<XPARAM_EV>("XPARAM_EV");
}

XB_MODULE(register_parameters);

}  // namespace qkit
