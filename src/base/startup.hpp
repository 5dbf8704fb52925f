// Starting the framework on one company database, and what the end needs of the start.
//
// Q_BEGIN creates the framework's public state, reads the database's catalogue into the
// descriptor table (see catalogue.hpp), checks the entries every application needs, finds
// the running application's row in the applications table and loads the palettes. A full
// start-up also keeps a start-up record: the screen, colour, cursor and error handler that
// Q_END puts back. The framework may be started many times in one run; a re-initialisation
// rebuilds only the descriptor table and its variables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/console.hpp"

namespace qkit {

/// What a full start-up found and Q_END puts back.
struct StartupRecord {
  int cursor_row = 0;
  int last_row = 0;
  int last_col = 0;
  std::string screen;  ///< the whole screen, rows 0..last_row, columns 0..last_col
  std::string colour;
  xb::CursorShape cursor_shape = xb::CursorShape::Normal;
  /// The run-time error handler and error block in force before the framework's own.
  xb::ErrorHandler error_handler;
  xb::Value error_block;
};

/// Module-wide state of the start-up.
struct StartupState {
  std::optional<StartupRecord> record;  ///< none before the first full start-up
  bool started = false;
  /// The aliases whose variables the last start-up numbered: cleared at the next one, so
  /// that a number of another database never passes for this one's.
  std::vector<std::string> numbered;
};
StartupState& startup_state();

/// The messages of a start-up that cannot go on.
namespace startup_message {
inline constexpr std::string_view NoCompany = "Fisierul Societate absent !";
inline constexpr std::string_view NoApplications = "Fisierul Aplicatii absent !";
inline constexpr std::string_view NoLists = "Catalogul de liste absent !";
inline constexpr std::string_view NoTemporary = "Catalogul de fisiere temporare absent !";
inline constexpr std::string_view ApplicationsAccess = "Acces nereusit la APLICATII";
inline constexpr std::string_view ApplicationRefused = "Aplicatie nepermisa !";
}  // namespace startup_message

/// Starts the framework on the database folder (missing: the current folder). `first` is
/// evaluated during a full start-up; `banner` false leaves the banner out; `reinit` true
/// rebuilds only the descriptor table. Every failure ends the program.
void Q_BEGIN(xb::Opt<std::string> folder, xb::Opt<xb::BlockPtr> first, xb::Opt<bool> banner, xb::OrEmpty<bool> reinit);
/// The started flag; `set` true sets it first. It is never cleared.
bool Q_QKITSTARTED(xb::OrEmpty<bool> set);
/// The screen saved by the last full start-up ("" before one).
std::string Q_SCREENBUF();

/// The steps of a full start-up that differ between the programs: the Windows console's
/// title, Close item and size; on Linux the line end of written text lines.
void start_console(const std::string& base);

void register_startup(xb::FunctionTable& table);

}  // namespace qkit
