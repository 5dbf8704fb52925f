/*
 * Turns a wanted head position into line ends, blanks and returns for a printer that only moves
 * forward, and passes all bytes through one sender that reports a missing print target.
 */
#include "runtime/screen/device.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/values/error.hpp"

namespace xb {

namespace {
constexpr std::string_view form_feed = "\f";
constexpr std::string_view carriage_return = "\r";
}  // namespace

void Device::set_position(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
}

void Device::move_to(int row, int col) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  std::string moves;
  if (row < row_) {
    moves += form_feed;
    row_ = 0;
    col_ = 0;
  }
  // Each line end also puts the head at column 0: from (2, 10) to (3, 4) goes one line end and
  // four blanks.
  for (; row_ < row; ++row_) {
    moves += rt().settings.eol;
    col_ = 0;
  }
  if (col < col_) {
    moves += carriage_return;
    col_ = 0;
  }
  moves.append(static_cast<std::size_t>(col - col_), ' ');
  col_ = col;
  if (!moves.empty()) send(moves);
}

void Device::print(std::string_view bytes) {
  send(bytes);
  col_ += static_cast<int>(bytes.size());
}

void Device::send(std::string_view bytes) {
  // The target is looked up anew after each retry, because the handler may have opened one
  // meanwhile.
  while (!printer_output) {
    ErrorInfo info;
    info.code = ErrorCode::Print;
    info.subsystem = "TERM";
    info.description = "Printer not ready";
    info.operation = "PRINT";
    info.can_retry = true;
    info.can_default = true;
    if (raise_recoverable(info).kind != Recovery::Retry) return;
  }
  printer_output(bytes);
}

Device& device() { return rt().state<Device>(); }

}  // namespace xb
