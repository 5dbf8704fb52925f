#include "viewers/view_file.hpp"

#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "script/script_interpreter.hpp"
#include "ui/keys.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"
#include "viewers/line_reader.hpp"
#include "viewers/text_view.hpp"

namespace qkit {

namespace {

using xb::call_function;

constexpr int kTabSize = 4;
constexpr int kWidestLine = 1024;
constexpr std::string_view kViewMode = "V";
constexpr std::string_view kPalette = "FILE";
constexpr std::string_view kEnterHelp = "Enter      - Terminare";
constexpr std::string_view kAltVHelp = "Alt V      - Vizualizare";
constexpr std::string_view kScriptAlias = "gcmd";
constexpr std::string_view kScriptCode = "RUND  ";
constexpr std::string_view kFileVariable = "X_1";
constexpr std::string_view kDbfExtension = ".DBF";
/// The item that names the viewed file, as the viewers write it.
const std::string kFileItem = "file:";

/// Whether the mode letters ask for the view script.
bool offers_script(const std::string& mode) { return mode.find_first_of("PLV") != std::string::npos; }

std::string field_text(std::string_view field) {
  const Value position = call_function("FIELDPOS", {Value(field)});
  const Value value = call_function("FIELDGET", {position});
  return value.is_text() ? value.text() : std::string();
}

bool field_true(std::string_view field) {
  const Value value = call_function("FIELDGET", {call_function("FIELDPOS", {Value(field)})});
  return value.is_logical() && value.logical();
}

/// Whether the current record of gcmd is the view script of this application.
bool is_view_script() {
  if (field_text("COD").substr(0, kScriptCode.size()) != kScriptCode || !field_true("DESCH")) return false;
  const std::string applications = field_text("APLIC");
  if (applications.find_first_not_of(' ') == std::string::npos) return true;
  const xb::Cell code = xb::rt().variables.find("Q_APPLCODE");
  return code && code->is_text() && !code->text().empty() && applications.find(code->text()) != std::string::npos;
}

/// The CMD of the first view-script record from the top of the open gcmd table.
std::string located_script() {
  call_function("DBGOTOP");
  while (!call_function("EOF").logical()) {
    if (is_view_script()) return field_text("CMD");
    call_function("DBSKIP", {Value(1)});
  }
  return {};
}

/// Alt-V: a function key's action is handed the asking procedure, not a window, and the
/// viewer is the active window while its keys act.
void run_view_script() { VIEW_TXT(require_active_window()); }

}  // namespace

std::string XRUND() {
  const Value area = call_function("SELECT");
  const std::optional<int> number = descriptor_number(kScriptAlias);
  std::string script;
  const DescriptorTable descriptors;
  if (number && descriptors.contains(*number)) {
    const std::string table = descriptors[*number].file_name().get() + std::string(kDbfExtension);
    if (Q_FILEEX(xb::TextOrEmpty{table})) {
      const Value state = Value::array();
      if (Q_USEALIAS(Value(kScriptAlias), state, xb::TextOrEmpty{}, std::nullopt)) {
        script = located_script();
        Q_CLOSEALIAS(Value(kScriptAlias), state);
      }
    }
  }
  call_function("DBSELECTAREA", {area});
  return script;
}

bool VIEW_TXT(Window w) {
  // X_1 is private to this run of the script and gone once the viewer has it back.
  const xb::PrivateFrame frame(xb::rt().variables);
  const xb::Cell file = xb::rt().variables.declare_private(kFileVariable);
  const std::string script = XRUND();
  *file = Value(file_of_item(w.items()).value_or(""));
  PRG_EXEC(xb::TextOrEmpty{script}, xb::Out<std::string>(nullptr));
  return true;
}

bool Q_VIEWFILE(xb::TextOrEmpty name, Value title, xb::Opt<int> maximum_width, xb::Opt<int> page_length,
                xb::TextOrEmpty mode) {
  xb::Screen& screen = xb::screen();
  const int width =
      maximum_width && *maximum_width >= 1 && *maximum_width <= kWidestLine ? *maximum_width : kWidestLine;
  const Value options = Value::array({Value(kViewMode), Value(kTabSize), Value(false), Value(false),
                                      page_length ? Value(*page_length) : Value(), Value(width)});
  Window w(Q_NEWTEXTWINDOW(xb::TextOrEmpty{"O"}, Value(1), Value(0), Value(screen.max_row() - 1),
                           Value(screen.max_col()), std::move(title), Value(kPalette), Value(kFileItem + *name),
                           options));
  Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, returns(true)));
  if (offers_script(*mode) && !XRUND().empty())
    Q_SETFUNCKEY(w, new_key(key::AltV, kAltVHelp, action_block(run_view_script)));
  const Value result = Q_POPUPWINDOW(w, std::nullopt);
  return result.is_logical() && result.logical();
}

void register_view_file(xb::FunctionTable& table) {
  table.add<Q_VIEWFILE>("Q_VIEWFILE");
  table.add<XRUND>("XRUND");
  table.add<VIEW_TXT>("VIEW_TXT");
}

XB_MODULE(register_view_file);

}  // namespace qkit
