// The ready predicates of file-window filters: each takes the column's value and the filter
// text the user typed, and says whether the record passes. Texts compare as with exact
// comparison off: a text "equals" another when it begins with it.
#include <string>

#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr char kAnyCharacter = '.';
constexpr char kAnything = '*';
constexpr char kAnythingButBlank = '#';
constexpr char kLastLevel = '~';
constexpr char kEqual = '=';
// The same character as kAnythingButBlank: it means "different" at the start of a condition, but
// "not a blank" at any position of a Q_FCAR pattern.
constexpr char kDifferent = '#';
constexpr char kLess = '<';
constexpr char kGreater = '>';
// Has to list the same signs as the switch in Q_FNUM.
constexpr std::string_view kSigns = "<#=>";

// Text comes back untouched, trailing blanks included, which the # of Q_FCAR depends on.
std::string shown_text(const Value& value) {
  if (value.is_text()) return value.text();
  const Value shown = xb::call_function("TRANSFORM", {value, Value("")});
  return shown.text_or_empty();
}

// substr stops at the end of the value, so a value shorter than the prefix fails and an empty
// prefix fits every value.
bool begins_with(std::string_view value, std::string_view prefix) { return value.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view value, std::string_view part) { return value.find(part) != std::string_view::npos; }
bool blank(std::string_view text) { return xb::trim(text).empty(); }
// A leading point is not accepted, so Q_FNUM refuses >.5 but takes >0.5.
bool number_start(char c) { return (c >= '0' && c <= '9') || c == '-'; }

/// Whether the pattern matches the value position by position; `special` answers for the
/// pattern's special characters. Positions beyond the value's end match.
template <class Special>
bool matches(std::string_view value, std::string_view pattern, Special special) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The special characters are not consulted here either: 302* passes the value 302.
    if (i >= value.size()) continue;
    // No answer means an ordinary character, which must be equal. An answer of true moves on to
    // the next position.
    if (const std::optional<bool> answer = special(pattern[i], value[i])) {
      if (!*answer) return false;
    } else if (pattern[i] != value[i]) {
      return false;
    }
  }
  return true;
}

// Trailing blanks are cut so that a padded key such as "302  " still counts as the beginning of
// 3021.
std::string key_of(const xb::BlockPtr& key) {
  const Value v = xb::eval_block(Value(key));
  return std::string(xb::trim_right(shown_text(v)));
}

/// Whether the current record's key has no sub-keys: the next record in the order does not
/// begin with it. The record, the order and the table's filter are put back.
bool last_level_key(const xb::BlockPtr& key, int order) {
  auto* table = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
  // Without a current DBF table there is nothing to compare with, and the key counts as last
  // level.
  if (!table) return true;
  const std::string own = key_of(key);
  const std::uint32_t record = table->record_number();
  const int own_order = table->order();
  const std::string filter = table->filter_text();
  // With the filter on, the skip could pass over a sub-key that the filter hides.
  table->clear_filter();
  table->set_order(order);
  // In key order the sub-keys follow their parent directly, so one step decides: 302 followed by
  // 3021 is not last level, 3021 followed by 3022 is.
  table->skip(1);
  const bool has_next = !table->eof();
  const std::string next = has_next ? key_of(key) : std::string();
  // The filter is compiled again from its saved text. An empty text means there was none to
  // restore.
  if (!filter.empty()) table->set_filter(xb::rt().tables().compile(filter), filter);
  table->set_order(own_order);
  table->go_to(record);
  return !has_next || !begins_with(next, own);
}

double number_in(std::string_view text) {
  const Value v = xb::call_function("VAL", {Value(std::string(text))});
  return v.is_number() ? v.num() : 0;
}

}  // namespace

bool Q_FDOT(Value value, xb::TextOrEmpty text) {
  return matches(shown_text(value), *text, [](char p, char) -> std::optional<bool> {
    if (p == kAnyCharacter) return true;
    return std::nullopt;
  });
}

// The ~ check moves through the table, so its answer is kept and worked out at most once per call,
// however many ~ the pattern has.
bool Q_FCAR(Value value, xb::TextOrEmpty text, xb::Opt<xb::BlockPtr> key, xb::Opt<int> order) {
  std::optional<bool> last_level;
  const auto special = [&](char p, char v) -> std::optional<bool> {
    if (p == kAnything) return true;
    if (p == kAnythingButBlank) return v != ' ';
    // Without a key block ~ is an ordinary character.
    if (p == kLastLevel && key) {
      if (!last_level) last_level = last_level_key(*key, order.value_or(0));
      return last_level;
    }
    return std::nullopt;
  };
  return matches(shown_text(value), *text, special);
}

bool Q_FDATE(Value date, xb::TextOrEmpty text) {
  const Value shown = xb::call_function("DTOC", {date});
  return Q_FDOT(shown, text);
}

bool Q_FNUM(Value number, xb::TextOrEmpty text) {
  std::string condition = *text;
  // A sign with no number yet passes every record.
  if (condition.size() == 1 && kSigns.find(condition[0]) != std::string_view::npos) return true;
  // A bare number means equality: 5 becomes =5 and -3 becomes =-3. This comes before the length
  // test, which a single digit would otherwise fail.
  if (!condition.empty() && number_start(condition[0])) condition.insert(condition.begin(), kEqual);
  if (condition.size() < 2 || !number_start(condition[1])) return false;
  const double value = number.is_number() ? number.num() : 0;
  const double limit = number_in(std::string_view(condition).substr(1));
  switch (condition[0]) {
    case kLess: return value < limit;
    case kEqual: return value == limit;
    case kDifferent: return value != limit;
    case kGreater: return value > limit;
    default: return false;
  }
}

bool Q_FEQNE(Value value, xb::TextOrEmpty text) {
  const std::string shown = shown_text(value);
  const std::string& condition = *text;
  if (condition.size() == 1) {
    if (condition[0] == kEqual || condition[0] == kDifferent) return true;
    return begins_with(shown, condition);
  }
  const std::string rest = condition.substr(1);
  std::string trimmed(xb::trim_right(shown));
  // Padding lets blanks typed at the end of the condition match a trimmed value: for "=AB " the
  // value AB becomes "AB ".
  if (trimmed.size() < rest.size()) trimmed.resize(rest.size(), ' ');
  if (condition[0] == kEqual) return trimmed == rest;
  // Compares by beginning, unlike the = case: #AB leaves out ABC as well as AB.
  if (condition[0] == kDifferent) return !begins_with(trimmed, rest);
  return begins_with(shown, condition);
}

bool Q_FNAME(Value value, xb::TextOrEmpty text) {
  const std::string shown = shown_text(value);
  const std::string& condition = *text;
  if (condition.empty()) return true;
  if (condition.size() == 1) {
    if (condition[0] == kEqual || condition[0] == kDifferent) return true;
    // A single blank asks for empty fields, as a plain search would find any text with a space in
    // it.
    if (condition[0] == ' ') return blank(shown);
    return contains(shown, condition);
  }
  const std::string rest = condition.substr(1);
  // A sign followed only by blanks tests for emptiness: "# " keeps filled fields and "= " keeps
  // empty ones.
  if (condition[0] == kDifferent) return blank(rest) ? !blank(shown) : !contains(shown, rest);
  if (condition[0] == kEqual) return blank(rest) ? blank(shown) : contains(shown, rest);
  return blank(condition) ? blank(shown) : contains(shown, condition);
}

// Filters name the predicates by these strings.
void register_filter_predicates(xb::FunctionTable& table) {
  table.add<Q_FDOT>("Q_FDOT");
  table.add<Q_FCAR>("Q_FCAR");
  table.add<Q_FDATE>("Q_FDATE");
  table.add<Q_FNUM>("Q_FNUM");
  table.add<Q_FEQNE>("Q_FEQNE");
  table.add<Q_FNAME>("Q_FNAME");
}

XB_MODULE(register_filter_predicates);

}  // namespace qkit
