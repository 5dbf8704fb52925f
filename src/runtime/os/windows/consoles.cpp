// The console drivers of the Windows program.
#include <string>

#include "runtime/os/windows/stream_console.hpp"
#include "runtime/os/windows/win32_console.hpp"
#include "runtime/screen/console.hpp"

namespace xb {

// Gives a reference, so a caller can replace the name for the rest of the run.
std::string& default_console_driver() {
  static std::string driver = "WIN";
  return driver;
}

// Any name but "STD" tries the window console first and falls back to the streams when that gives
// null.
std::unique_ptr<Console> open_console(std::string_view driver) {
  if (driver != "STD")
    if (auto console = os::open_win32_console()) return console;
  return os::open_stream_console();
}

}  // namespace xb
