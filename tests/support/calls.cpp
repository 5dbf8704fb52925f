#include "support/calls.hpp"

#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"

namespace xb::testing {

std::string shown(const Value& value) {
  switch (value.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return value.logical() ? ".T." : ".F.";
    case Type::Number:
      return fixed_text(value.num(), 17) + " (" + std::to_string(value.number_layout().width) + "," +
             std::to_string(value.number_layout().decimals) + ")";
    case Type::Date: return "date " + value.date().dtos();
    case Type::Text: return "\"" + value.text() + "\"";
    default: return std::string("value of type ") + value.type_letter();
  }
}

void expect_calls(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    std::string arguments;
    for (const Value& a : call.args) arguments += (arguments.empty() ? "" : ", ") + shown(a);
    const std::string label = std::string(call.name) + "(" + arguments + ")";
    try {
      const Value result = call_function(call.name, call.args);
      EXPECT_TRUE(result.identical(call.expected))
          << label << " gave " << shown(result) << ", not " << shown(call.expected);
      if (result.is_number() && call.expected.is_number()) {
        EXPECT_EQ(result.number_layout().decimals, call.expected.number_layout().decimals) << label;
      }
    } catch (const UnhandledError& e) {
      ADD_FAILURE() << label << " raised " << describe(e.info);
    }
  }
}

ErrorInfo error_of(const char* name, std::vector<Value> args) {
  try {
    const Value result = call_function(name, std::move(args));
    ADD_FAILURE() << name << " raised no error and gave " << shown(result);
  } catch (const UnhandledError& e) {
    return e.info;
  }
  return {};
}

}  // namespace xb::testing
