#include <optional>

#include "base/quit.hpp"
#include "base/safe_text.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kAlreadyCreated = "Fereastra este deja creata !";
constexpr std::string_view kCannotActivate = "Fereastra nu poate fi activata !";
constexpr std::string_view kAlreadyActive = "Exista deja o fereastra activa !";
constexpr std::string_view kCannotDestroy = "Fereastra nu poate fi distrusa !";

constexpr std::string_view kEscHelp = "Esc        - Abandonare";
constexpr std::string_view kHelpKeyHelp = "Shift F1   - Ajutor documentatie si taste";

constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kWarningPalette = "WARNING";
constexpr std::string_view kErrorPalette = "ERROR";

/// The variable that holds the text shown while a window is deactivated.
constexpr std::string_view kWaitTextVariable = "Q_MESWAIT";
constexpr std::string_view kBoxSdVariable = "BOX_SD";
constexpr std::string_view kOn = "ON";

xb::Screen& scr() { return xb::screen(); }

/// The default palette of the H, W and E letters, when the caller asked for none.
Value default_palette(const std::string& type) {
  if (type.find(type_letter::HelpPalette) != std::string::npos) return Value(kHelpPalette);
  if (type.find(type_letter::WarningPalette) != std::string::npos) return Value(kWarningPalette);
  if (type.find(type_letter::ErrorPalette) != std::string::npos) return Value(kErrorPalette);
  return Value();
}

/// The palette number a window gets at creation.
int palette_for(const Window& w) {
  const Value& wanted = w.palette_wanted().raw();
  if (wanted.is_number()) {
    const int count = static_cast<int>(palette_state().palettes.size());
    return std::clamp(static_cast<int>(wanted.num()), 1, std::max(count, 1));
  }
  return Q_PALETTENUMBER(wanted);
}

/// The saved area: one more row and column for a shadow's place, when the screen has room.
xb::Rect saved_rect(const Window& w) {
  xb::Rect area = w.rect();
  if (w.has_type(type_letter::Shadow) && area.right <= scr().max_col() - 1) {
    ++area.bottom;
    ++area.right;
  }
  return area;
}

void draw_frame(const Window& w, std::string_view joints) {
  xb::eval_block(Value(w.frame_hook().get()), {w.value(), Value(kSingleBox), Value(joints), Value(kStandardJoints)});
}

/// The joints of a created or inactive window.
std::string_view inactive_joints() { return Q_BOXSD() ? kAlternativeJoints : kStandardJoints; }

/// The title centred on its line, underlined when the window is framed.
void draw_title(const Window& w) {
  if (!w.titled()) return;
  const xb::Rect area = w.rect();
  const int inset = w.framed() ? 1 : 0;
  const int width = area.right - area.left + 1 - 2 * inset;
  const int row = area.top + inset;
  const int col = area.left + inset;
  select_role(role_number(ColourRole::Title));
  scr().write(row, col, Q_PADC(w.title().raw(), width, {}), scr().current_colour());
  if (w.framed()) {
    select_role(role_number(ColourRole::Border));
    scr().write(row + 1, col, std::string(std::max(width, 0), kTitleLine), scr().current_colour());
  }
}

/// The client origin: the first cell inside the frame and below the title.
std::pair<int, int> client_origin(const Window& w) {
  const xb::Rect area = w.rect();
  const int inset = w.framed() ? 1 : 0;
  const int title_rows = w.titled() ? (w.framed() ? 2 : 1) : 0;
  return {area.top + inset + title_rows, area.left + inset};
}

/// Whether w has an active bottom-line button.
bool has_bottom_buttons(const Window& w) {
  const Value& zones = w.mouse_zones().raw();
  if (!zones.is_array()) return false;
  const List<MouseZone> list(zones.array_ptr());
  for (std::size_t i = 1; i <= list.size(); ++i)
    if (bottom_line_zone(list[i]) && list[i].active()) return true;
  return false;
}

/// The bottom line of an activated window: its buttons, its saved row or its hint.
void show_bottom_line(const Window& w) {
  if (Q_MPRESENT(Value()) && has_bottom_buttons(w)) {
    Q_PMESSMZONE(w.mouse_zones().raw());
    return;
  }
  const Value& line = w.bottom_line().raw();
  if (!line.is_text()) return;
  if (static_cast<int>(line.text().size()) > scr().cols()) {
    put_bottom_row(line.text());
  } else {
    Q_MESHLP(xb::OrEmpty<std::string>{line.text()}, std::nullopt);
  }
}

/// Shape 2 works in insert mode and shape 1 in overwrite mode.
void follow_cursor_shape(int shape) {
  Value& insert = xb::rt().settings.others[static_cast<int>(xb::SetNumber::Insert)];
  const bool inserting = insert.is_logical() && insert.logical();
  if (shape == static_cast<int>(xb::CursorShape::Insert) && !inserting) insert = Value(true);
  if (shape == static_cast<int>(xb::CursorShape::Normal) && inserting) insert = Value(false);
}

std::string wait_text() {
  const xb::Cell cell = xb::rt().variables.find(kWaitTextVariable);
  return cell && cell->is_text() ? cell->text() : std::string(kWaitText);
}

}  // namespace

WindowManager& window_manager() { return xb::rt().state<WindowManager>(); }

std::optional<Window> active_window() {
  const WindowManager& wm = window_manager();
  if (!wm.active) return std::nullopt;
  return wm.current;
}

Window require_active_window() {
  const std::optional<Window> w = active_window();
  if (!w) Q_END(Level::Misuse, kNoActiveWindow);
  return *w;
}

bool Q_BOXSD() {
  std::optional<bool>& alternative = window_manager().alternative_joints;
  if (!alternative) {
    const std::string value = xb::os::get_environment(kBoxSdVariable).value_or("");
    alternative = xb::ascii_upper(xb::trim_right(value)) == kOn;
  }
  return *alternative;
}

void SAVEWAREA(Window w) { w.saved_area() = Value(scr().save(saved_rect(w))); }

void RESTWAREA(Window w) {
  const Value& saved = w.saved_area().raw();
  if (saved.is_text()) scr().restore(saved_rect(w), saved.text());
}

// The standard joints are for frame hooks of kinds that draw joints of their own.
void FRAMEWINDOW(Window w, xb::TextOrEmpty box, xb::TextOrEmpty joints, xb::TextOrEmpty /*standard_joints*/) {
  const xb::Rect area = w.rect();
  const xb::Attribute colour = scr().current_colour();
  scr().box(area, *box, colour);
  constexpr std::size_t kRightJoint = 1;
  constexpr std::size_t kLeftJoint = 3;
  if (w.titled() && !w.has_type(type_letter::FullScreen) && joints->size() > kLeftJoint) {
    const int title_line = area.top + 2;
    scr().write(title_line, area.left, joints->substr(kLeftJoint, 1), colour);
    scr().write(title_line, area.right, joints->substr(kRightJoint, 1), colour);
  }
  if (Q_MEXIT(w)) scr().write(area.top, area.right - kCloseBoxOffset, kCloseBoxText, colour);
}

xb::ArrayPtr Q_NEWWINDOW(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                         Value palette, Value items, Value state, Value run) {
  Window w;
  w.type() = type.value_or("");
  w.top().raw() = std::move(top);
  w.left().raw() = std::move(left);
  w.bottom().raw() = std::move(bottom);
  w.right().raw() = std::move(right);
  w.title().raw() = std::move(title);
  w.palette_wanted().raw() = palette.is_nil() ? default_palette(w.type()) : std::move(palette);
  w.colour_role() = ColourRole::Normal;
  w.cursor_shape() = static_cast<int>(xb::CursorShape::Hidden);
  w.exit_keys() = List<Key>();
  w.function_keys() = List<Key>();
  w.items().raw() = std::move(items);
  w.caller_state().raw() = std::move(state);
  w.state() = WindowState::New;
  w.frame_hook().raw() = function_block<FRAMEWINDOW>();
  if (run.is_block()) w.run_hook().raw() = std::move(run);
  w.mouse_mark() = "";
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, kHelpKeyHelp, function_block<HLPWINDOW>()));
  return w.array();
}

void Q_CREATEWINDOW(Window w) {
  ScreenDevice device;
  if (w.state() != WindowState::New) Q_END(Level::Misuse, kAlreadyCreated);
  SavedCursor cursor;
  cursor.place_only_when_visible();
  scr().set_cursor_shape(xb::CursorShape::Hidden);

  WindowManager& wm = window_manager();
  w.parent().raw() = wm.current ? wm.current->value() : Value();
  w.last_key() = std::nullopt;
  w.stable().raw() = Value();
  w.saved_device().raw() = Value();
  w.palette_number() = palette_for(w);

  SelectedPalette palette(w.palette_number(), role_number(ColourRole::Normal));
  run_hook(w.layout_hook(), w.value());
  SAVEWAREA(w);
  const xb::Rect area = w.rect();
  if (!w.has_type(type_letter::FullScreen)) scr().fill(area, scr().current_colour());
  if (w.framed()) {
    select_role(role_number(ColourRole::Border));
    draw_frame(w, inactive_joints());
  }
  // The shadow's place is saved with the area; no shadow is drawn.
  draw_title(w);
  select_role(role_number(w.colour_role()));
  const auto [row, col] = client_origin(w);
  scr().set_pos(row, col);
  w.saved_cursor_row() = row;
  w.saved_cursor_column() = col;
  w.client_row() = row;
  w.client_column() = col;
  run_hook(w.paint_hook(), w.value());
  w.state() = WindowState::Created;
}

Value Q_ACTWINDOW(std::optional<Window> given) {
  WindowManager& wm = window_manager();
  if (!given) {
    const std::optional<Window> active = active_window();
    return active ? active->value() : Value();
  }
  Window w = *given;
  if (w.state() != WindowState::Created) Q_END(Level::Misuse, kCannotActivate);
  if (wm.active) Q_END(Level::Misuse, kAlreadyActive);
  wm.current = w;
  wm.active = true;
  w.state() = WindowState::Active;

  ScreenDevice device;
  select_palette(w.palette_number());
  select_role(role_number(w.colour_role()));
  if (w.framed() && !w.has_type(type_letter::NoActiveBorder)) {
    select_role(role_number(ColourRole::ActiveBorder));
    draw_frame(w, kStandardJoints);
    select_role(role_number(w.colour_role()));
  }
  show_bottom_line(w);
  run_hook(w.activate_hook(), w.value());

  const int shape = w.cursor_shape();
  follow_cursor_shape(shape);
  scr().set_cursor_shape(static_cast<xb::CursorShape>(shape));
  const std::optional<int> row = w.saved_cursor_row();
  const std::optional<int> col = w.saved_cursor_column();
  if (shape != static_cast<int>(xb::CursorShape::Hidden) && row && col) scr().set_pos(*row, *col);

  if (w.has_type(type_letter::WarningPalette)) {
    Q_BEEPWAR(Value());
  } else if (w.has_type(type_letter::ErrorPalette)) {
    Q_BEEPERR(Value());
  }
  // The device found at the first activation is the one to give back when the window closes.
  if (w.saved_device().raw().is_nil()) {
    w.saved_device().raw() = Value(device.found());
    device.put_back(Value(kDeviceScreen));
  }
  return Value();
}

Value Q_DEACTWINDOW(xb::OrEmpty<bool> close, xb::OrEmpty<bool> no_wait) {
  const std::optional<Window> active = active_window();
  if (!active) return Value();
  const Window& w = *active;
  ScreenDevice device;
  run_hook(w.deactivate_hook(), w.value());
  w.colour_role() = static_cast<ColourRole>(palette_state().role);
  w.cursor_shape() = static_cast<int>(scr().cursor_shape());
  w.saved_cursor_row() = scr().row();
  w.saved_cursor_column() = scr().col();
  if (w.framed() && !w.has_type(type_letter::NoActiveBorder)) {
    select_role(role_number(ColourRole::Border));
    draw_frame(w, inactive_joints());
  }
  w.bottom_line().raw() = Value(bottom_row_cells());
  if (!*no_wait) Q_MESHLP(xb::OrEmpty<std::string>{wait_text()}, std::nullopt);

  WindowManager& wm = window_manager();
  w.state() = WindowState::Created;
  wm.active = false;
  if (*close) {
    device.put_back(w.saved_device().raw());
    w.saved_device().raw() = Value();
    wm.current = w.parent_window();
  }
  scr().set_cursor_shape(xb::CursorShape::Hidden);
  return w.value();
}

void Q_DESTROYWINDOW(std::optional<Window> given) {
  ScreenDevice device;
  const std::optional<Window> target = given ? given : window_manager().current;
  if (!target || target->state() != WindowState::Created) Q_END(Level::Misuse, kCannotDestroy);
  const Window& w = *target;
  w.state() = WindowState::New;
  run_hook(w.destroy_hook(), w.value());
  RESTWAREA(w);
  w.saved_cursor_row() = std::nullopt;
  w.saved_cursor_column() = std::nullopt;
  w.bottom_line().raw() = Value();
  w.saved_area().raw() = Value();
  w.saved_device().raw() = Value();
}

Value Q_RUNWINDOW() {
  const Window w = require_active_window();
  return run_hook(w.run_hook(), w.value());
}

Value HLPWINDOW() {
  const Value pages = Value::array({Q_HLPEXITKEYS(std::nullopt), Q_HLPFUNCKEYS(std::nullopt)});
  return xb::call_function("Q_PMESSAGES", {pages});
}

void register_window_life(xb::FunctionTable& table) {
  table.add<Q_NEWWINDOW>("Q_NEWWINDOW");
  table.add<Q_CREATEWINDOW>("Q_CREATEWINDOW");
  table.add<Q_ACTWINDOW>("Q_ACTWINDOW");
  table.add<Q_DEACTWINDOW>("Q_DEACTWINDOW");
  table.add<Q_DESTROYWINDOW>("Q_DESTROYWINDOW");
  table.add<Q_RUNWINDOW>("Q_RUNWINDOW");
  table.add<Q_BOXSD>("Q_BOXSD");
  table.add<FRAMEWINDOW>("FRAMEWINDOW");
  table.add<SAVEWAREA>("SAVEWAREA");
  table.add<RESTWAREA>("RESTWAREA");
  table.add<HLPWINDOW>("HLPWINDOW");
}

XB_MODULE(register_window_life);

}  // namespace qkit
