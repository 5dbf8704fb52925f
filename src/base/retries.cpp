#include "base/retries.hpp"

#include "base/descriptors.hpp"
#include "base/file_case.hpp"
#include "base/named_calls.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit {

namespace {

constexpr std::string_view kRetryButton = " Reluare ";
constexpr std::string_view kAbandonButton = " Abandon ";
/// The option window of the question: an extra row and column saved in place of a shadow,
/// the error colours and signal.
constexpr std::string_view kQuestionWindowType = "OE";
constexpr std::string_view kQuestionPalette = "ERROR";
/// The alert box of the question before start-up.
constexpr std::string_view kAlertColour = "w+/n";
constexpr int kRetryChoice = 1;

constexpr std::string_view kFileLockMessage = "Incerc sa blochez fisierul ";
constexpr std::string_view kRecordLockMessage = "Incerc sa blochez un articol in fis. ";
constexpr std::string_view kAppendMessage = "Incerc sa adaug un articol in fis. ";
constexpr std::string_view kEraseMessage = "Incerc sa sterg fisierul ";

RetryState& retry_state() { return xb::rt().state<RetryState>(); }

xb::Value texts(std::initializer_list<std::string_view> items) {
  std::vector<xb::Value> values;
  for (std::string_view item : items) values.emplace_back(item);
  return xb::Value::array(std::move(values));
}

bool framework_started() {
  const std::optional<xb::Value> started = call_if_registered("Q_QKITSTARTED");
  return started && started->is_logical() && started->logical();
}

/// The option window with the two buttons, the first preselected; confirmed on it: true.
bool ask_in_option_window(const std::string& message) {
  if (!xb::rt().functions.find("Q_NEWOPTIONS") || !xb::rt().functions.find("Q_POPUPWINDOW")) return false;
  const xb::Value state = xb::Value::array({xb::Value(kRetryChoice)});
  const xb::Value options = xb::Value::array({texts({"", message}), texts({kRetryButton, kAbandonButton})});
  const xb::Value window =
      xb::call_function("Q_NEWOPTIONS", {xb::Value(kQuestionWindowType), xb::Value(), xb::Value(), xb::Value(),
                                         xb::Value(), xb::Value(), xb::Value(kQuestionPalette), options, state});
  const xb::Value confirmed = xb::call_function("Q_POPUPWINDOW", {window});
  const xb::Value& choice = state.items().front();
  return confirmed.is_logical() && confirmed.logical() && choice.is_number() && choice.num() == kRetryChoice;
}

bool ask_in_alert_box(const std::string& message) {
  const std::optional<xb::Value> choice = call_if_registered(
      "ALERT", {xb::Value(";" + message + ";"), texts({kRetryButton, kAbandonButton}), xb::Value(kAlertColour)});
  return choice && choice->is_number() && choice->num() == kRetryChoice;
}

void show_on_bottom_line(const std::string& message) { call_if_registered("Q_MESHLP", {xb::Value(message)}); }

/// Waits the pause or until a key. A key only ends the wait, unless the plan asks for the
/// framework's key reader (when it is there), which also runs the actions of its keys.
void pause_for_key(double seconds, bool key_reader) {
  if (key_reader && call_if_registered("Q_INKEY", {xb::Value(seconds)})) return;
  call_if_registered("Q_IDLE", {xb::Value("<")});
  xb::screen().inkey(seconds);
  call_if_registered("Q_IDLE", {xb::Value(">")});
}

/// The descriptor file name of the selected work area, for the messages.
std::string current_file_name() {
  const int number = xb::rt().tables().selected();
  DescriptorTable table;
  return table.contains(number) ? table[number].file_name().get() : std::string();
}

bool lock_wait(std::string_view function, std::string_view message, xb::Opt<double> seconds) {
  const auto attempt = [function] {
    const xb::Value locked = xb::call_function(function);
    return refused_unless(locked.is_logical() && locked.logical());
  };
  return retry(attempt, std::string(message) + current_file_name(), lock_plan(seconds));
}

bool file_exists(const std::string& file) { return xb::FILE({file}); }

}  // namespace

bool retry(const std::function<Attempt()>& attempt, const std::string& message, const RetryPlan& plan) {
  SavedBottomLine bottom_line;
  do {
    for (double left = plan.budget;; left -= plan.pause) {
      const Attempt outcome = attempt();
      if (outcome == Attempt::Succeeded) {
        bottom_line.restore();
        return true;
      }
      if (outcome == Attempt::Failed) {
        bottom_line.restore();
        return false;
      }
      if (left <= 0) break;
      show_on_bottom_line(message);
      pause_for_key(plan.pause, plan.key_reader);
    }
  } while (plan.ask && WAIT_FOR_LAN({message}));
  bottom_line.restore();
  return false;
}

RetryPlan lock_plan(std::optional<double> seconds) {
  RetryPlan plan;
  plan.budget = seconds.value_or(kDefaultLockSeconds);
  plan.pause = kLockPause;
  plan.ask = !seconds || *seconds > 0;
  return plan;
}

bool WAIT_FOR_LAN(xb::TextOrEmpty message) {
  if (const LanQuestion& question = retry_state().question) return question(*message);
  return framework_started() ? ask_in_option_window(*message) : ask_in_alert_box(*message);
}

bool Q_FILLOCK(xb::Opt<double> seconds) { return lock_wait("FLOCK", kFileLockMessage, seconds); }

bool Q_RECLOCK(xb::Opt<double> seconds) { return lock_wait("RLOCK", kRecordLockMessage, seconds); }

bool Q_ADDREC(xb::Opt<double> seconds) {
  const auto attempt = [] {
    xb::call_function("DBAPPEND");
    return refused_unless(!xb::rt().tables().net_error());
  };
  return retry(attempt, std::string(kAppendMessage) + current_file_name(), lock_plan(seconds));
}

bool Q_SAFEERASE(xb::TextOrEmpty file, xb::Opt<double> seconds) {
  const std::string& name = *file;
  // The file may also go away while we wait: then the erase has nothing left to do.
  const auto attempt = [&name] {
    return refused_unless(!file_exists(name) || (xb::FERASE({name}) == 0 && !file_exists(name)));
  };
  // The name is erased as written, under every system's rules (Linux: the conversion off).
  RawFileNames raw;
  return retry(attempt, std::string(kEraseMessage) + name, lock_plan(seconds));
}

bool Q_UNLOCK() {
  xb::call_function("DBUNLOCK");
  return true;
}

void Q_ZAP() { xb::call_function("__DBZAP"); }

void register_retries(xb::FunctionTable& table) {
  table.add<Q_ADDREC>("Q_ADDREC");
  table.add<Q_FILLOCK>("Q_FILLOCK");
  table.add<Q_RECLOCK>("Q_RECLOCK");
  table.add<Q_SAFEERASE>("Q_SAFEERASE");
  table.add<Q_UNLOCK>("Q_UNLOCK");
  table.add<Q_ZAP>("Q_ZAP");
  table.add<WAIT_FOR_LAN>("WAIT_FOR_LAN");
}

XB_MODULE(register_retries);

}  // namespace qkit
