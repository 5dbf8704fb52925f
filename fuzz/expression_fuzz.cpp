// Expression texts: compiled, then given to TYPE(), which evaluates what has no side effects.
#include <string>

#include "fuzz_support.hpp"
#include "runtime/expr/compiler.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xb::fuzz::FuzzRuntime fuzz;
  const std::string_view text = xb::fuzz::as_text(data, size);
  xb::fuzz::guarded([&] {
    std::string fault;
    xb::try_compile(text, &fault);
  });
  xb::fuzz::guarded([&] { xb::type_of(text); });
  return 0;
}
