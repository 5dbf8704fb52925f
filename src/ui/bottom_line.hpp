// The bottom message line (row MAXROW()): errors, warnings and hints written centred in the
// palette's ERROR, WARNING or HELP colour; one-letter questions; the refusal, warning and
// error signals; and batch mode, in which errors and warnings are collected instead of
// shown.
#pragma once

#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The message levels.
enum class MessageLevel { Hint = 0, Warning = 1, Error = 2, Fatal = 3 };

/// Appended to a message that waits for a key.
inline constexpr std::string_view kWaitMark = " ...";
/// The text shown while a window is deactivated.
inline constexpr std::string_view kWaitText = "Asteptati !";

/// Module-wide state of batch mode (the mode itself is the variable ApelBat).
struct BatchState {
  bool stop = false;
  Value messages;  ///< NIL or a list of texts beginning "*** " or "*   "
  Value callback;
};
BatchState& batch_state();
/// Whether ApelBat exists, is logical and is true.
bool batch_mode();

/// The common body of the messages: cText at `level` in colour role `role`, staying (no
/// wait), waiting for a key (0) or waiting up to n seconds.
Value MES_24(xb::TextOrEmpty text, int level, xb::Opt<double> wait, int role);
Value Q_MESERR(xb::TextOrEmpty text, xb::Opt<double> wait);
Value Q_MESWAR(xb::TextOrEmpty text, xb::Opt<double> wait);
Value Q_MESHLP(xb::TextOrEmpty text, xb::Opt<double> wait);
/// The flash of the message line: the saved row again with its background in `role`.
void SMES24(xb::TextOrEmpty saved_row, int role);
bool Q_UTVERXBDIALECT();

bool Q_MESQRY(xb::TextOrEmpty question, xb::TextOrEmpty letters, xb::Out<Value> answer);

Value Q_BEEPKEY(Value silent);
Value Q_BEEPWAR(Value silent);
Value Q_BEEPERR(Value silent);

Value Q_SETBAT(Value mode, Value stop, Value callback);
Value Q_GETBAT(xb::Out<Value> mode, xb::Out<Value> stop, xb::Out<Value> callback);
Value Q_MESBAT(Value text);
int Q_ERRBAT();

void register_bottom_line(xb::FunctionTable& table);
void register_beeps(xb::FunctionTable& table);
void register_bottom_query(xb::FunctionTable& table);
void register_batch_messages(xb::FunctionTable& table);

}  // namespace qkit
