#include "browse/column_blocks.hpp"

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {

namespace {

using xb::Value;

bool begins_with(const Value& value, const std::string& text) {
  return value.is_text() && value.text().compare(0, text.size(), text) == 0;
}

}  // namespace

Value field_block(std::string field) {
  return xb::make_block([field](xb::Args) {
    xb::WorkArea* area = xb::rt().tables().current();
    const int position = area ? area->field_position(field) : 0;
    return position > 0 ? area->get_field(position) : Value();
  });
}

Value prefix_filter() {
  return xb::make_block([](xb::Args args) {
    return Value(args.size() > 1 && args[1].deref().is_text() && begins_with(args[0].deref(), args[1].deref().text()));
  });
}

}  // namespace qkit
