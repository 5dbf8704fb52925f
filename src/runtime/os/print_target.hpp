// Where printer bytes go: a file, a port, the null device or, on Linux, a command.
//
// A print target is opened by the name a script gives: "NUL" swallows everything; "PRN"
// and "LPT1" to "LPT9" are the printer ports (the system's devices on Windows, the
// parallel-port devices /dev/lp0.. on Linux); on Linux a name beginning with "|" is a
// command line run by /bin/sh that reads the bytes on its standard input; any other name is
// a file, emptied or, when appending, written at its end. Bytes are written at once, so a
// full disk or a command that stopped reading shows at the write that met it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace xb::os {

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  /// Writes every byte; false (with last_error()) when not all could be written.
  virtual bool write(std::string_view bytes) = 0;
  /// Ends the output: closes the file, or waits for the command. False when the file could
  /// not be closed or the command failed.
  virtual bool close() = 0;
  /// The DOS-numbered code of the last failure.
  virtual int last_error() const = 0;
};

/// The port a name stands for: 1 for "PRN" and "LPT1", n for "LPTn" (n from 1 to 9, any
/// case), 0 for any other name.
int printer_port_number(std::string_view name);
/// Whether the name is the null device "NUL" (any case).
bool is_null_device(std::string_view name);
/// Whether the name is a command that reads the printed bytes ("|..."; Linux only).
bool is_command_device(std::string_view name);

/// Opens the target; on failure gives null and sets `error` (DOS numbering).
std::unique_ptr<PrintTarget> open_print_target(std::string_view name, bool append, int& error);

/// Whether the printer port can take output now.
bool printer_port_ready(int port);

}  // namespace xb::os
