#include "tools/import_dialog.hpp"

#include <memory>
#include <optional>
#include <string>

#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "base/text_files.hpp"
#include "browse/file_picker.hpp"
#include "browse/pick_answers.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

/// The width of the name kept between calls.
constexpr std::size_t kNameWidth = 80;
constexpr std::string_view kImportTitle = "IMPORT ";
constexpr std::string_view kFromFile = "DIN FISIER EXTERN";
constexpr std::string_view kDefaultTitle = "IMPORT DIN FISIER EXTERN";
constexpr std::string_view kDialogType = "O";
constexpr std::string_view kPalette = "*";
/// The dialog stands this many rows above and below the middle row, this far from the sides.
constexpr int kHalfHeight = 3;
constexpr int kSideColumns = 3;
constexpr std::string_view kLabel = "Cale si nume fisier:";
constexpr int kFieldRow = 1;
constexpr int kLabelColumn = 2;
constexpr int kFieldColumn = 23;
constexpr std::string_view kFieldName = "x_nume";
/// The field scrolls in the screen's width less this many columns.
constexpr int kFieldMargin = 32;
constexpr std::string_view kPicture = "@KS";
constexpr std::string_view kMissingFile = "Fisier INEXISTENT !";
constexpr std::string_view kFileKind = "F";
constexpr std::string_view kEnterHelp = "Enter      - Terminare";
constexpr std::string_view kWait = "Asteptati !";
constexpr std::string_view kWildcards = "*?";
/// A network path of depth 0 names only the server; of depth 1, its shares.
constexpr int kServerOnly = 0;
constexpr int kShares = 1;

/// The name typed in the dialog last, kept between calls.
struct ImportState {
  std::string last_name = std::string(kNameWidth, ' ');
};

std::string& last_name() { return xb::rt().state<ImportState>().last_name; }

std::string fitted_name(std::string name) {
  name.resize(kNameWidth, ' ');
  return name;
}

std::string trimmed(const std::string& text) { return std::string(xb::trim(text)); }

Value name_block() {
  return xb::make_block([](xb::Args args) {
    if (!args.empty() && args[0].deref().is_text()) last_name() = args[0].deref().text();
    return Value(last_name());
  });
}

Value valid_block() {
  return xb::make_block([](xb::Args) {
    return Value(Q_VALID(Q_FDEXIST(Value(trimmed(last_name()))) == kFileKind, {std::string(kMissingFile)}));
  });
}

Value f1_block() {
  return xb::make_block([](xb::Args) { return Value(X_GPATHHELP({last_name()})); });
}

Value name_field() {
  xb::Screen& screen = xb::screen();
  const std::string picture = std::string(kPicture) + std::to_string(screen.max_col() - kFieldMargin);
  auto field =
      std::make_shared<xb::InputField>(kFieldRow, kFieldColumn, name_block(), std::string(kFieldName), picture, "");
  field->set_post_block(valid_block());
  field->cargo() = new_get_cargo(standard_hint(kHintEsc), f1_block());
  return Value(xb::ObjectPtr(field));
}

Value label() { return new_say_item(kFieldRow, kLabelColumn, constant_block(Value(kLabel))); }

/// Whether the path is a network path of the depth.
bool network_path_of_depth(const std::string& path, int wanted) {
  if (!Q_RESOURCE(Value(path))) return false;
  Value depth;
  Q_PATHVALID(Value(path), xb::Out<int>(&depth), {});
  return depth.is_number() && static_cast<int>(depth.num()) == wanted;
}

}  // namespace

bool X_READIMPFILE(xb::Out<Value> target, xb::TextOrEmpty what, Value default_name, xb::OrEmpty<bool> name_only) {
  return X_READEXTFILE(target, {std::string(kImportTitle) + *what + std::string(kFromFile)}, std::move(default_name),
                       name_only);
}

bool X_READEXTFILE(xb::Out<Value> target, xb::TextOrEmpty title, Value default_name, xb::OrEmpty<bool> name_only) {
  if (default_name.is_text()) last_name() = fitted_name(default_name.text());
  const std::string shown_title = title->empty() ? std::string(kDefaultTitle) : *title;
  xb::Screen& screen = xb::screen();
  const int middle = screen.max_row() / 2;
  Window dialog(Q_NEWGETWINDOW(std::string(kDialogType), Value(middle - kHalfHeight), Value(kSideColumns),
                               Value(middle + kHalfHeight), Value(screen.max_col() - kSideColumns), Value(shown_title),
                               Value(kPalette), Value::array({label(), name_field()}), Value::array({Value(1)})));
  auto answer = std::make_shared<std::optional<Value>>();
  const bool whole_text = !*name_only;
  Q_SETEXITKEY(dialog, new_key(key::Enter, kEnterHelp, xb::make_block([answer, whole_text](xb::Args) {
                                 const std::string name = trimmed(last_name());
                                 *answer = whole_text ? Value(Q_MEMOREAD({name})) : Value(name);
                                 return Value(true);
                               })));
  const Value result = Q_POPUPWINDOW(dialog, std::nullopt);
  const bool accepted = result.is_logical() && result.logical();
  if (accepted && *answer) target = answer->value();
  return accepted;
}

bool X_GPATHHELP(xb::TextOrEmpty given) {
  SavedBottomLine bottom;
  std::string path = trimmed(*given);
  if (network_path_of_depth(path, kServerOnly)) {
    Q_BEEPKEY(Value());
    return true;
  }
  Q_MESHLP({std::string(kWait)}, std::nullopt);
  if (!network_path_of_depth(path, kShares) && xb::call_function("FILE", {Value(path)}).logical()) {
    const std::string name = Q_FILENAME(Value(path));
    if (name.find_first_of(kWildcards) == std::string::npos) path.erase(path.size() - name.size());
  }
  const Value state = Value::array({Value(1), Value(1), Value(), Value(path)});
  const Window picker(Q_NEWFILEMAN({std::string(kDialogType)}, Value(), Value(), Value(), Value(), Value(),
                                   Value(kPalette), Value(), state));
  const Value chosen = Q_POPUPWINDOW(picker, std::nullopt);
  const PickerCallerState caller(state.array_ptr());
  path = chosen.is_logical() && chosen.logical() && caller.chosen().raw().is_text() ? caller.chosen().get() : "";
  if (!path.empty()) type_answer(path, false);
  return true;
}

void register_import_dialog(xb::FunctionTable& table) {
  table.add<X_READIMPFILE>("X_READIMPFILE");
  table.add<X_READEXTFILE>("X_READEXTFILE");
  table.add<X_GPATHHELP>("X_GPATHHELP");
}

XB_MODULE(register_import_dialog);

}  // namespace qkit
