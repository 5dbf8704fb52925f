#include "tools/form_tools.hpp"

#include <memory>

#include "base/named_calls.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "ui/bottom_line.hpp"
#include "ui/menus.hpp"

namespace qkit {

namespace {

using xb::Value;

/// The mark of the chosen item: a right-pointing triangle in code page 437.
constexpr char kChosenMark = '\x10';
constexpr char kUnmarked = ' ';
constexpr std::string_view kBrowserVariable = "Q_EXEHTM";
constexpr std::string_view kDefaultBrowser = "iexplore";
constexpr std::string_view kRunCommand = "RUND";
constexpr std::string_view kCommandParameter = "X_1";

}  // namespace

bool X_MESQRY(xb::TextOrEmpty question, xb::TextOrEmpty letters, Value preselected) {
  SavedBottomLine bottom;
  return Q_MESQRY(question, letters, xb::Out<Value>(&preselected));
}

std::string X_MARCPDOPT(Value items, xb::NumberOrZero chosen) {
  if (!items.is_array()) return {};
  const int wanted = static_cast<int>(*chosen);
  std::string chosen_label;
  int number = 0;
  for (const Value& item : items.items()) {
    ++number;
    if (!item.is_array()) continue;
    const CommandItem command(item.array_ptr());
    std::string label = command.label().get();
    if (label.empty()) continue;
    label[0] = number == wanted ? kChosenMark : kUnmarked;
    command.label() = label;
    if (number == wanted) chosen_label = label.substr(1);
  }
  return chosen_label;
}

bool X_WWWRUND(xb::TextOrEmpty address) {
  std::string browser = xb::os::get_environment(kBrowserVariable).value_or("");
  if (browser.empty()) browser = kDefaultBrowser;
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private(kCommandParameter, Value::array({Value(browser), Value(*address)}));
  xb::call_function("GCMD_EXEC", {Value(kRunCommand), Value(), Value::reference(std::make_shared<Value>(Value("")))});
  return true;
}

Value X_FILEMAN(xb::Args) { return Value(); }

void register_form_tools(xb::FunctionTable& table) {
  table.add<X_MESQRY>("X_MESQRY");
  table.add<X_MARCPDOPT>("X_MARCPDOPT");
  table.add<X_WWWRUND>("X_WWWRUND");
  table.add_native("X_FILEMAN", X_FILEMAN);
}

XB_MODULE(register_form_tools);

}  // namespace qkit
