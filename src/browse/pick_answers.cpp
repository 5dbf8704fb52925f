#include "browse/pick_answers.hpp"

#include <vector>

#include "runtime/screen/screen.hpp"

namespace qkit {

namespace {

std::vector<int> codes_of(std::string_view value) {
  std::vector<int> codes;
  for (const char c : value) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

}  // namespace

void type_answer(std::string_view value, bool confirm) {
  std::vector<int> codes{xb::key::CtrlY};
  for (const int code : codes_of(value)) codes.push_back(code);
  if (confirm) codes.push_back(xb::key::Enter);
  xb::screen().stuff(codes);
}

void type_value(std::string_view value) { xb::screen().stuff(codes_of(value)); }

}  // namespace qkit
