// Waiting for other stations: file locks, record locks, appends and erasures are tried again
// every half second with a message on the bottom line, and when the time is spent the user
// chooses between " Reluare " (wait again) and " Abandon ". Table and index opens wait the
// same way, a second at a time. Giving up is told only by a false result.
//
// The functions that work on the current work area name its table by its descriptor entry,
// so they are called with a descriptor work area selected.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Asks the user whether to wait again after `message`; true for " Reluare ".
using LanQuestion = std::function<bool(const std::string& message)>;

/// Module-wide state of the waits.
struct RetryState {
  /// Answers the network wait question in place of the dialogs (tests); empty: the dialogs.
  LanQuestion question;
};

/// How an operation is retried before the question.
struct RetryPlan {
  double budget = 0;  ///< what is spent by the pauses before the question
  double pause = 0;   ///< seconds between attempts; each takes this much budget
  bool ask = true;    ///< ask when the budget is spent; otherwise give up
  /// Pause through the framework's key reader, so that function and global keys act (index
  /// opens); otherwise the runtime's own wait, with Q_IDLE("<") and Q_IDLE(">") around it.
  bool key_reader = false;
};

/// Lock and erase waits: half a second at a time for 10 seconds unless told otherwise.
inline constexpr double kLockPause = 0.5;
inline constexpr double kDefaultLockSeconds = 10;

/// What one attempt came to.
enum class Attempt {
  Succeeded,
  Refused,  ///< another station is in the way: worth waiting for
  Failed,   ///< failed for a reason that waiting does not change
};

/// Runs `attempt` until it succeeds: after each refusal while budget is left, the message on
/// the bottom line and a pause (a key ends it early); then the question, whose " Reluare "
/// gives a full budget again. The bottom row is saved before the first attempt and put back
/// on success and on giving up.
bool retry(const std::function<Attempt()>& attempt, const std::string& message, const RetryPlan& plan);
/// An attempt that either succeeds or is refused.
inline Attempt refused_unless(bool succeeded) { return succeeded ? Attempt::Succeeded : Attempt::Refused; }

/// The plan of a lock wait given nSec: when nSec is given and is 0 or less, one silent attempt.
RetryPlan lock_plan(std::optional<double> seconds);

bool WAIT_FOR_LAN(xb::TextOrEmpty message);
bool Q_FILLOCK(xb::Opt<double> seconds);
bool Q_RECLOCK(xb::Opt<double> seconds);
bool Q_ADDREC(xb::Opt<double> seconds);
bool Q_SAFEERASE(xb::TextOrEmpty file, xb::Opt<double> seconds);
bool Q_UNLOCK();
void Q_ZAP();

void register_retries(xb::FunctionTable& table);

}  // namespace qkit
