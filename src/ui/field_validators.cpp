// Field validators for VALID blocks: each gives its verdict and, when it is false, leaves
// an error text in the cargo of the active field for the READ to show.
#include <string>

#include "runtime/runtime.hpp"
#include "runtime/values/compare.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/picture.hpp"
#include "runtime/values/text.hpp"
#include "ui/get_window.hpp"

namespace qkit {

namespace {

constexpr std::string_view kBadDate = "Data eronata !  ESC - abandon";
constexpr std::string_view kRangeStart = "Eroare interval: ";
constexpr std::string_view kRangeEnd = ",  ESC - abandon";
constexpr std::string_view kNoName = "Lipseste denumirea !  ESC - abandon";

xb::InputFieldPtr active_field() { return xb::input_field_of(read_state().active); }

Value active_value() {
  const xb::InputFieldPtr field = active_field();
  return field ? field->var_get() : Value();
}

bool verdict(bool passed, std::string_view message) {
  if (!passed)
    if (const xb::InputFieldPtr field = active_field()) cargo_of(*field).error_text() = Value(message);
  return passed;
}

std::string bound_text(const Value& bound) {
  return std::string(xb::trim_left(xb::transform(bound, xb::Picture::parse(""))));
}

bool blank(const Value& v) {
  switch (v.type()) {
    case xb::Type::Nil: return true;
    case xb::Type::Text: return xb::trim(v.text()).empty();
    case xb::Type::Number: return v.num() == 0;
    case xb::Type::Date: return v.date().empty();
    case xb::Type::Array: return v.items().empty();
    default: return false;
  }
}

}  // namespace

bool Q_VALDATE(xb::Opt<xb::Date> date) {
  const Value given = date ? Value(*date) : active_value();
  // Written in the date format and read back, as a typed date would be.
  const std::string& format = xb::rt().settings.date_format;
  const bool valid = given.is_date() &&
                     !xb::text_to_date(xb::date_to_text(given.date(), format), format, xb::rt().settings.epoch).empty();
  return verdict(valid, kBadDate);
}

bool Q_VALRANGE(Value low, Value high) {
  const Value value = active_value();
  const std::optional<int> above_low = xb::compare(value, low, false);
  const std::optional<int> below_high = xb::compare(value, high, false);
  const bool inside = above_low && below_high && *above_low >= 0 && *below_high <= 0;
  return verdict(inside,
                 std::string(kRangeStart) + bound_text(low) + " - " + bound_text(high) + std::string(kRangeEnd));
}

bool Q_VALNAME(Value value) { return verdict(!blank(value.is_nil() ? active_value() : value), kNoName); }

bool Q_VALID(bool passed, xb::TextOrEmpty message) { return verdict(passed, *message); }

void register_field_validators(xb::FunctionTable& table) {
  table.add<Q_VALDATE>("Q_VALDATE");
  table.add<Q_VALRANGE>("Q_VALRANGE");
  table.add<Q_VALNAME>("Q_VALNAME");
  table.add<Q_VALID>("Q_VALID");
}

XB_MODULE(register_field_validators);

}  // namespace qkit
