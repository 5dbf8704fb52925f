/*
 * Names months, lets the user pick one from a menu, and computes due dates that pass over free
 * days. The picker hands nothing back to its form directly: it queues the chosen digits as
 * keystrokes, so the active field receives them as if typed. X_INIZISARB fills one shared pair of
 * lists, X_ZISARB tests a date against them, and X_CALCSCAD repeats that test day by day. Until a
 * loading has succeeded, X_ZISARB passes NIL for both lists, so the loading belongs before the
 * first due date.
 */
#include "tools/calendar_tools.hpp"

#include <optional>
#include <vector>

#include "base/calendar.hpp"
#include "base/dates.hpp"
#include "base/keyboard_and_blocks.hpp"
#include "base/parameters.hpp"
#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/pairs.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr int kMonths = 12;
constexpr int kFirstMonth = 1;
/// The reference year whose first days name the months.
constexpr int kNameYear = 1900;
/// Ctrl-Y: clears the active field before the month is typed.
constexpr int kClearField = 537;
constexpr std::string_view kPickerType = "O";
constexpr std::string_view kPickerTitle = "Alegere luna";
constexpr std::string_view kPickerPalette = "HELP";
constexpr std::string_view kEnterHelp = "Enter      - Selectare luna";
constexpr std::string_view kEmptyDate = "Neinitializat !";
constexpr std::string_view kSection = "CALENDAR";
constexpr std::string_view kHolidaysKey = "ZILE_SARB";
constexpr std::string_view kNonWorkingKey = "ZILE_NELUC";
constexpr std::string_view kUnreadable = "Citire nereusita sectiune CALENDAR din Parametri !";
constexpr std::string_view kStartNotDate = "parametrul data_inc nu este de tip data calendaristica in x_CalcScad() !";
constexpr std::string_view kDaysNotNumber = "parametrul nrzile nu este de tip numeric in x_CalcScad() !";

/// The lists loaded by X_INIZISARB; absent until it has run successfully.
struct CalendarLists {
  std::optional<Value> non_working;
  std::optional<Value> holidays;
};

CalendarLists& lists() { return xb::rt().state<CalendarLists>(); }

/// Two digits with a leading zero.
std::string two_digits(int number) {
  const std::string text = std::to_string(number);
  return text.size() < 2 ? "0" + text : text;
}

/// The month number that a text names ("1" to "12", blanks around allowed), or 0.
int month_of_text(const std::string& text) {
  int month = 0;
  bool digits = false;
  for (char c : text) {
    // Blanks are skipped wherever they stand: " 3" gives 3 and "1 2" gives 12.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    month = month * 10 + (c - '0');
    digits = true;
    // Stopping once the value passes 12 also keeps a long run of digits from overflowing.
    if (month > kMonths) return 0;
  }
  return digits ? month : 0;
}

/// The current month of the picker: the item it opens on (1 when none is given).
int first_item(const Value& current) {
  const int month = current.is_text() ? month_of_text(current.text()) : 0;
  // A value that names no month arrives here as 0 and opens the picker on January.
  return month >= kFirstMonth ? month : kFirstMonth;
}

// Item n is month n, so the picker's current item number serves as the month without a lookup.
Value month_items() {
  std::vector<Value> items;
  for (int month = kFirstMonth; month <= kMonths; ++month) {
    const std::string label = " " + two_digits(month) + " - " + X_LUNA(Value(month)) + " ";
    items.emplace_back(Q_NEWPCMD(Value(label), Value(), Value(), Value()));
  }
  return Value::array(std::move(items));
}

/// The value of a key of the pairs read from the section (NIL when it is missing).
Value section_value(const Value& pairs, std::string_view key) {
  const Value* value = xb::pair_value(pairs, key);
  return value ? *value : Value();
}

Value empty_pair(std::string_view key) { return Value::array({Value(key), Value::array()}); }

}  // namespace

bool X_HLUNA(Value top, Value left, Value current, Value enter) {
  // The menu and this function share the state: the menu starts on its item, and the choice is
  // read back from it after the popup closes.
  const ChoiceState state(first_item(current));
  Window picker(Q_NEWPULLDOWN(std::string(kPickerType), std::move(top), std::move(left), Value(), Value(),
                              Value(kPickerTitle), Value(kPickerPalette), month_items(), state.value()));
  Q_SETEXITKEY(picker, new_key(xb::key::Enter, kEnterHelp, returns(true)));
  const Value chosen = Q_POPUPWINDOW(picker, std::nullopt);
  // Closing the picker without Enter types nothing, so the field keeps its content.
  if (!chosen.is_logical() || !chosen.logical()) return false;
  const Value item = state.current();
  // Order matters: the field is cleared, then filled, then confirmed. March queues Ctrl-Y, '0',
  // '3' and, if asked for, Enter.
  std::vector<Value> keys = {Value(kClearField)};
  for (char digit : two_digits(item.is_number() ? static_cast<int>(item.num()) : kFirstMonth))
    keys.emplace_back(static_cast<int>(digit));
  if (enter.is_logical() && enter.logical()) keys.emplace_back(xb::key::Enter);
  Q_KEYBOARD(Value::array(std::move(keys)));
  return true;
}

std::string X_LUNA(Value month) {
  int number = 0;
  if (month.is_number()) number = static_cast<int>(month.num());
  if (month.is_text()) number = month_of_text(month.text());
  // A number outside 1 to 12 becomes an empty date, which keeps from_ymd within real months; a
  // fraction was cut before, so 3.9 counts as March.
  const xb::Date first =
      number >= kFirstMonth && number <= kMonths ? xb::Date::from_ymd(kNameYear, number, 1) : xb::Date();
  return Q_CMONTH({first});
}

std::string X_LUNAAN(xb::OrEmpty<xb::Date> date) {
  if (date->empty()) return std::string(kEmptyDate);
  return Q_CMONTH(date) + " " + std::to_string(date->year());
}

bool X_INIZISARB() {
  Value set = Value::array({empty_pair(kHolidaysKey), empty_pair(kNonWorkingKey)});
  if (!XPARAM_SCT({"S_PARAM"}, Value(kSection), xb::Out<Value>(&set))) {
    xb::call_function("Q_MESERR", {Value(kUnreadable), Value(0)});
    return false;
  }
  // The lists are replaced only after a successful reading, so a failed reload leaves those loaded
  // earlier in force.
  lists().holidays = section_value(set, kHolidaysKey);
  lists().non_working = section_value(set, kNonWorkingKey);
  return true;
}

bool X_ZISARB(Value date) {
  const CalendarLists& loaded = lists();
  return Q_ZISARB(std::move(date), loaded.non_working.value_or(Value()), loaded.holidays.value_or(Value()));
}

xb::Date X_CALCSCAD(Value start, Value days) {
  // Both types are checked first, because the wrong type ends the program here with a message
  // naming the parameter.
  if (!start.is_date()) Q_END(Level::Fatal, kStartNotDate);
  if (!days.is_number()) Q_END(Level::Fatal, kDaysNotNumber);
  // The day after the term is the earliest result: 10 March and 5 days give 16 March, and if that
  // is a free day the loop tries 17 March, and so on.
  xb::Date due = xb::Date::from_julian(start.date().julian() + static_cast<std::int32_t>(days.num()) + 1);
  while (X_ZISARB(Value(due))) due = xb::Date::from_julian(due.julian() + 1);
  return due;
}

void register_calendar_tools(xb::FunctionTable& table) {
  table.add<X_HLUNA>("X_HLUNA");
  table.add<X_LUNA>("X_LUNA");
  table.add<X_LUNAAN>("X_LUNAAN");
  table.add<X_INIZISARB>("X_INIZISARB");
  table.add<X_ZISARB>("X_ZISARB");
  table.add<X_CALCSCAD>("X_CALCSCAD");
}

XB_MODULE(register_calendar_tools);

}  // namespace qkit
