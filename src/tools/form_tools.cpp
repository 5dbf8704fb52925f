/*
 * Gives forms, viewers and menus a set of functions that the function table makes callable by
 * name. The two form walks, one revalidating fields and one redisplaying them, run blocks held by
 * the fields, and each keeps a flag in the runtime's state against being started again from such a
 * block. The deletion and browser functions pass data to what they call through private variables,
 * declared under a frame before the call. Several functions return true whatever happened, so
 * their result says nothing about success.
 */
#include "tools/form_tools.hpp"

#include <memory>

#include "base/named_calls.hpp"
#include "base/retries.hpp"
#include "base/running_flag.hpp"
#include "browse/file_window.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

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
constexpr std::string_view kMemoMode = "D";
constexpr std::string_view kMemoDone = "N";
constexpr std::string_view kOperationCode = "X_OPER";
constexpr std::string_view kDeleteOperation = "D";
constexpr std::string_view kFileWindowVariable = "X_WFILE";
constexpr std::string_view kDeleteQuestion = "Stergeti toate inregistrarile selectate ? [D/N] : ";
constexpr std::string_view kAnswers = "DN";
constexpr std::string_view kYes = "D";
constexpr std::string_view kNo = "N";

/// The re-entrancy guards of X_REVALID and X_REFRESH.
struct RevalidState {
  bool running = false;
};
// Kept apart from RevalidState so that a post block run by X_REVALID can still ask for a
// redisplay.
struct RefreshState {
  bool running = false;
};

// NIL, numbers and texts count as false, so a post block must return a logical true for its field
// to pass.
bool holds_true(const Value& v) { return v.is_logical() && v.logical(); }

/// The bottom-line buttons of a viewer: the pairs given, the paging set, or the short set.
Value viewer_buttons(const Value& given) {
  const auto pair = [](std::string_view id, std::string_view caption) {
    return Value::array({Value(id), Value(caption)});
  };
  if (given.is_array()) return given;
  if (given.is_logical() && given.logical())
    return Value::array({pair(zone_id::FunctionKeys, "Fx"), pair(zone_id::PageUp, "<"), pair(zone_id::PageDown, ">"),
                         pair(zone_id::Escape, "Esc")});
  return Value::array({pair(zone_id::FunctionKeys, "Fx"), pair(zone_id::Escape, "Esc")});
}

/// Whether a left press falls inside the window, which may then be dragged.
bool drags(const Window& w, int code) {
  // Where Q_INMULTIWINDOWL holds, the press is not a drag and X_READVWK hands it to its caller
  // like any other key.
  return code == key::LeftDown && mouse_inside(w.rect()) && !Q_INMULTIWINDOWL(Value(w.array()));
}

/// Deletes the records the window shows, one after the other, until none is left or Esc.
void delete_shown(Window w) {
  FileWindow fw(w);
  // Row count and area are read afresh on each turn, because the stabilising at the end of the
  // turn may have changed both.
  while (fw.caller().row().get() > 0) {
    xb::DbfArea* area = fw.area();
    // Where deleted records are shown, the window stays on the one just deleted.
    if (!area || area->deleted()) break;
    area->delete_record();
    xb::call_function("DBCOMMITALL");
    // Esc is looked at after the commit, so leaving early keeps the deletions already made.
    if (Q_INKEY(std::nullopt, std::nullopt) == key::Esc) break;
    // The mark must be cleared before QF_STABILIZE, since the window's rows changed with the
    // deletion.
    w.stable().raw() = Value(false);
    QF_STABILIZE(w, Value());
  }
}

/// A field gets the value of its compute block, when it has one, and is shown again.
void refresh_field(xb::InputField& field) {
  const Value compute = cargo_of(field).compute().raw();
  // The value is put before the display, otherwise the field would show its old content. A field
  // without a block keeps its value.
  if (compute.is_block()) field.var_put(xb::eval_block(compute));
  field.display();
}

}  // namespace

bool X_REVALID(Value fields) {
  bool& running = xb::rt().state<RevalidState>().running;
  if (running || !fields.is_array()) return true;
  const RunningFlag guard(running);
  ReadState& read = read_state();
  const Value active = read.active;
  for (const Value& item : fields.items()) {
    const xb::InputFieldPtr field = xb::input_field_of(item);
    // Items that are not fields, and fields without a post block, keep their status.
    if (!field || !field->post_block().is_block()) continue;
    const GetStatus status = cargo_of(*field).status();
    if (status == GetStatus::ToFill || status == GetStatus::Disabled) continue;
    // The post block runs with its own field as the active one; the field active before is put
    // back after the walk.
    read.active = item;
    const bool valid = holds_true(xb::eval_block(field->post_block()));
    // A failed field does not stop the walk: the rest are still tested, and the outcome is found
    // in the statuses, not in the return value.
    Q_SETGETSTATUS(item, static_cast<int>(valid ? GetStatus::Valid : GetStatus::Invalid), {false}, {false});
  }
  read.active = active;
  return true;
}

bool X_REFRESH(Value form) {
  bool& running = xb::rt().state<RefreshState>().running;
  if (running || !form.is_array()) return true;
  const RunningFlag guard(running);
  const std::optional<Window> w = active_window();
  for (const Value& item : form.items()) {
    if (is_say_item(item)) {
      // SAY items need a window to be painted in; fields are refreshed even when none is active.
      if (w) paint_say_item(*w, SayItem(item.array_ptr()));
    } else if (const xb::InputFieldPtr field = xb::input_field_of(item)) {
      refresh_field(*field);
    }
  }
  return true;
}

bool X_RUNMEMOINGET(Value memo_window, xb::Out<Value> mode, Value field) {
  // The field is marked valid in every mode, also when no memo window is run.
  Q_SETGETSTATUS(field, static_cast<int>(GetStatus::Valid), {false}, {false});
  const Value given = mode.given();
  if (!given.is_text() || given.text() != kMemoMode) return true;
  Q_EXECWINDOW(Window(memo_window.array_ptr()));
  // Changing the caller's mode from "D" to "N" keeps a second call with the same variable from
  // running the window again.
  mode = Value(kMemoDone);
  Q_SETNEXTGET(field);
  return true;
}

bool X_SELDELETE() {
  const xb::PrivateFrame frame(xb::rt().variables);
  // Declared before the access test, so that the functions called from here on can find the
  // operation code.
  xb::rt().variables.declare_private(kOperationCode, Value(kDeleteOperation));
  if (!holds_true(xb::call_function("X_ACCESTEST", {Value(kDeleteOperation)}))) return true;
  // The answer starts as "N", so deletion needs a deliberate "D" as well as an accepted question.
  Value answer(kNo);
  bool accepted = false;
  {
    // The inner scope ends the saved bottom line before any record is deleted and the window is
    // stabilised.
    SavedBottomLine bottom;
    accepted = Q_MESQRY({std::string(kDeleteQuestion)}, {std::string(kAnswers)}, xb::Out<Value>(&answer));
  }
  const xb::Cell window = xb::rt().variables.find(kFileWindowVariable);
  if (!window || !window->is_array()) return true;
  const Window w(window->array_ptr());
  const xb::SelectedArea selected(FileWindow(w).area_number());
  // The tests run left to right: the file lock is requested only after a "D", and nothing is
  // deleted when it is refused.
  if (accepted && answer.is_text() && answer.text() == kYes && Q_FILLOCK(std::nullopt)) delete_shown(w);
  Q_UNLOCK();
  return true;
}

int X_READVWK(Window w, Value buttons) {
  // The zones are rebuilt from an empty list, so none from an earlier viewer remain clickable.
  w.mouse_zones().raw() = Value::array();
  Q_BLD24MZONES(w.mouse_zones().raw().array_ptr(), viewer_buttons(buttons).array_ptr());
  Q_PMESSMZONE(w.mouse_zones().raw());
  while (true) {
    const int code = Q_INKEY(0.0, std::nullopt);
    if (code == key::MouseMove) {
      Q_PMESSMZONE(w.mouse_zones().raw());
      continue;
    }
    // The buttons are tested before dragging, so a press on Fx never starts a move. Clicks on
    // other zones are not handled here; their code goes on to the tests below.
    if (clicked_zone(w, code) == Clicked::FxButton) {
      Q_FX(w);
      continue;
    }
    if (drags(w, code)) {
      Q_MOVEWINDOW(w, function_block<GET_MOVE_RC>().block_ptr());
      continue;
    }
    return code;
  }
}

bool X_MESQRY(xb::TextOrEmpty question, xb::TextOrEmpty letters, Value preselected) {
  SavedBottomLine bottom;
  // The letter is written to the local parameter, so the caller learns only whether the question
  // was accepted.
  return Q_MESQRY(question, letters, xb::Out<Value>(&preselected));
}

std::string X_MARCPDOPT(Value items, xb::NumberOrZero chosen) {
  if (!items.is_array()) return {};
  const int wanted = static_cast<int>(*chosen);
  std::string chosen_label;
  int number = 0;
  for (const Value& item : items.items()) {
    // Counted before the skips below, so `chosen` is a place in the whole list, including entries
    // that are not commands or have no label.
    ++number;
    if (!item.is_array()) continue;
    const CommandItem command(item.array_ptr());
    std::string label = command.label().get();
    if (label.empty()) continue;
    // The first character is overwritten, so labels must keep it free for the mark. With " Open"
    // and " Save" and chosen 2, the second gets the triangle, the first a blank, and "Save" is
    // returned. Chosen 0 clears the marks and returns an empty text.
    label[0] = number == wanted ? kChosenMark : kUnmarked;
    command.label() = label;
    if (number == wanted) chosen_label = label.substr(1);
  }
  return chosen_label;
}

bool X_WWWRUND(xb::TextOrEmpty address) {
  std::string browser = xb::os::get_environment(kBrowserVariable).value_or("");
  // A variable that is set but empty is treated like an unset one.
  if (browser.empty()) browser = kDefaultBrowser;
  const xb::PrivateFrame frame(xb::rt().variables);
  // The command finds browser and address in this private list, in that order, so it must be
  // declared before GCMD_EXEC runs.
  xb::rt().variables.declare_private(kCommandParameter, Value::array({Value(browser), Value(*address)}));
  xb::call_function("GCMD_EXEC", {Value(kRunCommand), Value(), Value::reference(std::make_shared<Value>(Value("")))});
  return true;
}

// Accepts any arguments and gives NIL; taking the raw argument list, it is registered with
// add_native.
Value X_FILEMAN(xb::Args) { return Value(); }

void register_form_tools(xb::FunctionTable& table) {
  table.add<X_REVALID>("X_REVALID");
  table.add<X_REFRESH>("X_REFRESH");
  table.add<X_RUNMEMOINGET>("X_RUNMEMOINGET");
  table.add<X_SELDELETE>("X_SELDELETE");
  table.add<X_READVWK>("X_READVWK");
  table.add<X_MESQRY>("X_MESQRY");
  table.add<X_MARCPDOPT>("X_MARCPDOPT");
  table.add<X_WWWRUND>("X_WWWRUND");
  table.add_native("X_FILEMAN", X_FILEMAN);
}

XB_MODULE(register_form_tools);

}  // namespace qkit
