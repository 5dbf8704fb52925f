// The console drivers of the Linux program.
#include <string>

#include "runtime/os/linux/stream_console.hpp"
#include "runtime/os/linux/terminal_console.hpp"
#include "runtime/screen/console.hpp"

namespace xb {

std::string& default_console_driver() {
  static std::string driver = "TRM";
  return driver;
}

std::unique_ptr<Console> open_console(std::string_view driver) {
  // Every driver name but STD tries the terminal first; when none can be opened, the stream
  // console serves instead of an error.
  if (driver != "STD")
    if (auto terminal = os::open_terminal_console()) return terminal;
  return os::open_stream_console();
}

}  // namespace xb
