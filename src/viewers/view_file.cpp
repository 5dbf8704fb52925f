#include "viewers/view_file.hpp"

#include <array>
#include <vector>

#include "base/applications.hpp"
#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "script/script_interpreter.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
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
constexpr std::string_view kAltLHelp = "Alt L      - Listare";
constexpr std::string_view kF10Help = "F10        - Operatii";
constexpr std::string_view kChooseHelp = "Enter      - Executare operatie";
constexpr std::string_view kScriptItem = "Vizualizare  Alt V";
constexpr std::string_view kPrintItem = "Listare      Alt L";
constexpr std::string_view kMenuTitle = "Operatii";
constexpr std::string_view kMenuPalette = "*";
constexpr std::string_view kMenuType = "O";
constexpr int kMenuRow = 4;
/// The operations menu stands this many columns left of the screen's right edge.
constexpr int kMenuOffset = 22;
/// The tables that printing needs: printer types, paper types and the list catalogue.
constexpr std::array<std::string_view, 3> kPrintTables = {"prts", "paps", "lst"};
// The viewer's print job: the list code "LISTA_" and the station, the company as page
// title, two rows more than the viewer's page, margins on odd and even pages.
constexpr std::string_view kListCodePrefix = "LISTA_";
constexpr int kPageLengthExtra = 2;
constexpr int kMarginOdd = 10;
constexpr int kMarginEven = 0;
/// The total width of a print object (its slot 16), which a free text sets itself.
constexpr std::size_t kJobWidthSlot = 16;
constexpr std::string_view kHandleSource = "handle:";
/// The item that names the viewed file, as the viewers write it.
const std::string kFileItem = "file:";

/// Whether the mode letters ask for the view script.
bool offers_script(const std::string& mode) { return mode.find_first_of("PLV") != std::string::npos; }

/// Whether the mode letters ask for printing.
bool offers_printing(const std::string& mode) { return mode.find_first_of("PL") != std::string::npos; }

std::string field_text(std::string_view field) {
  const Value position = call_function("FIELDPOS", {Value(field)});
  const Value value = call_function("FIELDGET", {position});
  return value.text_or_empty();
}

bool field_true(std::string_view field) {
  const Value value = call_function("FIELDGET", {call_function("FIELDPOS", {Value(field)})});
  return value.is_logical() && value.logical();
}

/// Whether the current record of gcmd is the view script of this application.
bool is_view_script() {
  if (field_text("COD").substr(0, kScriptCode.size()) != kScriptCode || !field_true("DESCH")) return false;
  return offered_to_running_application(field_text("APLIC"));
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

void run_printing() { PR_TXT(require_active_window()); }

/// Whether the catalogue names the tables of printing and each is on the disk.
bool printing_possible() {
  const DescriptorTable descriptors;
  for (std::string_view alias : kPrintTables) {
    const std::optional<int> number = descriptor_number(alias);
    if (!number || !descriptors.contains(*number)) return false;
    if (!Q_FILEEX(xb::TextOrEmpty{descriptors[*number].file_name().get() + std::string(kDbfExtension)})) return false;
  }
  return true;
}

std::string station_id() {
  const Value id = call_function("Q_STATID");
  return id.text_or_empty();
}

Value company_name() {
  const Value name = call_function("X_SOCDATA");
  return name.is_text() ? name : Value(std::string());
}

/// The viewer's title without the blanks its frame added.
Value title_of(const Window& w) {
  const Value& title = w.title().raw();
  return title.is_text() ? Value(std::string(xb::trim(title.text()))) : title;
}

Value menu_item(std::string_view label, Value action, Value shortcut) {
  return Value(Q_NEWPCMD(Value(label), std::move(action), Value(), std::move(shortcut)));
}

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
  const bool script = offers_script(*mode) && !XRUND().empty();
  if (script) Q_SETFUNCKEY(w, new_key(key::AltV, kAltVHelp, action_block(run_view_script)));
  const bool printing = offers_printing(*mode) && printing_possible();
  if (printing) Q_SETFUNCKEY(w, new_key(key::AltL, kAltLHelp, action_block(run_printing)));
  if (printing || script)
    Q_SETFUNCKEY(w, new_key(key::F10, kF10Help, xb::make_block([printing, script](xb::Args) {
                              return Value(PR_TXT_PD(require_active_window(), printing, script));
                            })));
  const Value result = Q_POPUPWINDOW(w, std::nullopt);
  return result.is_logical() && result.logical();
}

bool PR_TXT(Window w) {
  const TextViewOptions options(w.caller_state().raw().array_ptr());
  const TextViewState state(w.kind_data().raw().array_ptr());
  const int page_length = options.page_length().get().value_or(0);
  const Value job = call_function(
      "Q_NEWPRINT", {Value(), Value(std::string(kListCodePrefix) + station_id()), title_of(w),
                     Value::array({company_name()}), Value(), Value(), Value(), Value(),
                     Value(page_length + kPageLengthExtra), Value(), Value(), Value(kMarginOdd), Value(kMarginEven)});
  if (!job.is_array()) return true;
  job.array_ptr()->items[kJobWidthSlot - 1] = Value(options.maximum_width().get().value_or(kWidestLine));
  // The viewer's own handle: the file is printed from its first line and the viewer's
  // position comes back afterwards.
  const Value source(std::string(kHandleSource) + std::to_string(state.handle().get().value_or(0)));
  const Value tab_size(state.view_tab_size().get());
  const Value body = xb::make_block([job, source, tab_size](xb::Args) {
    return call_function("Q_PRINTTEXT", {job, source, tab_size});
  });
  call_function("X_LIST", {job, Value(), body, Value()});
  return true;
}

bool PR_TXT_PD(Window w, bool printing, bool script) {
  constexpr std::size_t kMostItems = 2;
  std::vector<Value> items;
  std::vector<void (*)(Window)> actions;
  items.reserve(kMostItems);
  actions.reserve(kMostItems);
  if (script && file_of_item(w.items())) {
    items.push_back(menu_item(kScriptItem, action_block(run_view_script), Value()));
    actions.push_back([](Window viewer) { VIEW_TXT(viewer); });
  }
  if (printing) {
    items.push_back(menu_item(kPrintItem, action_block(run_printing), Value(key::AltL)));
    actions.push_back([](Window viewer) { PR_TXT(viewer); });
  }
  if (items.empty()) return true;
  const Value state = Value::array({Value(1)});
  const Value menu = call_function(
      "Q_NEWPULLDOWN", {Value(kMenuType), Value(kMenuRow), Value(xb::screen().max_col() - kMenuOffset), Value(),
                        Value(), Value(kMenuTitle), Value(kMenuPalette), Value::array(std::move(items)), state});
  const std::optional<Window> pulldown = window_of(menu);
  if (!pulldown) return true;
  Q_SETEXITKEY(*pulldown, new_key(key::Enter, kChooseHelp, returns(true)));
  const Value chosen = Q_POPUPWINDOW(*pulldown, std::nullopt);
  const Value current = state.items().empty() ? Value() : state.items().front();
  if (!chosen.is_logical() || !chosen.logical() || !current.is_number()) return true;
  const auto number = static_cast<std::size_t>(current.num());
  if (number >= 1 && number <= actions.size()) actions[number - 1](w);
  return true;
}

void register_view_file(xb::FunctionTable& table) {
  table.add<Q_VIEWFILE>("Q_VIEWFILE");
  table.add<XRUND>("XRUND");
  table.add<VIEW_TXT>("VIEW_TXT");
  table.add<PR_TXT>("PR_TXT");
  table.add<PR_TXT_PD>("PR_TXT_PD");
}

XB_MODULE(register_view_file);

}  // namespace qkit
