// The printer: the print target that printer output goes to, the printer switch and the
// page eject.
//
// The printer file is a name (SET PRINTFILE): a file, a port ("PRN", "LPT1"..), the null
// device "NUL" or, on Linux, "|command" (see os/print_target.hpp). While one is open, the
// output device's printer bytes (DEVOUT, DEVPOS, QOUT with the switch on) are written to it
// at once. A write that fails is a printer error (code 25, with the system's error number
// and the file name) handed to the error handler, which may retry it; any other answer drops
// the bytes. The logical row and column stay with the device (PROW, PCOL, SETPRC).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"
#include "runtime/os/print_target.hpp"

namespace xb {

class Printer {
 public:
  Printer() = default;
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  /// The printer file as it was set; "" when none is open.
  const std::string& file() const { return file_; }
  /// Closes the present printer file and opens `name` ("" opens nothing). Gives 0, or the
  /// system's error number when the name could not be opened (no file is open then).
  int open(std::string_view name, bool append = false);
  /// Closes the printer file; false when the last bytes could not be delivered (a close
  /// that failed, a command that ended badly), which is also handed over as a printer error.
  bool close();

  /// SET PRINTER: console output goes to the printer too.
  bool switched_on() const { return on_; }
  void switch_on(bool on) { on_ = on; }

  /// Whether the printer can take output: a port is asked; an open file always can.
  bool ready() const;

  /// Writes the bytes to the printer file, through the retry protocol of printer errors.
  void write(std::string_view bytes);

 private:
  /// Hands the failure to the error handler; true when it asks for a retry.
  bool retry_after(int os_code);

  std::string file_;
  std::unique_ptr<os::PrintTarget> target_;
  bool on_ = false;
};

/// The current runtime's printer.
Printer& printer();

/// Ends the page with a form feed; the printer head goes back to row 0, column 0.
void EJECT();
/// Whether the printer can take output now.
bool ISPRINTER();
/// Writes the value formatted with the picture to the output device.
void DEVOUTPICT(Value value, TextOrEmpty picture, Opt<std::string> colour);

void register_printer(FunctionTable& table);

}  // namespace xb
