// What the fuzz targets share: a fresh runtime for each input that answers every run-time
// error with its default, and a scratch folder in memory for the readers that open files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime.hpp"

namespace xb::fuzz {

/// A runtime whose error handler takes the default answer, so that a reader goes on past
/// the error as far as the error allows.
class FuzzRuntime {
 public:
  FuzzRuntime();
  Runtime runtime;
};

/// The input as a text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The scratch folder: under /dev/shm when it exists, one folder for the process.
const std::string& scratch_folder();

/// Writes the bytes to a file of that name in the scratch folder and gives its path.
std::string scratch_file(std::string_view name, std::string_view bytes);

/// Runs `work`, taking every way a damaged input may end it as an ordinary end.
template <class F>
void guarded(F work) {
  try {
    work();
  } catch (const UnhandledError&) {
  } catch (const ProgramEnd&) {
  } catch (const Break&) {
  }
}

}  // namespace xb::fuzz
