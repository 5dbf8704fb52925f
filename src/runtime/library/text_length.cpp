/*
 * Turns counts given as doubles into sizes. One route refuses anything beyond the limit through a
 * shared failure, the other quietly caps at what an existing text holds.
 */
#include "runtime/library/text_length.hpp"

#include <cmath>
#include <string>

#include "runtime/values/error.hpp"

namespace xb {

namespace {
[[noreturn]] void too_long(std::string_view operation) {
  fail(ErrorInfo::limit(operation, "Text longer than " + std::to_string(kMaxTextLength) + " bytes"));
}
}  // namespace

std::size_t text_length(double count, std::string_view operation) {
  // NaN has to be caught before the cast below, because converting it to an integer is undefined.
  if (std::isnan(count) || count <= 0) return 0;
  if (count > static_cast<double>(kMaxTextLength)) too_long(operation);
  return static_cast<std::size_t>(count);
}

std::size_t clamped_count(double count, std::size_t most) {
  if (std::isnan(count) || count <= 0) return 0;
  if (count >= static_cast<double>(most)) return most;
  return static_cast<std::size_t>(count);
}

void check_text_length(std::size_t length, std::string_view operation) {
  if (length > kMaxTextLength) too_long(operation);
}

}  // namespace xb
