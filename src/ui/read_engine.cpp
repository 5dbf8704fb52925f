// The READ engine: the run hook of a get window. It walks the fields, edits the active one
// key by key, validates each field as it is left and refreshes the fields that depend on it.
#include <algorithm>

#include "base/keyboard_and_blocks.hpp"
#include "base/named_calls.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kUnfilled = "Cimpuri necompletate sau eronate !  ESC - abandon";
constexpr std::string_view kEscPressed = "ESC apasat => Abandon";
constexpr std::string_view kHelpTopic = "wget";
constexpr double kMessageSeconds = 1;

// Zone ids of the form's buttons.
constexpr std::string_view kZoneHelp = "?";
constexpr std::string_view kZoneF1 = "h";
constexpr std::string_view kZoneFunctionKeys = "f";
constexpr std::string_view kZoneFirst = "A";
constexpr std::string_view kZoneUp = "u";
constexpr std::string_view kZoneDown = "d";
constexpr std::string_view kZoneLast = "Z";
constexpr std::string_view kZoneEnter = "S";
constexpr std::string_view kZoneClose = "X";
constexpr std::string_view kZoneEscape = "x";
constexpr std::string_view kZonePaste = "P";

xb::Screen& scr() { return xb::screen(); }

// A setting that is not logical counts as off, and type() then moves on by itself when a field is
// typed out.
bool confirm_on() {
  const Value& v = xb::rt().settings.others[static_cast<int>(xb::SetNumber::Confirm)];
  return v.is_logical() && v.logical();
}

/// Whether a click landed on an active zone of w with that id.
bool clicked_zone(const Window& w, int code, std::string_view id) {
  // Keyboard codes stop here, so a key never matches a button just because the mouse rests on it.
  if (!key::is_click(code)) return false;
  const auto found = zone_under_mouse(w, id);
  // An id need not be text, so its type is tested before text() is taken.
  return found && found->first.id().raw().is_text() && found->first.id().raw().text() == id;
}

/// Types the clipboard's text into the field, when the field takes it: a text or a date,
/// or a number when the text begins with a digit; else the refusal signal.
void paste_into(const xb::InputField& field) {
  const std::string text = scr().console().clipboard_text();
  const char type = field.type();
  // The test for empty text must come first, since front() on an empty string is undefined. For a
  // number just the first character counts: "12 abc" is taken, "-5" and " 7" are refused.
  const bool takes =
      !text.empty() && (type == 'C' || type == 'D' || (type == 'N' && text.front() >= '0' && text.front() <= '9'));
  if (!takes) {
    Q_BEEPKEY(Value());
    return;
  }
  Q_KEYBOARD(Value(text));
}

// Runs one of the window's key tests, which leaves the key it found in an array. No value means
// that the test failed or gave no array, so callers need a single check.
std::optional<Key> key_in(bool (*test)(std::optional<Window>, xb::Opt<int>, xb::Out<Value>), const Window& w,
                          int code) {
  Value found;
  if (!test(w, code, xb::Out<Value>(&found)) || !found.is_array()) return std::nullopt;
  return Key(found.array_ptr());
}

std::optional<Key> global_key(int code) {
  Value found;
  if (!Q_ISGLOBALKEY(code, xb::Out<Value>(&found)) || !found.is_array()) return std::nullopt;
  return Key(found.array_ptr());
}

// REFRESH skips a dependent whose block gives such a value. Blank text, 0, false, an empty date
// and an empty array all count as empty; a type not listed here does not.
bool empty_value(const Value& v) {
  switch (v.type()) {
    case xb::Type::Nil: return true;
    case xb::Type::Text: return xb::trim(v.text()).empty();
    case xb::Type::Number: return v.num() == 0;
    case xb::Type::Date: return v.date().empty();
    case xb::Type::Logical: return !v.logical();
    case xb::Type::Array: return v.items().empty();
    default: return false;
  }
}

/// The value of a VALID or WHEN block: false only when it answers false.
bool passes(const Value& answer) { return !answer.is_logical() || answer.logical(); }

/// The procedure that called the READ, with its line, for function-key actions.
std::pair<std::string, int> asking_procedure() {
  const std::vector<xb::CallFrame> frames = xb::rt().call_stack.innermost_first();
  constexpr std::size_t kLevelsUp = 2;
  if (frames.size() <= kLevelsUp) return {"", 0};
  return {std::string(frames[kLevelsUp].name), frames[kLevelsUp].line};
}

/// The nesting state of an outer READ, put back when the inner one ends.
class OuterRead {
 public:
  // Copies the three values before this READ changes them; the destructor writes them back on each
  // way out, an exception included. The kill and updated flags are not saved here: run() and
  // visit() look after them.
  OuterRead() : state_(read_state()), active_(state_.active), first_(state_.first), last_(state_.last) {}
  ~OuterRead() {
    state_.active = active_;
    state_.first = first_;
    state_.last = last_;
  }
  OuterRead(const OuterRead&) = delete;
  OuterRead& operator=(const OuterRead&) = delete;

 private:
  // Must stay the first member: members are initialised in the order of declaration, and the
  // others are read through it.
  ReadState& state_;
  Value active_;
  int first_, last_;
};

/// One run of the READ over a get window.
class Read {
 public:
  // The exit setting is read once, so a block that changes it during the READ does not alter how
  // this run ends.
  explicit Read(Window w) : w_(std::move(w)), state_(read_state()), exit_(exit_on()) {}

  Value run();

 private:
  int size() const { return static_cast<int>(form_of(w_).size()); }
  xb::ArrayPtr form() const { return w_.items().raw().array_ptr(); }
  int next_get(int n) const { return NNEXTGET(n, form()); }
  int previous_get(int n) const { return NFURTHERGET(n, form()); }
  // The window itself holds the number of the next field in the first element of its kind data. As
  // this is a reference, a write changes the window, and a block that runs while a field is being
  // left can redirect the READ through the same slot.
  Value& next_slot() const { return w_.kind_data().raw().items().at(0); }
  void set_next(int n) const { next_slot() = Value(n); }
  // A slot that holds no number gives 0, which leaves the READ.
  int next() const { return next_slot().is_number() ? static_cast<int>(next_slot().num()) : 0; }

  /// The field to go to from n in the direction, keeping to the editable ones.
  int forward(int n) {
    // The direction is remembered so that skip() goes on the same way when the target refuses to
    // be entered. With last at 5, a next field of 6 gives 0 when exit_ is set and 5 when it is
    // not.
    direction_ = 1;
    const int to = next_get(n);
    return to > state_.last ? (exit_ ? 0 : state_.last) : to;
  }
  int backward(int n) {
    // Mirror of forward(): with first at 1, a previous field of 0 gives 0 when exit_ is set, else
    // 1.
    direction_ = -1;
    const int to = previous_get(n);
    return to < state_.first ? (exit_ ? 0 : state_.first) : to;
  }
  int skip(int n);
  bool refuses(xb::InputField& field);
  void enter(xb::InputField& field);
  void visit(int n, xb::InputField& field);
  /// Reads and handles keys until one leaves the field; gives the field to go to.
  int read_keys(int n, xb::InputField& field);
  std::optional<int> handle(int code, int n, xb::InputField& field);
  /// What a key does: stay on the field (no value) or go to a field (0 leaves the READ).
  using Move = std::optional<int>;
  // The answer has two levels. An empty outer optional means the key is not known here and the
  // next step may try it; a filled one means the key is used up, and its inner value is the Move.
  std::optional<Move> run_key_action(int code, xb::InputField& field);
  std::optional<Move> click_on_button(int code, xb::InputField& field);
  std::optional<Move> click_on_field(int code, xb::InputField& field);
  std::optional<Move> move_between_fields(int code, int n, xb::InputField& field);
  std::optional<Move> edit(int code, xb::InputField& field);
  std::optional<Move> leave_or_hover(int code, xb::InputField& field);
  Move type(int code, int n, xb::InputField& field);
  int read_key();
  void show_hint(xb::InputField& field);
  void show_error(xb::InputField& field, std::optional<double> wait);
  void remember_result(const Value& action) { result_ = action; }
  int first_unfilled();

  Window w_;
  ReadState& state_;
  bool exit_;
  bool updated_ = false;
  int direction_ = 1;
  // Block to evaluate once the loop has ended. The way of leaving chosen last wins.
  Value result_;
  // Caret position, counted from 1, asked for by a click on another field; enter() applies it once
  // and clears it.
  std::optional<int> caret_column_;
  // Keeps the hint from being drawn again at each key. show_error() clears it, so the next editing
  // key puts the hint back over the message.
  bool hint_shown_ = false;
  bool watching_ = false;  ///< the key-watch hook asked to hear of the field being left
  Hover hover_;
  std::string bottom_row_;
  // Refusals in a row; a field that lets itself be entered sets it back to 0.
  int refusals_ = 0;
  // Whether the field was changed at any time during this visit. It survives failed validations,
  // so dependents are refreshed again on a retry even if nothing more was typed.
  bool changed_here_ = false;
};

// Gives the lowest such field number, or 0 when nothing holds the READ. The status is tested
// before refuses(), so WHEN blocks run just for fields that are still to fill or invalid.
int Read::first_unfilled() {
  for (int n = 1; n <= size(); ++n) {
    const xb::InputFieldPtr field = field_number(w_, n);
    if (!field) continue;
    const GetStatus status = cargo_of(*field).status();
    // A field that refuses to be entered cannot be filled: it does not hold the READ.
    if ((status == GetStatus::ToFill || status == GetStatus::Invalid) && !refuses(*field)) return n;
  }
  return 0;
}

// A disabled field refuses without its WHEN block being run. A field without such a block, or
// whose block answers something other than a logical, can be entered.
bool Read::refuses(xb::InputField& field) {
  if (cargo_of(field).status() == GetStatus::Disabled) return true;
  const Value& when = field.pre_block();
  return when.is_block() && !passes(xb::eval_block(when, {Value(xb::ObjectPtr(field.shared_from_this()))}));
}

int Read::skip(int n) {
  const std::optional<int> last_key = w_.last_key().get();
  // When the last field refuses, the key that led there may itself be an exit key. The READ then
  // ends with that key's action instead of looking for another field.
  if (n == state_.last && last_key) {
    if (const std::optional<Key> k = key_in(Q_ISEXITKEY, w_, *last_key)) {
      remember_result(k->action().raw());
      return 0;
    }
  }
  return direction_ > 0 ? forward(n) : backward(n);
}

void Read::show_hint(xb::InputField& field) {
  if (hint_shown_) return;
  const std::string hint = cargo_of(field).hint();
  if (!Q_MPRESENT(Value()) && !hint.empty()) {
    Q_MESHLP({hint}, std::nullopt);
  } else {
    // The cursor is put back after the drawing, so the caret stays in the field being edited.
    const int row = scr().row(), col = scr().col();
    put_bottom_row(bottom_row_);
    scr().set_pos(row, col);
  }
  // Set even when there was no hint to show, otherwise the bottom row would be repainted at each
  // editing key.
  hint_shown_ = true;
}

// Without an error text the user gets just the error sound. The wait is handed on as given:
// visit() passes none when the field is held and a short time when the user moves on.
void Read::show_error(xb::InputField& field, std::optional<double> wait) {
  const Value& text = cargo_of(field).error_text().raw();
  if (text.is_text() && !text.text().empty())
    Q_MESERR({text.text()}, wait);
  else
    Q_BEEPERR(Value());
  hint_shown_ = false;
}

void Read::enter(xb::InputField& field) {
  SHOWSCOREBOARD();
  field.set_focus();
  if (caret_column_) {
    // Walks the caret step by step to the clicked column: from position 1 to column 4 takes three
    // calls of right().
    while (field.pos() < *caret_column_ && !field.type_out()) {
      const int before = field.pos();
      field.right();
      // The caret can stop before the wanted column; without this test the loop would then never
      // end.
      if (field.pos() == before) break;
    }
    caret_column_.reset();
  }
  hint_shown_ = false;
  // A field that comes back invalid opens with its error. hint_shown_ stays false then, and the
  // first editing key brings the hint.
  if (cargo_of(field).status() == GetStatus::Invalid)
    show_error(field, std::nullopt);
  else
    show_hint(field);
  // The answer is kept for the end of visit(), which reports the leaving only if the hook asked
  // for it.
  watching_ = Q_WATCHKEY({"??"});
  Q_WATCHKEY({"|"});
}

int Read::read_key() {
  int code = 0;
  // With this mark the key already stored in the window is handled first, instead of a new one
  // being read.
  if (w_.mouse_mark().get() == "A") {
    code = w_.last_key().get().value_or(0);
    const std::optional<Key> exit = key_in(Q_ISEXITKEY, w_, code);
    // An exit key that is not a click is replaced by a newly read key, or the stored key could end
    // the READ at once.
    if (exit && !key::is_click(code)) code = X_INKEY(std::nullopt, std::nullopt);
    // Cleared so that the stored key is taken a single time.
    w_.mouse_mark() = "";
  } else {
    code = X_INKEY(0.0, std::nullopt);
  }
  // Stored before the key is handled, since skip() and visit() later decide by the last key.
  w_.last_key() = code;
  return code;
}

namespace {

/// A step's answers: stay on the field, or go to field `to`.
std::optional<std::optional<int>> stay() { return std::optional<std::optional<int>>(std::in_place); }
std::optional<std::optional<int>> go_to(int to) { return std::optional<std::optional<int>>(std::in_place, to); }

}  // namespace

/// Function keys of the window and global keys run around the field's buffer.
std::optional<Read::Move> Read::run_key_action(int code, xb::InputField& field) {
  // The window's own key comes first. If it has no action, the global key with the same code is
  // tried in its place.
  std::optional<Key> acting = key_in(Q_ISFUNCKEY, w_, code);
  if (!acting || !acting->action().get()) acting = global_key(code);
  if (acting && acting->action().get()) {
    // The block may read the field's variable, so typed text is stored before it runs. Afterwards
    // update_buffer() takes back what the block may have put in the variable.
    if (field.changed()) field.assign();
    const auto [procedure, line] = asking_procedure();
    xb::eval_block(acting->action().raw(), {Value(procedure), Value(line), Value(scr().read_variable)});
    field.update_buffer();
    SHOWSCOREBOARD();
    // The action may have asked for the READ to end; without this test one more key would be
    // waited for.
    if (state_.kill) return go_to(0);
    return stay();
  }
  return std::nullopt;
}

/// The close box, the Esc, help, F1 and paste buttons.
std::optional<Read::Move> Read::click_on_button(int code, xb::InputField& field) {
  if (clicked_zone(w_, code, kZoneClose) || clicked_zone(w_, code, kZoneEscape)) {
    // Undone before leaving because visit() assigns a changed field even when kill is set; without
    // this the abandoned text would be stored.
    field.undo();
    state_.kill = true;
    remember_result(returns(false));
    return go_to(0);
  }
  if (clicked_zone(w_, code, kZoneHelp)) return GETSHF1HELP(), stay();
  if (clicked_zone(w_, code, kZoneF1)) return GETF1HELP(), stay();
  // Ctrl-V and the button share one condition. While paste is not offered, the key goes on to the
  // later steps.
  if (paste_offered() && (code == key::CtrlV || clicked_zone(w_, code, kZonePaste))) return paste_into(field), stay();
  return std::nullopt;
}

/// A click on a field puts the caret on the clicked column there; a press elsewhere in the
/// window drags it.
std::optional<Read::Move> Read::click_on_field(int code, xb::InputField& field) {
  // The fields are tried in form order and the first one under the mouse wins. Disabled fields are
  // passed over, so a click on one falls through to the other uses of the mouse.
  if (key::is_click(code) || code == key::RightDown) {
    for (int m = 1; m <= size(); ++m) {
      const xb::InputFieldPtr other = field_number(w_, m);
      if (!other || cargo_of(*other).status() == GetStatus::Disabled) continue;
      // Offset from the field's left edge: a field at column 20 with the mouse at 23 gives 3,
      // which is caret position 4.
      const int col = scr().mouse_col() - other->col();
      if (scr().mouse_row() != other->row() || col < 0 || col >= other->width()) continue;
      // F1 is queued, not run here, so when the press is on another field the READ moves there
      // first and the help is that field's.
      if (code == key::RightDown) scr().stuff({key::F1});
      if (other.get() == &field) {
        show_hint(field);
        field.home();
        while (field.pos() < col + 1 && !field.type_out()) {
          const int before = field.pos();
          field.right();
          // Same guard as in enter(): stop when right() no longer moves the caret.
          if (field.pos() == before) break;
        }
        return stay();
      }
      // The other field has no focus yet, so the column waits for its enter().
      caret_column_ = col + 1;
      return go_to(m);
    }
  }
  // Reached when no field was hit. The button must still be down and the mouse inside the window,
  // and windows that Q_INMULTIWINDOWL reports are not dragged.
  if (code == key::LeftDown && scr().left_down() && mouse_inside(w_.rect()) && !Q_INMULTIWINDOWL(w_.value())) {
    Q_MOVEWINDOW(w_, function_block<GET_MOVE_RC>().block_ptr());
    return stay();
  }
  return std::nullopt;
}

/// The keys that go to another field or leave the READ with Esc or Enter.
std::optional<Read::Move> Read::move_between_fields(int code, int n, xb::InputField& field) {
  if (code == key::Home || clicked_zone(w_, code, kZoneFirst)) {
    // The direction points inward: if the first field refuses, skip() looks forward from it.
    direction_ = 1;
    return go_to(state_.first);
  }
  if (code == key::End || clicked_zone(w_, code, kZoneLast)) {
    // Likewise from the last field the search goes backward.
    direction_ = -1;
    return go_to(state_.last);
  }
  if (code == key::Up || code == key::CtrlLeft || code == key::WheelForward || clicked_zone(w_, code, kZoneUp))
    return go_to(backward(n));
  if (code == key::Down || code == key::CtrlRight || code == key::WheelBackward || clicked_zone(w_, code, kZoneDown))
    return go_to(forward(n));
  if (code == key::Esc) {
    // Esc abandons only in a window that has it as an exit key. The exit action is still evaluated
    // at the end, though the edit is undone and kill skips the validation.
    if (const std::optional<Key> esc = key_in(Q_ISEXITKEY, w_, code)) {
      remember_result(esc->action().raw());
      Q_MESWAR({std::string(kEscPressed)}, kMessageSeconds);
      field.undo();
      state_.kill = true;
      return go_to(0);
    }
  }
  if (code == key::Enter) {
    direction_ = 1;
    // On the last field Enter ends the READ if it is an exit key. On an earlier field, or when it
    // is not one, it goes to the next field; past the last it gives 0 with exit_ set and stays on
    // the last without.
    if (n == state_.last) {
      if (const std::optional<Key> enter = key_in(Q_ISEXITKEY, w_, code)) {
        remember_result(enter->action().raw());
        return go_to(0);
      }
    }
    const int to = next_get(n);
    return go_to(to > state_.last ? (exit_ ? 0 : state_.last) : to);
  }
  return std::nullopt;
}

/// The editing keys of the field.
std::optional<Read::Move> Read::edit(int code, xb::InputField& field) {
  switch (code) {
    // Each editing key calls show_hint() first, which replaces an error message left on the bottom
    // row.
    case key::CtrlU: show_hint(field), field.undo(); return stay();
    case key::Ins:
      show_hint(field);
      READINSERT(!insert_on());
      SHOWSCOREBOARD();
      return stay();
    case key::Right: show_hint(field), field.right(); return stay();
    case key::Left: show_hint(field), field.left(); return stay();
    case key::Backspace: show_hint(field), field.backspace(); return stay();
    case key::Del: show_hint(field), field.delete_char(); return stay();
    case key::CtrlT: show_hint(field), field.del_word_right(); return stay();
    case key::CtrlY:
      show_hint(field);
      // The caret goes to the start first because del_end() deletes from the caret onward.
      field.home();
      field.del_end();
      field.home();
      return stay();
    default: return std::nullopt;
  }
}

/// The Fx and Enter buttons, the window's exit keys and the mouse's hover.
std::optional<Read::Move> Read::leave_or_hover(int code, xb::InputField& field) {
  if (clicked_zone(w_, code, kZoneFunctionKeys)) {
    // Stores the typed text first, so that what is started from the function-key list finds the
    // current value in the variable.
    if (field.changed()) field.assign();
    Q_FX(w_);
    return stay();
  }
  if (clicked_zone(w_, code, kZoneEnter)) {
    remember_result(returns(true));
    return go_to(0);
  }
  // Comes after the steps for moving and editing, so keys such as Up or Del keep their meaning in
  // the form even if they are exit keys of the window.
  if (const std::optional<Key> exit = key_in(Q_ISEXITKEY, w_, code)) {
    remember_result(exit->action().raw());
    return go_to(0);
  }
  if (code == key::MouseMove) {
    hover_.follow(w_, code);
    return stay();
  }
  return std::nullopt;
}

/// A typed character; a field typed out goes on to the next unless confirmation is asked.
Read::Move Read::type(int code, int n, xb::InputField& field) {
  // Must come before the cast: codes of special keys and mouse events may not fit in a char.
  if (field.takes_character(code)) {
    const char c = static_cast<char>(code);
    // Point and comma both jump to the decimals of a number, and neither is inserted.
    if (field.type() == 'N' && (c == '.' || c == ',')) {
      field.to_dec_pos();
    } else {
      insert_on() ? field.insert(c) : field.over_strike(c);
    }
    if (field.type_out() && !confirm_on()) {
      const int to = next_get(n);
      // Typing out the last field gives its own number: it is validated and entered again, and the
      // READ does not end by itself.
      return to > state_.last ? n : to;
    }
    show_hint(field);
  }
  return std::nullopt;
}

// The order settles keys with two meanings. A function or global key with an action hides any
// built-in use of the same code, and ordinary characters come last. A code that no step knows and
// the field does not take leaves the field active.
std::optional<int> Read::handle(int code, int n, xb::InputField& field) {
  // Each step answers the keys it knows and leaves the others to the next.
  if (const std::optional<Move> move = run_key_action(code, field)) return *move;
  if (const std::optional<Move> move = click_on_button(code, field)) return *move;
  if (const std::optional<Move> move = click_on_field(code, field)) return *move;
  if (const std::optional<Move> move = move_between_fields(code, n, field)) return *move;
  if (const std::optional<Move> move = edit(code, field)) return *move;
  if (const std::optional<Move> move = leave_or_hover(code, field)) return *move;
  return type(code, n, field);
}

int Read::read_keys(int n, xb::InputField& field) {
  while (true) {
    if (const std::optional<int> to = handle(read_key(), n, field)) return *to;
  }
}

void Read::visit(int n, xb::InputField& field) {
  enter(field);
  changed_here_ = false;
  while (true) {
    int to = 0;
    // A field already typed out on entry reads no keys. It goes to the next field, or to 0 after
    // the last one.
    if (field.type_out()) {
      const int after = next_get(n);
      to = after > state_.last ? 0 : after;
    } else {
      to = read_keys(n, field);
    }
    // Stored before any block runs, so a VALID block that writes the slot has the last word; run()
    // reads it back after the visit.
    set_next(to);
    // The typed text must be in the variable before validation, since the VALID block gets its
    // value from there.
    if (field.changed()) {
      updated_ = state_.updated = true;
      changed_here_ = true;
      field.assign();
    }
    field.reset();
    // An abandoned READ runs neither the VALID block nor the refresh.
    if (state_.kill) {
      set_next(0);
      break;
    }
    bool valid = true;
    if (field.post_block().is_block()) {
      valid = passes(xb::eval_block(field.post_block(), {field.var_get(), Value(field.changed())}));
      SHOWSCOREBOARD();
      // The block may have changed the variable, so the buffer is filled again from it.
      field.update_buffer();
      // A READ started inside the block resets the shared flag, so this one puts its own back.
      state_.updated = updated_;
    }
    if (changed_here_) {
      // The path starts empty for each refresh, as it lists just the fields of the chain being
      // followed.
      state_.refresh_path.clear();
      const Value self(xb::ObjectPtr(field.shared_from_this()));
      // Goes in with the field's own result and can come back false when a dependent fails, so a
      // good value here may still make the field invalid.
      Value validity(valid);
      REFRESH(self, self, xb::Out<bool>(&validity));
      valid = validity.is_logical() && validity.logical();
    }
    const GetCargo cargo = cargo_of(field);
    if (valid) {
      // A disabled field keeps that status and is not marked valid.
      if (cargo.status() != GetStatus::Disabled)
        Q_SETGETSTATUS(Value(xb::ObjectPtr(field.shared_from_this())), static_cast<int>(GetStatus::Valid), {false},
                       {false});
      break;
    }
    Q_SETGETSTATUS(Value(xb::ObjectPtr(field.shared_from_this())), static_cast<int>(GetStatus::Invalid), {false},
                   {false});
    // An invalid field is held when the user would stay, leave the READ or go on with Enter. Other
    // moves are allowed: the field keeps the invalid status, and first_unfilled() brings the user
    // back to it before a normal end.
    if (to == n || to == 0 || w_.last_key().get() == key::Enter) {
      show_error(field, std::nullopt);
      continue;
    }
    if (changed_here_ || hint_shown_) show_error(field, kMessageSeconds);
    break;
  }
  if (watching_) Q_WATCHKEY({"+"});
  field.kill_focus();
  // Tested again because the VALID blocks and the refresh ran after the first test and may have
  // asked for the end.
  if (state_.kill) set_next(0);
}

Value Read::run() {
  // Lives until run() returns, so the private help topic is still visible to the block evaluated
  // at the end.
  const xb::PrivateFrame privates(xb::rt().variables);
  bottom_row_ = bottom_row_cells();
  if (!w_.has_type(type_letter::KeepHelpTopic)) xb::rt().variables.declare_private("Q_DOCOPEL", Value(kHelpTopic));
  // Runs before the size is tested, so the form is measured after the block has done its work.
  if (state_.format_block.is_block()) xb::eval_block(state_.format_block);
  if (size() == 0) {
    scr().set_pos(scr().max_row() - 1, 0);
    return Value(false);
  }
  state_.kill = false;
  state_.updated = false;
  const std::string read_variable = scr().read_variable;
  scr().read_variable.clear();
  // Its destructor runs after the return value is computed, so the result block still sees this
  // READ's active field and range.
  const OuterRead outer;
  // Default result for leaving without an exit key, as when moving past the last field with exit_
  // set.
  if (const std::optional<Key> enter = key_in(Q_ISEXITKEY, w_, key::Enter)) result_ = enter->action().raw();
  FIRSTLASTGET();
  SHOWSCOREBOARD();

  Value& caller = w_.caller_state().raw();
  // The first element of the caller state is the current field number. It is kept in the window,
  // so a later READ can start from it; a missing or non-numeric one means field 1.
  if (!caller.is_array()) caller = Value::array({Value(1)});
  if (caller.items().empty()) caller.items().emplace_back(1);
  Value& current = caller.items()[0];
  int n = current.is_number() ? static_cast<int>(current.num()) : 1;
  // Brings the start into range: with fields 1 to 5, a stored 9 gives 5 and a stored 0 gives 1.
  n = std::min(std::max(n, state_.first), state_.last);
  // Every field gets its chance in both directions before the READ gives up on them.
  const int most_refusals = 2 * size() + 2;

  while (true) {
    // A normal end is turned back while a field is unfilled or invalid; an abandoned READ is let
    // through.
    if (n == 0 && !state_.kill) {
      if (const int unfilled = first_unfilled()) {
        Q_MESERR({std::string(kUnfilled)}, kMessageSeconds);
        n = unfilled;
      }
    }
    current = Value(n);
    if (n == 0 || state_.kill) break;
    const xb::InputFieldPtr field = field_number(w_, n);
    // A number without a field is stepped over in the current direction and does not count as a
    // refusal.
    if (!field) {
      n = direction_ > 0 ? forward(n) : backward(n);
      continue;
    }
    // Set before refuses(), so a WHEN block finds this field active and its name as the read
    // variable.
    state_.active = Value(xb::ObjectPtr(field));
    field->set_changed(false);
    scr().read_variable = xb::ascii_upper(field->name());
    if (refuses(*field)) {
      // A form whose every field refuses ends instead of going round for ever.
      n = ++refusals_ >= most_refusals ? 0 : skip(n);
      continue;
    }
    refusals_ = 0;
    visit(n, *field);
    // Read from the window slot, which the blocks run during the visit may have changed.
    n = next();
  }

  // Cleared here because the flag is shared: left set, it would end an outer READ too.
  state_.kill = false;
  scr().set_pos(scr().max_row() - 1, 0);
  scr().read_variable = read_variable;
  return result_.is_block() ? xb::eval_block(result_) : Value();
}

}  // namespace

// Each call has its own Read, so nested READs keep separate results and directions and share only
// what is in the read state.
Value Q_READ(Window w) { return Read(std::move(w)).run(); }

void REFRESH(Value given, Value origin, xb::Out<bool> valid) {
  ReadState& state = read_state();
  const xb::InputFieldPtr field = xb::input_field_of(given);
  const xb::InputFieldPtr edited = xb::input_field_of(origin);
  if (!field || !edited) return;
  auto& path = state.refresh_path;
  // The path holds the fields from the edited one down to this one. If A refreshes B and B
  // refreshes A, the second A is found here and the recursion ends.
  if (std::find(path.begin(), path.end(), field.get()) != path.end()) return;
  const Value dependents = cargo_of(*field).dependents().raw();
  if (!dependents.is_array() || dependents.items().empty()) return;
  const std::optional<Window> w = active_window();
  path.push_back(field.get());
  for (const Value& block : dependents.items()) {
    if (!block.is_block()) continue;
    // A dependent is given as a block that yields the item to refresh.
    const Value item = xb::eval_block(block);
    if (empty_value(item)) continue;
    if (is_say_item(item)) {
      if (w) paint_say_item(*w, SayItem(item.array_ptr()));
      continue;
    }
    const xb::InputFieldPtr dependent = xb::input_field_of(item);
    if (!dependent) continue;
    const GetCargo cargo = cargo_of(*dependent);
    // Computed before the display and the VALID block, so both work with the new value.
    if (cargo.compute().raw().is_block()) dependent->var_put(xb::eval_block(cargo.compute().raw()));
    dependent->display();
    if (dependent->post_block().is_block()) {
      // The dependent is made active while its VALID block runs, so that code asking for the
      // active field finds it, then the former one is put back.
      const Value outer = state.active;
      state.active = item;
      const bool passed = passes(xb::eval_block(dependent->post_block(), {dependent->var_get(), Value(true)}));
      state.active = outer;
      if (!passed) {
        // Just the first failure passes its error text to the edited field. If that field had
        // already failed itself, the flag is false on entry and its own text stays.
        if (valid.current().is_logical() && valid.current().logical()) {
          valid = false;
          cargo_of(*edited).error_text().raw() = cargo.error_text().raw();
        }
        if (cargo.status() != GetStatus::Disabled) {
          Q_SETGETSTATUS(given, static_cast<int>(GetStatus::Invalid), {true}, {false});
          dependent->display();
        }
      } else if (cargo.status() != GetStatus::Disabled) {
        Q_SETGETSTATUS(item, static_cast<int>(GetStatus::Valid), {false}, {false});
      }
    }
    // Origin and flag are handed down unchanged, so a failure several levels below still reaches
    // the edited field.
    REFRESH(item, origin, valid);
  }
  // Takes the field off the path again, so that it can be refreshed once more through another
  // branch; only a cycle is stopped.
  path.pop_back();
}

void register_read_engine(xb::FunctionTable& table) { table.add<REFRESH>("REFRESH"); }

XB_MODULE(register_read_engine);

}  // namespace qkit
