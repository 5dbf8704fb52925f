#include "print/print_device.hpp"

#include <array>
#include <cstdio>

#include "base/applications.hpp"
#include "base/command_words.hpp"
#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/station.hpp"
#include "print/print_engine.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/values/text.hpp"
#include "script/general_commands.hpp"
#include "ui/window.hpp"

namespace qkit {

namespace {

constexpr std::string_view kDefaultDevice = "PRN";
constexpr std::string_view kDeviceCommand = "FN_PRN";
constexpr std::string_view kForget = "-";
constexpr std::string_view kFinalMode = ">";
constexpr std::string_view kWritingMode = "<";
constexpr std::string_view kListExtension = "LST";
constexpr std::string_view kWritingExtension = "~~~";
constexpr std::string_view kMissingSpool = "Cat.spooler inexistent: ";
constexpr std::string_view kNotOperational = " Imprimanta NEOPERATIONALA ! ";
constexpr std::string_view kRetryButton = " Reluare ";
constexpr std::string_view kAbandonButton = " Abandon ";
constexpr std::string_view kDialogType = "OE";
constexpr std::string_view kDialogPalette = "ERROR";
constexpr std::string_view kPortTestSwitch = "TEST_LPT1";
constexpr int kRetryChoice = 1;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kCentury = 100;

std::string two_digits(int n) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%02d", n % kCentury);
  return text.data();
}

void replace_all(std::string& text, std::string_view token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
}

/// Runs of "c" from the right, each replaced by as many last characters of the code.
void replace_code_runs(std::string& text, const std::string& code, bool quote) {
  std::size_t search_end = text.size();
  while (search_end > 0) {
    const std::size_t last = text.rfind('c', search_end - 1);
    if (last == std::string::npos) return;
    std::size_t first = last;
    while (first > 0 && text[first - 1] == 'c') --first;
    const std::size_t run = last - first + 1;
    const std::string tail = code.size() > run ? code.substr(code.size() - run) : code;
    text.replace(first, run, quote ? posix_shell_word(tail) : tail);
    search_end = first;
  }
}

/// The template of the prn descriptor, when the database names one.
std::optional<std::string> device_template() {
  const std::optional<int> number = descriptor_number("PRN");
  DescriptorTable descriptors;
  if (!number || !descriptors.contains(*number)) return std::nullopt;
  std::string text = descriptors[*number].folder();
  if (text.empty()) return std::nullopt;
  return text;
}

bool has_device_command() {
  if (!descriptor_number("GCMD")) return false;
  const xb::Value found = GCMD_LIST(xb::TextOrEmpty{std::string(kDeviceCommand)}, {}, {}, {});
  return (found.is_array() && !found.items().empty()) || (found.is_text() && !found.text().empty());
}

std::string computed_device(const xb::Value& job) {
  const std::optional<std::string> text = device_template();
  if (!text) return std::string(kDefaultDevice);
  std::optional<PrintJob> print_job;
  if (job.is_array()) print_job = PrintJob(job.array_ptr());
  if (has_device_command()) {
    xb::rt().variables.declare_private("PRINTO", job);
    const xb::Cell named = xb::rt().variables.declare_private(kDeviceCommand, xb::Value(*text));
    xb::Out<std::string> result(nullptr);
    GCMD_EXEC(xb::TextOrEmpty{std::string(kDeviceCommand)}, {}, result);
    if (named->is_text() && named->text() != *text) return named->text();
  }
  return expand_device_template(*text, print_job);
}

std::string extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  for (std::size_t i = dot; i < name.size(); ++i)
    if (xb::os::is_separator(name[i])) return {};
  return std::string(name.substr(dot + 1));
}

std::string with_writing_extension(const std::string& name) {
  if (!xb::iequals(extension_of(name), kListExtension)) return name;
  return name.substr(0, name.size() - kListExtension.size()) + std::string(kWritingExtension);
}

xb::Value texts(const std::vector<std::string_view>& items) {
  std::vector<xb::Value> values;
  for (std::string_view item : items) values.emplace_back(item);
  return xb::Value::array(std::move(values));
}

/// The dialog " Imprimanta NEOPERATIONALA ! "; true when " Reluare " was chosen.
bool retry_chosen(bool offer_retry) {
  if (!xb::rt().functions.find("Q_NEWOPTIONS") || !xb::rt().functions.find("Q_POPUPWINDOW")) return false;
  const ChoiceState state(kRetryChoice);
  const xb::Value buttons = offer_retry ? texts({kRetryButton, kAbandonButton}) : texts({kAbandonButton});
  const xb::Value options = xb::Value::array({texts({"", kNotOperational}), buttons});
  const xb::Value window =
      xb::call_function("Q_NEWOPTIONS", {xb::Value(kDialogType), xb::Value(), xb::Value(), xb::Value(), xb::Value(),
                                         xb::Value(), xb::Value(kDialogPalette), options, state.value()});
  const xb::Value confirmed = xb::call_function("Q_POPUPWINDOW", {window});
  const xb::Value& choice = state.current().raw();
  return offer_retry && confirmed.is_logical() && confirmed.logical() && choice.is_number() &&
         choice.num() == kRetryChoice;
}

bool port_test_switched_off() {
  const std::optional<std::string> value = xb::os::get_environment(kPortTestSwitch);
  return value && xb::iequals(xb::trim(*value), "OFF");
}

bool begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Device output goes to the screen while the dialog may show.
class ScreenOutput {
 public:
  ScreenOutput() : to_printer_(xb::device().to_printer()) { xb::device().set_to_printer(false); }
  ~ScreenOutput() { xb::device().set_to_printer(to_printer_); }
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

 private:
  bool to_printer_;
};

}  // namespace

std::string expand_device_template(std::string_view device_template, const std::optional<PrintJob>& job) {
  std::size_t cut = device_template.size();
  while (cut > 0 && !xb::os::is_separator(device_template[cut - 1])) --cut;
  const std::string folder(device_template.substr(0, cut));
  const std::string file(device_template.substr(cut));
  const bool quote = !device_template.empty() && device_template.front() == '|';
  const auto put = [quote](const std::string& value) { return quote ? posix_shell_word(value) : value; };

  std::string name = file;
  if (job) replace_code_runs(name, std::string(xb::trim(job->code().get())), quote);
  const int now = static_cast<int>(xb::rt().clock().seconds_of_day());
  const std::string hours = two_digits(now / kSecondsPerHour);
  const std::string minutes = two_digits(now % kSecondsPerHour / kSecondsPerMinute);
  const std::string seconds = two_digits(now % kSecondsPerMinute);
  const xb::Date today = xb::rt().clock().today();
  replace_all(name, "tttttt", put(hours + minutes + seconds));
  replace_all(name, "tttt", put(minutes + seconds));
  replace_all(name, "tt", put(seconds));
  replace_all(name, "aaaa", put(std::to_string(today.year())));
  replace_all(name, "aa", put(two_digits(today.year())));
  replace_all(name, "ll", put(two_digits(today.month())));
  replace_all(name, "zz", put(two_digits(today.day())));
  replace_all(name, "ss", put(Q_STATID()));
  replace_all(name, "x", put(application_code()));
  return name == file ? std::string(device_template) : folder + name;
}

xb::Value Q_PDEVICE(xb::Value set, xb::Value mode, xb::Value job) {
  xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private("PRINTO", job);
  xb::rt().variables.declare_private(kDeviceCommand);
  std::optional<xb::Value>& cached = print_engine().device;
  if (set.is_text() && set.text() == kForget) {
    xb::Value forgotten = cached.value_or(xb::Value());
    cached.reset();
    return forgotten;
  }
  if (!cached) cached = xb::Value(computed_device(job));
  xb::Value result = *cached;
  if (set.is_text()) cached = set;
  if (!result.is_text()) return result;
  if (mode.is_text() && mode.text() == kFinalMode) return result;
  if (mode.is_nil() || (mode.is_text() && mode.text() == kWritingMode))
    return xb::Value(with_writing_extension(result.text()));
  return result;
}

std::string writing_device() {
  const xb::Value name = Q_PDEVICE({}, {}, {});
  return name.text_or_empty();
}

std::string final_device() {
  const xb::Value name = Q_PDEVICE({}, xb::Value(kFinalMode), {});
  return name.text_or_empty();
}

bool spool_target_exists(std::string_view name) {
  if (spool_device_needs_no_folder(name)) return true;
  std::size_t cut = name.size();
  while (cut > 0 && !xb::os::is_separator(name[cut - 1])) --cut;
  // A name without a folder is written in the current one.
  if (cut == 0) return true;
  const std::string folder(name.substr(0, cut));
  if (Q_FDEXIST(xb::Value(folder)) == existence::Folder) return true;
  call_if_registered("Q_MESERR", {xb::Value(std::string(kMissingSpool) + folder + " !")});
  return false;
}

bool Q_PRINTTEST(xb::Value force) {
  const bool forced = force.is_logical() && force.logical();
  const std::string device = writing_device();
  const bool first_port = begins(device, "PRN") || begins(device, "LPT1");
  if (!forced && !first_port) return true;
  const bool port = begins(device, "PRN") || begins(device, "LPT");
  const ScreenOutput screen_output;
  if (first_port) {
    if (port_test_switched_off()) return true;
    while (!xb::ISPRINTER())
      if (!retry_chosen(true)) return false;
    return true;
  }
  if (port) return retry_chosen(true);
  retry_chosen(false);
  return false;
}

void register_print_device(xb::FunctionTable& table) {
  table.add<Q_PDEVICE>("Q_PDEVICE");
  table.add<Q_PRINTTEST>("Q_PRINTTEST");
}

XB_MODULE(register_print_device);

}  // namespace qkit
