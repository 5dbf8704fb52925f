// Sub-memo containers: a section read, one set, one removed, the older form converted.
#include <memory>
#include <string>

#include "base/quit.hpp"
#include "fuzz_support.hpp"
#include "runtime/expr/function_table.hpp"

namespace {

constexpr std::size_t kHeaderLength = 10;  // "QSUBMEMO" CR LF
constexpr std::size_t kNameWidth = 8;

/// The name of the first directory entry, when the value is long enough to have one.
std::string first_name(const std::string& value) {
  return value.size() >= kHeaderLength + kNameWidth ? value.substr(kHeaderLength, kNameWidth) : std::string("X");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using xb::Value;
  xb::fuzz::FuzzRuntime fuzz;
  xb::rt().state<qkit::EndState>().console = [](std::string_view) {};
  const std::string value(xb::fuzz::as_text(data, size));
  const std::string name = first_name(value);
  xb::fuzz::guarded([&] { xb::call_function("Q_GETSUBMEMO", {Value(value), Value(name)}); });
  for (const char* body : {"body", ""}) {
    xb::fuzz::guarded([&] {
      xb::call_function("Q_PUTSUBMEMO", {Value::reference(std::make_shared<Value>(value)), Value(name), Value(body)});
    });
  }
  xb::fuzz::guarded([&] { xb::call_function("CHKFORMAT", {Value::reference(std::make_shared<Value>(value))}); });
  return 0;
}
