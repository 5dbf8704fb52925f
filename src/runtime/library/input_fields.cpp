/*
 * Creates the input-field object for scripts, filling omitted arguments with defaults before it
 * wraps the field as an object value.
 */
#include "runtime/library/input_fields.hpp"

#include <memory>

#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"

namespace xb {

Value GETNEW(Opt<int> row, Opt<int> col, Opt<BlockPtr> block, Opt<std::string> name, Opt<std::string> picture,
             Opt<std::string> colours) {
  // Without a block the field gets a nil value as its variable. A missing row or column is taken
  // from the cursor on its own, so GETNEW(5) uses row 5 and the current column.
  Value variable = block ? Value(*block) : Value();
  auto field =
      std::make_shared<InputField>(row.value_or(screen().row()), col.value_or(screen().col()), std::move(variable),
                                   name.value_or(""), picture.value_or(""), colours.value_or(""));
  return Value(ObjectPtr(std::move(field)));
}

void register_input_fields(FunctionTable& table) { table.add<GETNEW>("GETNEW"); }

}  // namespace xb
