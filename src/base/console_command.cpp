#include "base/console_command.hpp"

#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "runtime/os/process.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace qkit {

namespace {

constexpr std::string_view kCommandColour = "W/N";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kAnyKeyTail = "...";
constexpr int kProductSlot = 2;  ///< of Q_APPLIDNT: {maker, product, version, spare}
constexpr double kWaitWithoutLimit = 0;

std::string product_name() {
  const xb::Cell cell = xb::rt().variables.find("Q_APPLIDNT");
  if (!cell || !cell->is_array() || cell->items().size() < kProductSlot) return {};
  const xb::Value& item = cell->items()[kProductSlot - 1];
  return item.text_or_empty();
}

/// What the command borrows from the screen and gets back.
struct SavedConsole {
  std::string cells;
  xb::CursorShape shape;
  std::string colours;
  int row, col;
};

SavedConsole save_console(xb::Screen& screen) {
  return {screen.save(screen.whole()), screen.cursor_shape(), screen.colours().text(), screen.row(), screen.col()};
}

/// The command runs in the terminal as the screen shows it now.
void run_in_console(xb::Screen& screen, std::string_view command) {
  screen.refresh();
  screen.console().lend(true);
  xb::os::run_command(command);
  screen.console().lend(false);
}

/// The any-key notice on the bottom row: the command's output above it stays to be read.
void wait_for_key(xb::Screen& screen) {
  std::string notice = xb::rt().variables.text_of("Q_MESANYKEY") + std::string(kAnyKeyTail);
  notice.resize(static_cast<std::size_t>(screen.cols()), ' ');
  screen.write(screen.max_row(), 0, notice, screen.colour(xb::ColourIndex::Standard));
  screen.set_pos(screen.max_row(), static_cast<int>(notice.find_last_not_of(' ') + 1));
  if (!call_if_registered("Q_INKEY", {xb::Value(kWaitWithoutLimit)})) screen.inkey(kWaitWithoutLimit);
}

}  // namespace

int Q_DOS(xb::TextOrEmpty command, xb::Opt<bool> clear, xb::OrEmpty<bool> echo) {
  xb::Screen& screen = xb::screen();
  const SavedConsole saved = save_console(screen);
  const bool clearing = clear.value_or(false);
  if (clearing) {
    screen.set_colours(kCommandColour);
    screen.fill(screen.whole(), screen.colour(xb::ColourIndex::Standard));
    screen.set_pos(0, 0);
  }
  if (*echo) {
    screen.console_write(product_name() + " - " + Q_ABSPATH({""}) + ">" + *command + std::string(kLineEnd) +
                         std::string(kLineEnd));
  }
  run_in_console(screen, *command);
  if (clearing) {
    wait_for_key(screen);
    screen.set_colours(saved.colours);
  }
  // What the command wrote is not in the screen's cells: the terminal is painted whole again.
  screen.console().invalidate();
  if (clear.value_or(true)) screen.restore(screen.whole(), saved.cells);
  screen.set_colours(saved.colours);
  screen.set_pos(saved.row, saved.col);
  screen.set_cursor_shape(saved.shape);
  screen.refresh();
  return 0;
}

void register_console_command(xb::FunctionTable& table) { table.add<Q_DOS>("Q_DOS"); }

XB_MODULE(register_console_command);

}  // namespace qkit
