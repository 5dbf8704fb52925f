// Automation scripts: short texts of expressions, run one statement after another, that drive
// automation objects through the memory variables of the caller ("oWord:Visible := .T.").
//
// The automation objects themselves belong to the Windows program; this is what both
// programs share: the last failure that an object's call left behind, the cutting of a
// script into statements, and the run that stops at the first failing statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qkit {

/// The last failure of a call into an automation object: its code (0: none since the last
/// clear) and the description the object or the system gave.
struct OleError {
  long code = 0;
  std::string text;
};

/// The current runtime's last failure.
OleError& last_ole_error();
void clear_ole_error();

/// The subsystem of the run-time errors that automation calls raise.
inline constexpr std::string_view kOleSubsystem = "OLE";

/// The statements of a script. Lines are cut as the memo-line functions cut them at 254
/// columns and trimmed; a line ending with ";" goes on in the next one (the ";" becomes a
/// blank), lines beginning with "//" are skipped, and an empty line or a line without the
/// ";" ends the statement.
std::vector<std::string> automation_statements(std::string_view script);

/// Runs the statements of `script` in order and answers whether all of them ran. A statement
/// that fails stops the script after its failure is shown on the bottom line: in try mode
/// any run-time error of the statement, otherwise a failed automation call (its run-time
/// error, or the last failure left non-zero after the statement). Other errors outside try
/// mode go to the program's error handler as usual.
bool run_automation_script(std::string_view script, bool try_mode);

}  // namespace qkit
