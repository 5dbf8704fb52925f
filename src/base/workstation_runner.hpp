// Running a command where the user sits: the workstation's external command runner reads
// command files dropped into a shared folder (the catalogue entry scat) and runs the batch
// file each one names; the batch file writes its exit code after a tag into a result file,
// which we wait for.
//
// Request files: prefix + station id + ".BAT" in the temporary folder, ".CMD" in the drop
// folder, ".REZ" (the answer) in the temporary folder. Both request files are written
// under ".~~~" first and renamed, so the runner never sees half a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The texts of a failed run, as the user reads them.
namespace runner_message {
inline constexpr std::string_view NoDropFolder = "scat -nedefinit in Catalogul fisierelor !";
inline constexpr std::string_view BatchNotMade = "Generare fisier comanda nereusita !";
inline constexpr std::string_view CommandNotMade = "Generare fisier comanda qWTools nereusita !";
inline constexpr std::string_view TimeUp = "Timpul disponibil pentru asteptare a epuizat !";
inline constexpr std::string_view RunFailed = "Rularea porgramului extern nu a decurs corect !";
}  // namespace runner_message

/// A text made safe to stand after "echo" in a batch file: line breaks become blanks and
/// the interpreter's special characters are escaped, so that it prints and does nothing.
std::string batch_echo_text(std::string_view text);
/// A file name made safe to stand between double quotes on a batch line: quotes and line
/// breaks (which no file name holds) are dropped and "%" is doubled.
std::string batch_quoted_name(std::string_view name);

/// The batch file's text: what it prints, the command, and the tagged exit code written
/// into `result_file` (already the station's view of it).
std::string batch_text(std::string_view title, std::string_view command, std::string_view tag,
                       std::string_view result_file);
/// The command file's text, naming the batch file (the station's view of it).
std::string command_file_text(std::string_view batch_file);

/// A numeric `timeout` gives up after that many one-second looks and one more; any other
/// value waits for the answer without limit.
bool Q_RUNQWTOOLS(xb::TextOrEmpty prefix, xb::TextOrEmpty command, xb::TextOrEmpty title, xb::Value timeout,
                  xb::Out<std::string> result, xb::OrEmpty<bool> show_error);
bool Q_STFILEEX(xb::TextOrEmpty file, xb::Out<std::string> message, xb::OrEmpty<bool> show_error);

void register_workstation_runner(xb::FunctionTable& table);

}  // namespace qkit
