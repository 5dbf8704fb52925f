/*
 * Puts the MEMOEDIT text editor inside a window. Q_NEWMEMO builds the window and hangs the hooks
 * on it: the layout hook settles defaults and clears the state, the paint hook draws the text and
 * builds the mouse zones, and the run hook opens the editor that the mode letter asks for. While
 * it runs, MEMOEDIT calls back Q_MEMOF_E or Q_MEMOF_V by name; they turn clicks into keys put back
 * in the keyboard buffer and answer with codes the editor obeys. Hooks and handlers share a
 * MemoState record and a MemoOptions array, both held by the window, so layout must come before
 * paint and run.
 */
#include "viewers/memo_window.hpp"

#include <algorithm>
#include <vector>

#include "base/idle.hpp"
#include "base/text_conversion.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_primitives.hpp"
#include "ui/window_manager.hpp"
#include "viewers/box_drawing.hpp"
#include "viewers/memo_editor.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr int kDefaultTab = 4;
constexpr int kDefaultPageLength = 66;
constexpr char kNul = '\0';
// 0x17 is 23, the code that Alt-Z types in kAttributeKeys; the two must stay equal, since
// stored_nul turns just this character back into NUL.
constexpr char kNulShown = '\x17';
constexpr std::string_view kKeepHelpTopic = "K";
constexpr std::string_view kHelpTopic = "wmemo";
// One code serves both ways: start_editing and switch_drawing put it into the buffer, and
// window_key matches it to flip the word wrap option.
constexpr int kCtrlP = 528;
/// Keys up to this code that reach the edit handler in modes 1 and 2 are ignored.
constexpr int kLastTypedKey = 256;

// The Alt keys of the text attribute codes and the codes they type.
struct AttributeKey {
  int key;
  // window_key returns this to the editor as the handler's answer.
  int code;
};
constexpr AttributeKey kAttributeKeys[] = {
    {304, 15},  // Alt-B bold
    {274, 27},  // Alt-E printer escape
    {300, 23},  // Alt-Z NUL, shown as chr(23)
    {279, 14},  // Alt-I italic
    {287, 17},  // Alt-S underline
    {289, 21},  // Alt-F font
};

// The status on the title row: where each part stands left of the right edge.
constexpr int kIndicatorOffset = 5;
// The offsets count from the right edge in view mode and from the wrap indicator otherwise. Each
// part is 4 letters and 3 digits wide, so steps of 8 leave one blank column between parts.
constexpr int kColumnOffset = 8;
constexpr int kLineOffset = 16;
constexpr int kPageOffset = 24;
constexpr int kStatusNumberWidth = 3;
constexpr std::string_view kWrapOn = "Glis";
constexpr std::string_view kWrapOff = "    ";
constexpr std::string_view kSingleLines = "\xC4\xC4\xC4\xC4";
constexpr std::string_view kDoubleLines = "\xCD\xCD\xCD\xCD";
/// The widths from which the bottom row has room for more buttons.
constexpr int kEditArrowsWidth = 95;
constexpr int kEditEscWidth = 85;
constexpr int kViewArrowsWidth = 88;

xb::Screen& scr() { return xb::screen(); }

// The swap is made on every text handed to MEMOEDIT, so chr(23) is reserved: after an edit,
// stored_nul reads it as NUL wherever it stands.
std::string shown_nul(std::string text) {
  std::replace(text.begin(), text.end(), kNul, kNulShown);
  return text;
}

std::string stored_nul(std::string text) {
  std::replace(text.begin(), text.end(), kNulShown, kNul);
  return text;
}

// The letters form a set, not a sequence: "AE" and "EA" ask the same question.
bool in_mode(const Window& w, std::string_view letters) {
  return letters.find(memo_options(w).mode_letter()) != std::string_view::npos;
}

// The memo's text is the first of the window's items; a missing array, an empty one or a first
// item that is not text all read as the empty string.
std::string text_of(const Window& w) {
  const Value& items = w.items().raw();
  if (!items.is_array() || items.items().empty() || !items.items()[0].is_text()) return {};
  return items.items()[0].text();
}

// Creates the array and its first place when they are missing, and leaves any further items alone.
void set_text(Window& w, std::string text) {
  Value& items = w.items().raw();
  if (!items.is_array()) items = Value::array();
  if (items.items().empty()) items.items().emplace_back();
  items.items()[0] = Value(std::move(text));
}

/// The text area: the client origin to the frame.
xb::Rect text_area(const Window& w) {
  const xb::Rect r = w.rect();
  const int inset = w.framed() ? 1 : 0;
  return {w.client_row(), w.client_column(), r.bottom - inset, r.right - inset};
}

bool is_arrow(int k) { return k == key::Down || k == key::Up || k == key::Left || k == key::Right; }

Value action_value(const Key& k) { return xb::eval_block(k.action().raw(), {}); }

std::optional<Key> exit_key(const Window& w, int code) {
  Value found;
  if (!Q_ISEXITKEY(w, code, xb::Out<Value>(&found)) || !found.is_array()) return std::nullopt;
  return Key(found.array_ptr());
}

// The window's own function keys are asked first, so they win over a global key with the same
// code.
std::optional<Key> acting_key(const Window& w, int code) {
  Value found;
  if (Q_ISFUNCKEY(w, code, xb::Out<Value>(&found)) && found.is_array()) return Key(found.array_ptr());
  if (Q_ISGLOBALKEY(code, xb::Out<Value>(&found)) && found.is_array()) return Key(found.array_ptr());
  return std::nullopt;
}

// A key may have no action; it then counts as handled but does nothing. Unlike action_value, which
// passes no arguments, this passes the three arguments "", 0 and the read variable.
void run_action(const Key& k) {
  if (k.action().get()) xb::eval_block(k.action().raw(), {Value(""), Value(0), Value(scr().read_variable)});
}

void refuse() { Q_BEEPKEY(Value()); }

// A missing variable or one that is not logical reads as false, so the handlers need no check that
// RUNMEMO has declared the flags.
bool private_flag(std::string_view name) {
  const xb::Cell cell = xb::rt().variables.find(name);
  return cell && cell->is_logical() && cell->logical();
}

// Sets only a variable that exists; without RUNMEMO's declarations the call has no effect.
void set_private_flag(std::string_view name, bool on) {
  if (const xb::Cell cell = xb::rt().variables.find(name)) *cell = Value(on);
}

/// Puts one key into the keyboard buffer as the handler's own.
void stuff_own(const MemoState& state, int code) {
  // The pending mark must go with the key: begin_call spends it on the next handler call and so
  // knows that the key did not come from the user.
  scr().put_keys_first({code});
  state.set_pending(1);
}

/// What one handler call works on.
struct HandlerCall {
  Window w;
  MemoState state;
  int mode;
  int key = 0;
  bool own = false;  ///< a key the handler stuffed itself
};

// Finds the key this call is about. With the mouse mark "A" and the mouse over a zone it is the
// key the window has recorded; otherwise it is the screen's last key. A key the handler stuffed
// itself is marked as own and not recorded, so the window's last key stays the one from the user.
HandlerCall begin_call(int mode, bool edit_handler) {
  Window w = require_active_window();
  HandlerCall call{w, MemoState(w), mode};
  if (w.mouse_mark().get() == "A" && zone_under_mouse(w)) {
    call.key = w.last_key().get().value_or(0);
  } else if (call.state.pending() > 0) {
    call.state.set_pending(call.state.pending() - 1);
    if (edit_handler) call.state.spare().raw() = Value();
    call.key = scr().last_key();
    call.own = true;
  } else {
    call.key = scr().last_key();
    w.last_key() = call.key;
  }
  // Cleared before any key is mapped, so a drag stops scrolling at the first handler call that
  // finds the button up.
  if (!scr().left_down()) set_private_flag("LSCROLL", false);
  return call;
}

void end_call(HandlerCall& call, int line, int column) {
  // The mark holds for one handler call; left standing, it would make the next begin_call take the
  // recorded key again.
  call.w.mouse_mark() = "";
  DISP_MEMOSTAT(call.w, line, column);
}

/// The id of the zone clicked, or "" for another key.
std::string clicked_zone(const Window& w, int k) {
  // The captions on the bottom row have the id "", so a click on one reads like a click outside
  // the zones.
  if (!key::is_click(k)) return {};
  const auto zone = zone_under_mouse(w);
  if (!zone) return {};
  const Value& id = zone->first.id().raw();
  return id.text_or_empty();
}

/// The key that a click, the wheel or a drag past the edge stands for; 0 for none.
int mapped_key(const HandlerCall& call, bool edit_handler) {
  const Window& w = call.w;
  const std::string zone = clicked_zone(w, call.key);
  struct ZoneKey {
    std::string_view id;
    int key;
  };
  // The ids are those CREATE2MEMO gives its buttons, and case matters: "u" moves a line up, "U" a
  // page up.
  static constexpr ZoneKey kZoneKeys[] = {{"u", key::Up},   {"U", key::PgUp},     {"d", key::Down},
                                          {"D", key::PgDn}, {"A", key::CtrlPgUp}, {"Z", key::CtrlPgDn},
                                          {"L", key::Left}, {"H", key::Home},     {"R", key::Right},
                                          {"E", key::End},  {"W", key::CtrlW}};
  // The "W" button stands for Ctrl-W in the edit handler alone; for the view handler that match is
  // passed over.
  for (const ZoneKey& z : kZoneKeys)
    if (!zone.empty() && zone == z.id && (z.key != key::CtrlW || edit_handler)) return z.key;
  if (call.key == key::WheelForward) return key::Up;
  if (call.key == key::WheelBackward) return key::Down;
  // What follows is for a drag that began in the text area, where common_keys switched LSCROLL on.
  if (!private_flag("LSCROLL")) return 0;
  // The arrow itself counts as well as a mouse move, so an arrow stuffed by the drag can be mapped
  // again while the pointer rests past the edge.
  const auto dragging = [&](int arrow) { return call.key == key::MouseMove || call.key == arrow; };
  const xb::Rect r = w.rect();
  const int inset = w.framed() ? 1 : 0;
  // For a framed window with a title and top 1 this is 1 + 1 + 1 = 3, so rows up to 3 scroll up.
  // The vertical edges are tested before the horizontal ones, so a mouse move into a corner
  // scrolls up or down.
  const int top_edge = r.top + (w.title().get() ? 1 : 0) + inset;
  if (dragging(key::Up) && scr().mouse_row() <= top_edge) return key::Up;
  if (dragging(key::Down) && scr().mouse_row() >= r.bottom) return key::Down;
  if (dragging(key::Left) && scr().mouse_col() <= w.client_column()) return key::Left;
  if (dragging(key::Right) && scr().mouse_col() >= r.right - inset) return key::Right;
  return 0;
}

/// The hover of a mouse move; true when the move was taken.
bool follow_hover(const HandlerCall& call) {
  if (call.key != key::MouseMove) return false;
  const auto zone = zone_under_mouse(call.w);
  const bool on_button = zone && (bottom_line_zone(zone->first) ||
                                  (zone->first.id().raw().is_text() && zone->first.id().raw().text().starts_with("X")));
  // LMZONE remembers that the mouse was on a button, so Q_PMESSMZONE is called once more on the
  // first move off it and not on later moves over other places.
  if (on_button) {
    Q_PMESSMZONE(call.w.mouse_zones().raw());
    set_private_flag("LMZONE", true);
  } else if (private_flag("LMZONE")) {
    Q_PMESSMZONE(call.w.mouse_zones().raw());
    set_private_flag("LMZONE", false);
  }
  return true;
}

/// Esc or Ctrl-W as exit keys, as both handlers take them when idle.
int exit_in_idle(HandlerCall& call) {
  // An own key is passed straight to the editor: whoever stuffed it has already stored the result,
  // and evaluating the exit key's action here would overwrite it.
  if (call.own) return udf_code::Default;
  if (const auto k = exit_key(call.w, call.key)) {
    call.state.result().raw() = action_value(*k);
    return udf_code::Default;
  }
  // Without an exit key for this code the window cannot be left by it: the key is refused with a
  // beep and kept from the editor.
  refuse();
  return udf_code::Ignore;
}

/// An exit key that is not the editor's own: a mouse event only over a window.
std::optional<Key> other_exit_key(const HandlerCall& call) {
  if (call.key == key::Esc || call.key == key::CtrlW) return std::nullopt;
  // A mouse event that is over no window cannot end the run, even if its code is set as an exit
  // key.
  if (xb::key::is_mouse(call.key) && Q_MMWIN(Value(), std::nullopt) == 0) return std::nullopt;
  return exit_key(call.w, call.key);
}

/// The clicks and keys that both handlers take alike in modes 1 and 2; nothing when the
/// key is not one of them.
std::optional<int> common_keys(HandlerCall& call, bool edit_handler) {
  const std::string zone = clicked_zone(call.w, call.key);
  if (zone == "x" || zone == "X") {
    // The result is stored first and the Esc follows as an own key, which exit_in_idle lets
    // through without touching the result.
    call.state.result().raw() = Value(false);
    stuff_own(call.state, key::Esc);
    return udf_code::Ignore;
  }
  if (zone == "f") {
    Q_FX(call.w);
    return udf_code::Ignore;
  }
  if (zone == "?") {
    MEMOHELP();
    return udf_code::Ignore;
  }
  // The movement is not made here. The key goes back through the keyboard buffer for the editor to
  // read, and the click itself is ignored.
  if (const int mapped = mapped_key(call, edit_handler)) {
    stuff_own(call.state, mapped);
    return udf_code::Ignore;
  }
  // A press in the text area arms scrolling by drag; mapped_key then watches the edges until
  // begin_call finds the button up.
  if (zone == "T") {
    if (xb::key::is_mouse(call.key)) set_private_flag("LSCROLL", scr().left_down());
    return udf_code::Default;
  }
  return std::nullopt;
}

// For the view handler. window_key makes the same two checks itself, because the editing keys have
// to come between them.
std::optional<int> acting_keys(HandlerCall& call) {
  if (const auto k = acting_key(call.w, call.key)) {
    run_action(*k);
    return udf_code::Ignore;
  }
  if (follow_hover(call)) return udf_code::Default;
  return std::nullopt;
}

/// F2 and F3: the drawing mode goes on, over to the other or off; going on from off stuffs
/// what drawing needs (overwrite, no word wrap), and leaving restores neither.
void switch_drawing(HandlerCall& call, std::string_view pressed) {
  // From off, F2 gives "S"; F3 then changes it to "D", and a second F3 gives " ", which is off.
  const std::string now = call.state.drawing_mode();
  if (now == " ") {
    std::vector<int> keys;
    if (memo_options(call.w).insert()) keys.push_back(key::Ins);
    if (memo_options(call.w).word_wrap()) keys.push_back(kCtrlP);
    // Both keys are toggles, so each is stuffed only when its option is on. They come back through
    // window_key, which flips the options as for a pressed key.
    if (!keys.empty()) scr().put_keys_first(keys);
    call.state.set_drawing_mode(pressed);
  } else {
    call.state.set_drawing_mode(now == pressed ? " " : pressed);
  }
}

/// MEMOEDIT over the window's text area, reopening where the handler was last told.
std::string run_editor(const Window& w, const std::string& text, bool editable, std::string_view handler) {
  const MemoOptions options = memo_options(w);
  const MemoState state(w);
  const xb::Rect area = text_area(w);
  // CREATE1MEMO clears both places and the edit handler fills them, so they are passed as empty
  // values until an edit has run.
  const std::optional<int> line = state.line();
  const std::optional<int> column = state.column();
  const Value result = xb::call_function(
      "MEMOEDIT", {Value(text), Value(area.top), Value(area.left), Value(area.bottom), Value(area.right),
                   Value(editable), Value(handler), Value(options.line_length().get()), Value(options.tab_size().get()),
                   line ? Value(*line) : Value(), column ? Value(*column) : Value(), Value(Q_ROW()), Value(Q_COL())});
  // When the editor gives back something other than text, the caller keeps the text it passed in.
  return result.is_text() ? result.text() : text;
}

/// The edit and new-text modes: the text back from the editor, and the exit key.
void run_edit(Window& w, const std::string& start) {
  // Runs the editor, then judges by the last key: Esc restores the starting text, while any other
  // ending stores the edited one. In the mode that starts from "" an Esc therefore leaves the memo
  // empty, whatever it held before.
  MemoState state(w);
  std::string text = stored_nul(run_editor(w, shown_nul(start), true, "q_memof_e"));
  // Memo texts are kept with CR LF on both systems.
  if constexpr (!xb::os::is_windows) text = Q_EOLCONV({"W"}, {text});
  const int last = scr().last_key();
  if (last == key::Esc) {
    // The screen still shows the edited text at this point, so the restored one has to be painted
    // again.
    set_text(w, start);
    CREATE2MEMO(w);
    return;
  }
  set_text(w, text);
  if (last == key::CtrlW)
    if (const auto k = exit_key(w, key::CtrlW)) state.result().raw() = action_value(*k);
}

// The text that comes back is dropped, so viewing never changes the window's items. The result is
// set to false only if Ctrl-W ended the run; after Esc the value stored by the handler stands.
void run_view(Window& w) {
  MemoState state(w);
  run_editor(w, shown_nul(text_of(w)), false, "q_memof_v");
  if (scr().last_key() == key::CtrlW && exit_key(w, key::CtrlW)) state.result().raw() = Value(false);
}

// The text is emptied only when the query succeeds and the answer is "D". The result is not set
// here, so the run returns what layout left there.
void run_clear(Window& w) {
  Value answer("D");
  if (Q_MESQRY({"Stergeti ? [D/N] : "}, {"DN"}, xb::Out<Value>(&answer)) && answer.is_text() && answer.text() == "D")
    set_text(w, "");
}

// Left-aligned in exactly three places: 7 becomes "7" and two blanks, which wipe the digits of a
// longer number shown before. Of a longer number the first three digits remain.
std::string status_number(int n) {
  std::string text = std::to_string(n);
  text.resize(static_cast<std::size_t>(kStatusNumberWidth), ' ');
  return text;
}

}  // namespace

// Works on the record the window already holds; if there is none, the new one is stored in the
// window at once, so that later MemoState objects share it.
MemoState::MemoState(const Window& w)
    : Record(w.kind_data().raw().is_array() ? w.kind_data().raw().array_ptr() : nullptr) {
  if (!w.kind_data().raw().is_array()) w.kind_data().raw() = value();
}

// The result refers to the window's own array, so setting an option through it changes the window,
// even from a const MemoOptions.
MemoOptions memo_options(const Window& w) {
  Value& slot = w.caller_state().raw();
  if (!slot.is_array()) slot = Value::array();
  return MemoOptions(slot.array_ptr());
}

xb::ArrayPtr Q_NEWMEMO(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                       Value palette, Value items, Value options) {
  Window w(Q_NEWWINDOW(type.value_or("") + "e", std::move(top), std::move(left), std::move(bottom), std::move(right),
                       std::move(title), std::move(palette), std::move(items), std::move(options), Value()));
  const MemoOptions opts = memo_options(w);
  // Built for its effect: the constructor attaches the state record to the window.
  MemoState state(w);
  w.layout_hook().raw() = function_block<CREATE1MEMO>();
  w.paint_hook().raw() = function_block<CREATE2MEMO>();
  w.activate_hook().raw() = xb::make_block([](xb::Args) { return Value(Q_IDLE({"<"})); });
  w.run_hook().raw() = function_block<RUNMEMO>();
  w.deactivate_hook().raw() = xb::make_block([](xb::Args) { return Value(Q_IDLE({">"})); });
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, "Shift F1   - Ajutor documentatie si taste", function_block<MEMOHELP>()));
  Q_SETFUNCKEY(w, new_key(key::F1, "F1         - Ajutor: caractere speciale", function_block<Q_ASCII_HELP>()));
  // The value of an exit key's action becomes the result of the run: false for Esc, and for Ctrl-W
  // true in modes A and E but false when viewing. The clearing mode gets no Ctrl-W key.
  Q_SETEXITKEY(w, new_key(key::Esc, "Esc        - Abandonare", returns(false)));
  if (in_mode(w, "AE"))
    Q_SETEXITKEY(w, new_key(key::CtrlW, "Ctrl W     - Terminare cu salvare", returns(true)));
  else if (opts.mode_letter() == memo_mode::View)
    Q_SETEXITKEY(w, new_key(key::CtrlW, "Ctrl W     - Revenire", returns(false)));
  return w.array();
}

// Fills in what the caller left open and resets the state. Values that are already valid are kept,
// so running the layout again does not change them.
void CREATE1MEMO(Window w) {
  xb::Screen& s = scr();
  if (!w.top().get()) w.top() = 1;
  if (!w.left().get()) w.left() = 0;
  // With top 1 and bottom one less than the last row, the default window leaves the first and last
  // screen rows free.
  if (!w.bottom().get()) w.bottom() = s.max_row() - 1;
  if (!w.right().get()) w.right() = s.max_col();
  // Read only after the four edges have their defaults, since the line length and the title's
  // width are worked out from it.
  const xb::Rect r = w.rect();
  const MemoOptions opts = memo_options(w);
  // The type is checked before the comparison. A tab size of 0 is accepted; just a negative or
  // non-numeric one is replaced.
  if (!opts.tab_size().raw().is_number() || opts.tab_size() < 0) opts.tab_size() = kDefaultTab;
  if (!opts.word_wrap().raw().is_logical()) opts.word_wrap() = true;
  if (!opts.insert().raw().is_logical()) opts.insert() = true;
  // The width inside the window: with columns 0 to 79 this is 78 when framed and 80 when not.
  if (opts.line_length() <= 0) opts.line_length() = w.framed() ? r.right - r.left - 1 : r.right - r.left + 1;
  if (opts.page_length() <= 0) opts.page_length() = kDefaultPageLength;
  if (const std::optional<std::string> title = w.title().get())
    w.title() =
        std::optional<std::string>(title->substr(0, static_cast<std::size_t>(std::max(0, r.right - r.left - 1))));
  const MemoState state(w);
  // A key mark, a position or a result left from an earlier run would mislead the next one, so all
  // of them start afresh.
  state.set_pending(0);
  state.result().raw() = Value();
  state.line().raw() = Value();
  state.column().raw() = Value();
  state.set_drawing_mode(" ");
  // start_editing later reads this shape to learn which insert mode the window wants.
  const bool plain_cursor = in_mode(w, "VD") || !opts.insert();
  w.cursor_shape() = static_cast<int>(plain_cursor ? xb::CursorShape::Normal : xb::CursorShape::Insert);
}

void CREATE2MEMO(Window w) {
  const MemoOptions opts = memo_options(w);
  const xb::Rect area = text_area(w);
  // With editing off and false in place of a handler, MEMOEDIT just displays the text and returns.
  xb::call_function("MEMOEDIT", {Value(shown_nul(text_of(w))), Value(area.top), Value(area.left), Value(area.bottom),
                                 Value(area.right), Value(false), Value(false), Value(opts.line_length().get()),
                                 Value(opts.tab_size().get())});
  DISP_MEMOSTAT(w, 1, 0);
  Value menu;
  const bool has_menu = Q_ISFUNCKEY(w, key::F10, xb::Out<Value>(&menu));
  if (opts.mode_letter() == memo_mode::View)
    w.bottom_line() = Value(has_menu ? "Shift F1-ajutor, F10-meniu, ESC-abandon" : "Shift F1-ajutor, ESC-abandon");
  else
    w.bottom_line() = Value(has_menu ? "Shift F1-ajutor, F10-meniu, Ctrl W-terminare cu salvare, ESC-abandon"
                                     : "Shift F1-ajutor, Ctrl W-terminare cu salvare, ESC-abandon");
  auto zones = std::make_shared<xb::ArrayData>();
  // The text area is a zone of its own, present even without a mouse; common_keys knows it by the
  // id "T".
  zones->items.push_back(Value::array(
      {Value("T"), Value(area.top), Value(area.left), Value(area.bottom), Value(area.right), Value(), Value(true)}));
  if (scr().mouse_present() && mouse_state().on.value_or(false)) {
    const auto button = [](std::string_view id, std::string_view caption) {
      return Value::array({Value(id), Value(caption), Value(true)});
    };
    const auto label = [](std::string_view caption) { return Value::array({Value(""), Value(caption), Value(false)}); };
    const int width = scr().max_col();
    std::vector<Value> b = {button("?", "Help"), button("f", "Fx"), label("Vert:"),    button("A", "|<"),
                            button("U", "<<"),   button("u", "<-"), button("d", "->"), button("D", ">>"),
                            button("Z", ">|"),   label("Oriz:"),    button("H", "|<")};
    const bool editing = in_mode(w, "EA");
    // The width is the last column number, 79 on a screen of 80 columns. There an edit window gets
    // neither the side arrows nor the Esc button, while a view window gets Esc but no arrows.
    if (width >= (editing ? kEditArrowsWidth : kViewArrowsWidth)) {
      b.push_back(button("L", "<-"));
      b.push_back(button("R", "->"));
    }
    b.push_back(button("E", ">|"));
    b.push_back(label(""));
    if (editing) b.push_back(button("W", "Salv"));
    if (!editing || width >= kEditEscWidth) b.push_back(button("x", "Esc"));
    Q_BLD24MZONES(zones, Value::array(std::move(b)).array_ptr());
  }
  // This replaces the whole zone list, so the close box zone has to be added after it.
  w.mouse_zones().raw() = Value(zones);
  add_close_box_zone(w);
}

// Returns the result that the handlers or the mode's function stored in the state. An unknown mode
// letter runs nothing and returns the value layout left.
Value RUNMEMO(Window w) {
  // The bound call's frame holds these privates until the run returns.
  xb::rt().variables.declare_private("LMZONE", Value(false));
  xb::rt().variables.declare_private("LSCROLL", Value(false));
  // A window of type K keeps the help topic of its caller; any other hides it behind a private one
  // for the length of the run.
  if (!w.has_type(kKeepHelpTopic.front())) xb::rt().variables.declare_private("Q_DOCOPEL", Value(kHelpTopic));
  // The engine starts with no last key. (A NUL key in the keyboard queue is no key at all:
  // a read passes over it to the next one, so it is not stuffed to get there.)
  scr().set_last_key(key::None);
  switch (memo_options(w).mode_letter()) {
    case memo_mode::View: run_view(w); break;
    case memo_mode::Edit: run_edit(w, text_of(w)); break;
    case memo_mode::New: run_edit(w, ""); break;
    case memo_mode::Clear: run_clear(w); break;
    default: break;
  }
  return MemoState(w).result().get();
}

void DISP_MEMOSTAT(Window w, int line, int column) {
  // The status shares the title's row, so a window without a title has no place for it.
  if (!w.title().get()) return;
  const MemoOptions opts = memo_options(w);
  const xb::Rect r = w.rect();
  const int row = r.top + (w.framed() ? 1 : 0);
  // At least 1, because the page number is found by dividing by it.
  const int page_length = std::max(1, opts.page_length().get());
  const int page = (line - 1) / page_length + 1;
  const int line_in_page = line - (page - 1) * page_length;
  select_role(role_number(ColourRole::Title));
  const xb::Attribute colour = scr().current_colour();
  const int origin = w.client_column();
  int c = r.right;
  if (opts.mode_letter() != memo_mode::View) {
    c -= kIndicatorOffset;
    const std::string drawing = MemoState(w).drawing_mode();
    const bool wrap = opts.word_wrap();
    // A drawing mode hides the wrap state. All four strings are 4 characters wide, so each one
    // fully covers the last, and the blanks erase it.
    const std::string_view shown = drawing == "S"   ? kSingleLines
                                   : drawing == "D" ? kDoubleLines
                                   : wrap           ? kWrapOn
                                                    : kWrapOff;
    if (c >= origin) scr().write(row, c, shown, colour);
  }
  // With the right edge at 79, editing puts the indicator at 74 and the parts at 66, 58 and 50;
  // viewing has no indicator, and they stand at 71, 63 and 55.
  const struct {
    int offset;
    std::string text;
  } parts[] = {{kColumnOffset, "Col:" + status_number(column + 1)},
               {kLineOffset, "Lin:" + status_number(line_in_page)},
               {kPageOffset, "Pag:" + status_number(page)}};
  // A part that would begin left of the text area is left out, so a narrowing window loses the
  // page first, then the line.
  for (const auto& part : parts)
    if (c - part.offset >= origin) scr().write(row, c - part.offset, part.text, colour);
  // The title colour was selected only for this row; the normal role is put back for whatever is
  // drawn next.
  select_role(role_number(ColourRole::Normal));
}

int Q_MEMOF_V(int mode, int line, int column, Value) {
  HandlerCall call = begin_call(mode, false);
  int code = udf_code::Default;
  // Every return goes through here, so the mouse mark is cleared and the status redrawn however
  // the key was handled.
  const auto finish = [&](int answer) {
    end_call(call, line, column);
    return answer;
  };
  if (mode == static_cast<int>(HandlerMode::Start)) {
    if (call.w.mouse_mark().get() == "A" && call.key == key::LeftDown && clicked_zone(call.w, call.key) == "X") {
      call.state.result().raw() = Value(false);
      stuff_own(call.state, key::Esc);
      code = udf_code::Ignore;
    }
    return finish(code);
  }
  if (call.key == key::Esc) return finish(exit_in_idle(call));
  // Viewing saves nothing, so any other exit key ends the editor through Esc. With Ctrl-W as the
  // last key, run_view would replace the stored result by false.
  if (const auto other = other_exit_key(call)) {
    call.state.result().raw() = action_value(*other);
    stuff_own(call.state, key::Esc);
    return finish(udf_code::Ignore);
  }
  // An idle call ends here; buttons, action keys and refusals belong to the calls for a key the
  // editor did not take itself.
  if (mode == static_cast<int>(HandlerMode::Idle)) return finish(udf_code::Default);
  if (call.key == key::CtrlW) {
    call.state.result().raw() = Value(false);
    return finish(udf_code::Default);
  }
  if (const auto common = common_keys(call, false)) return finish(*common);
  if (const auto acting = acting_keys(call)) return finish(*acting);
  refuse();
  return finish(udf_code::Ignore);
}

namespace {

/// Another exit key ends the edit as Ctrl-W or Esc does, with its action's value kept.
int end_by_other_exit_key(HandlerCall& call, const Key& other) {
  const Value result = action_value(other);
  call.state.result().raw() = result;
  // The value true means keep: Ctrl-W makes run_edit store the text. Any other value sends Esc,
  // and run_edit puts the starting text back.
  stuff_own(call.state, result.is_logical() && result.logical() ? key::CtrlW : key::Esc);
  return udf_code::Ignore;
}

/// The editor's start: a click on the close box leaves at once; otherwise the insert mode and
/// word wrap are brought to what the window asks, through keys put first in the buffer.
int start_editing(HandlerCall& call, const MemoOptions& opts) {
  if (call.w.mouse_mark().get() == "A" && call.key == key::LeftDown && clicked_zone(call.w, call.key) == "X") {
    call.state.result().raw() = Value(false);
    stuff_own(call.state, key::Esc);
    return udf_code::Default;
  }
  std::vector<int> keys;
  const Value& insert_setting = xb::rt().settings.others[static_cast<int>(xb::SetNumber::Insert)];
  const bool inserting = insert_setting.is_logical() && insert_setting.logical();
  const bool wants_insert = call.w.cursor_shape() == static_cast<int>(xb::CursorShape::Insert);
  // Ins is a toggle, so it is stuffed only when the current setting differs from the wanted one;
  // otherwise the cursor alone is set to match.
  if (inserting != wants_insert)
    keys.push_back(key::Ins);
  else
    scr().set_cursor_shape(inserting ? xb::CursorShape::Insert : xb::CursorShape::Normal);
  // Ctrl-P is also a toggle, and window_key flips the option when it arrives. Setting the option
  // to true first makes that flip end at false, the value the window asked for.
  if (!opts.word_wrap()) {
    keys.push_back(kCtrlP);
    opts.word_wrap() = true;
  }
  scr().put_keys_first(keys);
  return udf_code::Default;
}

/// The editor waits: the exit keys, and the arrows while drawing boxes.
int while_idle(HandlerCall& call, const MemoOptions& opts, int column) {
  int code = udf_code::Default;
  if (call.key == key::CtrlW || call.key == key::Esc) {
    code = exit_in_idle(call);
  } else if (const auto other = other_exit_key(call)) {
    code = end_by_other_exit_key(call, *other);
  } else if (is_arrow(call.key) && !call.own && call.state.drawing_mode() != " ") {
    DRAW(call.w);
    code = udf_code::Ignore;
  }
  // With wrapping off, warns once the cursor is past the line length: the column counts from 0, so
  // with length 78 column 77 is silent and column 78 beeps.
  if (!opts.word_wrap() && column + 1 > opts.line_length()) refuse();
  return code;
}

/// The keys that the editor leaves to the window: modes, attributes, actions and refusals.
int window_key(HandlerCall& call, const MemoOptions& opts) {
  // The order decides who gets a key: buttons, then exit keys, then the window's and global action
  // keys, then the editing keys. A function key bound to F2 therefore takes the place of the
  // drawing switch.
  if (const auto common = common_keys(call, true)) return *common;
  if (call.key == key::CtrlW || call.key == key::Esc) return exit_in_idle(call);
  if (const auto other = other_exit_key(call)) return end_by_other_exit_key(call, *other);
  if (const auto k = acting_key(call.w, call.key)) {
    run_action(*k);
    return udf_code::Ignore;
  }
  switch (call.key) {
    // Default leaves these to the editor, which carries out its own action for them.
    case key::CtrlY:
    case key::CtrlT:
    case xb::key::CtrlB: return udf_code::Default;
    case key::Ins: {
      // The editor toggles its insert mode on the Default answer, so the option and the cursor
      // shape must change in the same step to stay in line with it.
      const bool coming = !opts.insert();
      scr().set_cursor_shape(coming ? xb::CursorShape::Insert : xb::CursorShape::Normal);
      call.w.cursor_shape() = static_cast<int>(coming ? xb::CursorShape::Insert : xb::CursorShape::Normal);
      opts.insert() = coming;
      return udf_code::Default;
    }
    // The option is flipped along with the editor's wrapping, so the status that Q_MEMOF_E redraws
    // afterwards shows the new state.
    case kCtrlP: opts.word_wrap() = !opts.word_wrap(); return udf_code::ToggleWrap;
    case key::F2: switch_drawing(call, "S"); return udf_code::Default;
    case key::F3: switch_drawing(call, "D"); return udf_code::Default;
    case key::LeftUp: Q_MLEFTDOWN(Value(false)); return udf_code::Default;
    default: break;
  }
  for (const AttributeKey& a : kAttributeKeys)
    if (call.key == a.key) return a.code;
  // Has to follow the switch: control keys such as Ctrl-Y and Ctrl-T have codes below this limit
  // and would be swallowed here.
  if (call.key >= 0 && call.key <= kLastTypedKey) return udf_code::Ignore;
  if (follow_hover(call)) return udf_code::Default;
  refuse();
  return udf_code::Ignore;
}

}  // namespace

int Q_MEMOF_E(int mode, int line, int column, Value) {
  HandlerCall call = begin_call(mode, true);
  // Stored at every call, so that run_editor can reopen the text at the last place reported.
  call.state.line() = line;
  call.state.column() = column;
  const MemoOptions opts = memo_options(call.w);
  int answer = udf_code::Default;
  if (mode == static_cast<int>(HandlerMode::Start))
    answer = start_editing(call, opts);
  else if (mode == static_cast<int>(HandlerMode::Idle))
    answer = while_idle(call, opts, column);
  else
    answer = window_key(call, opts);
  // Comes after the key is handled, so that a change of wrap or drawing mode shows at once.
  end_call(call, line, column);
  return answer;
}

namespace {

/// The remembered pages of the two help screens.
struct MemoHelpState {
  Value key_page = Value(1);
  Value character_page = Value(1);
};

/// A help page: a message window of type "O" in the palette "HELP", without a Shift-F1
/// key of its own (or, for the character pages, without F1).
Value help_page(std::string_view title, const std::vector<std::string>& lines, int own_key) {
  std::vector<Value> items;
  for (const std::string& l : lines) items.emplace_back(l);
  Value page = xb::call_function("Q_NEWMESSAGE", {Value("O"), Value(), Value(), Value(), Value(), Value(title),
                                                  Value("HELP"), Value::array(std::move(items))});
  if (const auto w = window_of(page)) Q_SETFUNCKEY(w, new_key(own_key, "", Value()));
  return page;
}

std::string key_line(std::string_view name, std::string_view text) {
  std::string line(name);
  // Pads the name to 11 characters, the width of "Home" with its blanks in the lines written out
  // in full, so that the dashes stand in one column.
  line.resize(11, ' ');
  return line.append(text);
}

// Seven pages in modes A and E, five otherwise, because the editing and table pages are left out.
// The first and last pages are made from the window's own keys.
std::vector<Value> key_pages(const Window& w) {
  const MemoOptions opts = memo_options(w);
  const bool editing = in_mode(w, "AE");
  std::vector<Value> pages = {Q_HLPEXITKEYS(w)};
  pages.push_back(
      help_page("Taste de navigare",
                {key_line("\x1B", "- un caracter la stinga"), key_line("\x1A", "- un caracter la dreapta"),
                 key_line("Ctrl \x1B", "- un cuvint la stinga"), key_line("Ctrl \x1A", "- un cuvint la dreapta"),
                 "Home       - inceputul rindului", "End        - sfirsitul rindului",
                 key_line("\x18", "- un rind in sus"), key_line("\x19", "- un rind in jos")},
                key::ShiftF1));
  pages.push_back(help_page("Taste de navigare rapida",
                            {"  Ctrl Home  - inceputul ferestrei", "  Ctrl End   - sfirsitul ferestrei",
                             "  PgUp       - fereastra precedenta", "  PgDn       - fereastra urmatoare",
                             "  Ctrl PgUp  - inceputul textului", "  Ctrl PgDn  - sfirsitul textului"},
                            key::ShiftF1));
  if (editing) {
    std::string tab = std::to_string(opts.tab_size().get());
    // Right-aligns the tab size in three places, 4 becoming two blanks and "4". The size test
    // keeps the unsigned subtraction from wrapping round for longer numbers.
    tab.insert(0, tab.size() < 3 ? 3 - tab.size() : 0, ' ');
    pages.push_back(
        help_page("Taste de editare",
                  {"  Del        - Sterge caracterul curent", "  Backspace  - Sterge car. din stinga cursorului",
                   "  Ctrl T     - Sterge cuvintul urmator", "  Ctrl Y     - Sterge rindul curent",
                   "  Tab        - Tabulator: " + tab + " coloane", " ", "  Ctrl B     - Reformare paragraf", " ",
                   "  Ins        - Inserare:\xDC / Suprascrire:_",
                   "  Ctrl P     - Glisare cuvinte pe rindul urmator: DA/NU", " "},
                  key::ShiftF1));
  }
  pages.push_back(
      help_page("Atribute de text",
                {"  Alt B      - aldine: DA/NU", "  Alt S      - subliniat: DA/NU", "  Alt I      - cursiv: DA/NU",
                 "  Alt F n    - selectare font n", "  Alt F      - selectare font implicit",
                 "  Alt E      - inserare Escape", "  Alt Z      - inserare Nul"},
                key::ShiftF1));
  if (editing) {
    pages.push_back(
        help_page("Desenare tabele",
                  {"  F2         - linie simpla (\xDA\xC4\xC4\xD9): DA/NU",
                   "  F3         - linie dubla  (\xC9\xCD\xCD\xBC): DA/NU", "", "  \x1A,\x1B        - linie orizontala",
                   "  \x19,\x18        - linie verticala", "  Spatiu     - stergere"},
                  key::ShiftF1));
  }
  pages.push_back(Q_HLPFUNCKEYS(w));
  return pages;
}

// The special-character pages: per line the codes of its entries; a letter stands alone
// and 0 is an empty place.
struct CharacterPage {
  std::string_view title;
  int first_column;
  std::vector<std::vector<int>> lines;
};
// It lies above every character code, so one number can carry both cases: kLetter + 'A' is 1065
// and shows a bare A, while 224 shows the character with its code.
constexpr int kLetter = 1000;  ///< added to a letter's code in the tables below
// Matches the titles, where "Car  Cod" and its two blanks take 10 columns; an entry such as a
// character with " - 143" takes 7.
constexpr int kEntryWidth = 10;

const std::vector<CharacterPage>& character_pages() {
  static const std::vector<CharacterPage> pages = {
      {" Car  Cod  Car  Cod  Car  Cod  ",
       3,
       {{143, 137, 149},
        {134, 136, 147},
        {142, 139, 154},
        {132, 161, 129},
        {160, 141, 163},
        {133, 140, 151},
        {131, 153, 150},
        {144, 148, 152},
        {130, 162, 0}}},
      {" Car  Cod  Car  Cod  ",
       3,
       {{160, 143}, {130, 144}, {161, 0}, {162, 0}, {148, 153}, {147, 0}, {163, 0}, {129, 154}, {150, 0}}},
      {" Car  Cod  Car  Cod  ",
       3,
       {{224, kLetter + 'A'},
        {225, kLetter + 'B'},
        {0, 226},
        {235, 0},
        {238, 228},
        {233, 0},
        {145, kLetter + 'K'},
        {230, kLetter + 'M'},
        {227, 0},
        {229, 0},
        {231, kLetter + 'T'},
        {237, 0},
        {0, 234},
        {}}},
      {" Car  Cod  Car  Cod  Car  Cod  ",
       2,
       {{176, 243, 171},
        {177, 242, 172},
        {178, 174, 253},
        {219, 175, 244},
        {220, 240, 245},
        {221, 241, 251},
        {222, 247, 166},
        {223, 246, 167}}},
  };
  return pages;
}

std::string character_line(const CharacterPage& page, const std::vector<int>& codes) {
  // The first line sets the width for the whole page, so it must have as many entries as any other
  // line. With three entries from column 3 a line is 3 + 3 * 10 = 33 wide, and the third entry
  // starts at 3 + 2 * 10 = 23.
  const std::size_t places = page.lines.front().size();
  std::string line(static_cast<std::size_t>(page.first_column) + places * kEntryWidth, ' ');
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(page.first_column) + i * kEntryWidth;
    std::string entry;
    // Tested first, because a marked letter is also above 0. A code of 0 matches neither case and
    // leaves its place blank.
    if (codes[i] > kLetter) {
      entry = std::string(1, static_cast<char>(codes[i] - kLetter));
    } else if (codes[i] > 0) {
      std::string number = std::to_string(codes[i]);
      entry = std::string(1, static_cast<char>(codes[i])) + " - " + number;
    }
    // Replaces as many blanks as the entry is long, so the line keeps its width.
    line.replace(at, entry.size(), entry);
  }
  return line;
}

}  // namespace

// The pages depend on the active window's keys and mode, so without one there is no help and the
// answer is false.
bool MEMOHELP() {
  const std::optional<Window> w = active_window();
  if (!w) return false;
  auto& state = xb::rt().state<MemoHelpState>();
  // The menu opens where the last key help left it.
  const xb::Cell row = std::make_shared<Value>(state.key_page);
  // The page number goes in by reference; the value left in the cell is then kept for the next
  // call, whichever memo window asks.
  xb::call_function("Q_PMESSAGES", {Value::array(key_pages(*w)), Value::reference(row)});
  state.key_page = *row;
  return true;
}

// Needs no active window, as its pages are the same everywhere, and remembers its own page apart
// from the key help.
bool Q_ASCII_HELP() {
  auto& state = xb::rt().state<MemoHelpState>();
  std::vector<Value> pages;
  for (const CharacterPage& page : character_pages()) {
    std::vector<std::string> lines;
    for (const auto& codes : page.lines) lines.push_back(character_line(page, codes));
    pages.push_back(help_page(page.title, lines, key::F1));
  }
  const xb::Cell start = std::make_shared<Value>(state.character_page);
  xb::call_function("Q_MESSAGES", {Value::array(std::move(pages)), Value::reference(start)});
  state.character_page = *start;
  return true;
}

// MEMOEDIT receives its handlers as names, from run_edit and run_view, so the two Q_MEMOF entries
// must keep matching the names given there.
void register_memo_window(xb::FunctionTable& table) {
  table.add<Q_NEWMEMO>("Q_NEWMEMO");
  table.add<CREATE1MEMO>("CREATE1MEMO");
  table.add<CREATE2MEMO>("CREATE2MEMO");
  table.add<RUNMEMO>("RUNMEMO");
  table.add<DISP_MEMOSTAT>("DISP_MEMOSTAT");
  table.add<Q_MEMOF_V>("Q_MEMOF_V");
  table.add<Q_MEMOF_E>("Q_MEMOF_E");
  table.add<MEMOHELP>("MEMOHELP");
  table.add<Q_ASCII_HELP>("Q_ASCII_HELP");
}

XB_MODULE(register_memo_window);

}  // namespace qkit
