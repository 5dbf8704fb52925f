// The output device of DEVPOS and DEVOUT: the screen, or the printer with its logical
// head position (PROW, PCOL).
//
// The printer's row and column are counted here, not asked of the printer: SETPRC sets
// them without any output, and moving the head sends only what gets it there (a form
// feed to go back up, line ends to go down, a carriage return and blanks across). A line
// end is the runtime's end-of-line setting. The printer module opens the print target and
// hands its byte sink to `printer_output`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace xb {

class Device {
 public:
  bool to_printer() const { return to_printer_; }
  void set_to_printer(bool on) { to_printer_ = on; }

  int row() const { return row_; }
  int col() const { return col_; }
  /// Sets the head position without output.
  void set_position(int row, int col);

  /// Moves the printer head to (row, col): a row above the present one ejects the page
  /// first.
  void move_to(int row, int col);
  /// Prints bytes at the head; the column moves on by their count.
  void print(std::string_view bytes);

  /// Where printer bytes go; empty while no print target is open.
  std::function<void(std::string_view)> printer_output;

 private:
  /// Sends bytes to the print target. Without one it is a printer error, which the error
  /// handler may retry (once a target is open) or let go (the bytes are dropped).
  void send(std::string_view bytes);

  bool to_printer_ = false;
  int row_ = 0;
  int col_ = 0;
};

/// The current runtime's output device.
Device& device();

}  // namespace xb
