/*
 * Runs a text editor whose keys a script function can watch and steer. MEMOEDIT checks its
 * arguments, builds the editor, sends the handler its start calls and enters the key loop. In a
 * pass of the loop a key goes first to a key block set for it, then to the base editor, then to
 * the handler, whose answer HandleUdf turns into an action. A `performed` flag goes with the
 * answer so that a key is not carried out twice. The loop ends on the exit flag, and the saved
 * flag decides which text comes back. Scripts reach the same object by member and method names.
 */
#include "viewers/memo_editor.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"

namespace qkit {

namespace {

using xb::Value;
namespace key = xb::key;

constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 255;
// A handler's answer from 1 to 31 is put into the text as the character of that code, not
// performed as a key.
constexpr int kFirstControlCode = 1;
constexpr int kLastControlCode = 31;
constexpr int kDefaultTabSize = 3;
/// The period of the keyboard poll while LSCROLL is on.
constexpr double kDragPollSeconds = 0.05;

/// Whether a condition block's answer lets a key's action run: only a true logical does.
bool holds(const Value& answer) { return answer.is_logical() && answer.logical(); }
/// The sub-code of MEMOEDIT's argument errors.
constexpr int kArgumentSubCode = 1127;

bool in(const std::vector<int>& list, int code) { return std::find(list.begin(), list.end(), code) != list.end(); }
bool is_character(int code) { return code >= kFirstCharacter && code <= kLastCharacter; }
// The lower bound is exclusive: CtrlBase itself is no letter.
bool is_ctrl_letter(int code) { return code > key::CtrlBase && code <= key::CtrlZ; }

xb::Screen& scr() { return xb::screen(); }

// Builds a new array at each call, so a script that changes the list it got leaves the editor's
// own list as it was.
Value list_value(const std::vector<int>& codes) {
  std::vector<Value> items;
  items.reserve(codes.size());
  for (int c : codes) items.emplace_back(c);
  return Value::array(std::move(items));
}

std::vector<int> ascii_keys() {
  std::vector<int> codes;
  for (int c = kFirstCharacter; c <= kLastCharacter; ++c) codes.push_back(c);
  return codes;
}

// Cuts the fraction off (2.9 gives 2). NIL and other values that are no number give the fallback,
// which is how left-out arguments get their defaults.
int int_of(const Value& v, int fallback) {
  return v.deref().is_number() ? static_cast<int>(v.deref().num()) : fallback;
}

bool flag_of(const Value& v) { return v.deref().is_logical() && v.deref().logical(); }

}  // namespace

// --- The key lists.

const std::vector<int>& TMemoEditor::edit_keys() {
  static const std::vector<int> keys = {
      key::Down,  key::Up,       key::Left,    key::Right,     key::CtrlLeft,      key::CtrlRight, key::Home,
      key::End,   key::CtrlHome, key::CtrlEnd, key::PgUp,      key::PgDn,          key::CtrlPgUp,  key::CtrlPgDn,
      key::Enter, key::Enter,    key::Del,     key::Backspace, key::CtrlBackspace, key::Tab,       key::ShiftTab};
  return keys;
}

// handle_key performs these before the handler hears of them, and report_mode gives mode 1 for
// them even when the text has changed.
const std::vector<int>& TMemoEditor::configurable_keys() {
  static const std::vector<int> keys = {key::CtrlN, key::CtrlY, key::CtrlT, key::CtrlB, key::CtrlW, key::CtrlEnter};
  return keys;
}

const std::vector<int>& TMemoEditor::mouse_keys() {
  static const std::vector<int> keys = {key::LeftUp, key::WheelForward, key::WheelBackward};
  return keys;
}

// HandleUdf performs these for a Default and for a Data answer alike, and a handler may also
// answer with one of them to have it performed.
const std::vector<int>& TMemoEditor::extended_keys() {
  static const std::vector<int> keys = {key::AltW,      key::CtrlA,     key::CtrlC,    key::CtrlV,    key::ShiftIns,
                                        key::CtrlX,     key::ShiftDown, key::ShiftUp,  key::ShiftDel, key::ShiftRight,
                                        key::ShiftLeft, key::ShiftEnd,  key::ShiftHome};
  return keys;
}

TMemoEditor::TMemoEditor(std::string_view text, xb::EditorSetup setup) : TextEditor(text, setup) {}

std::shared_ptr<TMemoEditor> make_memo_editor(std::string_view text, xb::EditorSetup setup) {
  auto editor = std::make_shared<TMemoEditor>(text, setup);
  // The object keeps only a weak pointer to itself: a shared one would be a cycle and the editor
  // would never be freed. It can't be set in the constructor, where no shared pointer owns the
  // object yet.
  editor->self_ = std::static_pointer_cast<xb::ObjectData>(editor);
  return editor;
}

// --- The protocol.

void TMemoEditor::MemoInit(Value handler) {
  // An empty text counts as no handler, just like NIL or a logical; then there are no start calls.
  const Value& h = handler.deref();
  if (h.is_text() && !h.text().empty())
    handler_ = h.text();
  else
    handler_.reset();
  if (!handler_) return;
  for (;;) {
    // A handler that answers 34 and then 0 is called twice and toggles word wrap once. It has to
    // answer 0 or NIL at some point, for nothing else ends this loop.
    const Value code = CallUdf(static_cast<int>(HandlerMode::Start));
    if (code.is_nil() || (code.is_number() && code.num() == udf_code::Default)) break;
    // No key was pressed, so the answer stands in as the key too.
    HandleUdf(int_of(code, 0), code, false);
  }
}

Value TMemoEditor::CallUdf(int mode) {
  if (!handler_) return {};
  const Place place = cursor();
  Value result = xb::call_function(
      *handler_, {Value(mode), Value(place.line + 1), Value(place.column), Value(xb::ObjectPtr(handle()))});
  // The handler may have moved the screen cursor; the editor's goes back.
  show_cursor();
  return result;
}

// Codes 32 to 255 go in as text and the others are performed as editing keys. The range check is
// what lets the cast to one byte keep the code whole.
void TMemoEditor::perform_for_handler(int key) {
  if (is_character(key))
    insert_character(static_cast<unsigned char>(key));
  else
    perform(key);
}

void TMemoEditor::HandleUdf(int key, Value code, bool performed) {
  const Value& c = code.deref();
  // NIL or any other answer that is no number counts as Default, so a handler that returns nothing
  // leaves the key its normal effect.
  const int answer = c.is_number() ? static_cast<int>(c.num()) : udf_code::Default;
  const bool extended = in(extended_keys(), key);
  switch (answer) {
    case udf_code::Default:
      if (!performed && (is_character(key) || key == key::AltW || key == key::CtrlW || extended || key == key::Esc ||
                         key == key::Ins || in(mouse_keys(), key)))
        perform_for_handler(key);
      return;
    case udf_code::Ignore: show_cursor(); return;
    // Narrower than Default: CtrlW and the mouse keys are dropped here.
    case udf_code::Data:
      if (!performed && (is_character(key) || extended || key == key::Esc || key == key::Ins)) perform_for_handler(key);
      return;
    // This and the codes below act even when the key was already performed; the flag only holds
    // back the key itself and answers that are keys.
    case udf_code::ToggleWrap: set_word_wrap(!word_wrap()); return;
    case udf_code::ToggleScroll: set_vertical_scroll(!vertical_scroll()); return;
    case udf_code::WordRight: word_right(); return;
    case udf_code::BottomEnd: go_bottom_end(); return;
    case udf_code::Nothing: return;
    default: break;
  }
  // From here on the answer is a key or character that replaces the pressed one, which is too late
  // once the editor has performed that.
  if (performed) return;
  if (answer >= kFirstControlCode && answer <= kLastControlCode)
    insert_character(static_cast<unsigned char>(answer));
  else if (is_ctrl_letter(answer) || in(extended_keys(), answer))
    perform(answer);
}

void TMemoEditor::KeyboardHook(int key) {
  if (!handler_) {
    // Without a handler the key is treated as if one had answered Default, so the mouse keys still
    // work.
    HandleUdf(key, Value(udf_code::Default), false);
    return;
  }
  // The hook gets keys that the editor has not acted on, hence false for `performed` below.
  const auto mode = changed() ? HandlerMode::KeptKeyChanged : HandlerMode::KeptKey;
  HandleUdf(key, CallUdf(static_cast<int>(mode)), false);
}

bool TMemoEditor::scrolling() {
  // Looked up at each call, so a handler can switch the polling on or off in the middle of an
  // edit. A missing variable means off.
  const xb::Cell cell = xb::rt().variables.find("LSCROLL");
  return cell && flag_of(*cell);
}

int TMemoEditor::read_key(std::optional<int>& carried) {
  if (carried) {
    const int key = *carried;
    carried.reset();
    // This key left the keyboard buffer in an earlier pass. It is set as the last key again
    // because the handler reads it through LASTKEY().
    scr().set_last_key(key);
    return key;
  }
  // A wait of 0 lasts until a key comes. The short wait can end without one, and that lets
  // handle_key call the handler during a drag.
  return scrolling() ? scr().inkey(kDragPollSeconds) : scr().inkey(0);
}

bool TMemoEditor::run_key_block(int key, std::optional<int>& carried) {
  const Value block = scr().key_action(key);
  if (!block.is_block()) return false;
  // The condition and the action block get the same three arguments.
  const std::vector<Value> where = {Value(caller_), Value(caller_line_), Value(scr().read_variable)};
  // A key set with a condition acts only while the condition holds; otherwise it is a key.
  const Value condition = scr().key_condition(key);
  if (condition.is_block() && !holds(xb::eval_block(condition, where))) return false;
  xb::eval_block(block, where);
  // A key that the block left in the buffer is taken out now. Edit runs no key block for a carried
  // key, so a block that stuffs its own key does not start itself again.
  if (scr().next_key() != 0) carried = scr().inkey(std::nullopt);
  return true;
}

int TMemoEditor::report_mode(int key) const {
  const bool waiting = scr().next_key() != 0;
  const bool configurable = in(configurable_keys(), key);
  if (key == key::None && !waiting) return static_cast<int>(HandlerMode::KeptKey);  // a drag poll
  // With several keys waiting, an ordinary key is reported with mode 1 or 2, and mode 0 comes only
  // once the buffer is empty. F1 and the configurable keys never give 0.
  if (!waiting && !configurable && key != key::F1) return static_cast<int>(HandlerMode::Idle);
  if (!configurable && changed()) return static_cast<int>(HandlerMode::KeptKeyChanged);
  return static_cast<int>(HandlerMode::KeptKey);
}

// First the key's action, unless a key block took its place, then the report to the handler.
// Listed keys are performed before the report, so the handler sees their effect and can't prevent
// it.
void TMemoEditor::handle_key(int key, bool block_ran) {
  const bool listed =
      in(edit_keys(), key) || is_character(key) || in(configurable_keys(), key) || in(extended_keys(), key);
  if (!block_ran) {
    // Ins and Esc are the editor's own only when there is no handler.
    if (listed || ((key == key::Ins || key == key::Esc) && !handler_)) {
      perform_for_handler(key);
    } else {
      const bool outside =
          !in(configurable_keys(), key) && !in(extended_keys(), key) && (key < 0 || key > kLastCharacter);
      // With a handler, Esc goes through the hook before anything is done, so an answer of 32
      // (Ignore) keeps it from being performed.
      if (outside || (key == key::Ins && editable() && handler_) || (key == key::Esc && handler_)) KeyboardHook(key);
    }
  }
  if (handler_ && (listed || key == key::F1 || (key == key::None && scrolling()))) {
    // The handler sees the screen as the key left it.
    display();
    // Asked after the key was performed, so changed() already counts this key's own edit.
    const int mode = report_mode(key);
    // When a key block ran, the key itself has not been performed, so a Default answer still lets
    // a character into the text.
    HandleUdf(key, CallUdf(mode), !block_ran);
  }
}

void TMemoEditor::Edit() {
  display();
  // The answer to this first idle call is not acted on. The call is left out when keys are already
  // waiting, for instance some that the handler stuffed during its start calls.
  if (handler_ && scr().next_key() == 0) CallUdf(static_cast<int>(HandlerMode::Idle));
  std::optional<int> carried;
  while (!exit()) {
    // Must be noted before read_key, which empties `carried`.
    const bool was_carried = carried.has_value();
    const int key = read_key(carried);
    const bool block_ran = !was_carried && run_key_block(key, carried);
    handle_key(key, block_ran);
    display();
  }
}

// --- Scripts.

bool TMemoEditor::has(std::string_view name) const {
  // Names are compared exactly, in upper case. A member added to get, set or call has to be added
  // here too for has to report it.
  static const std::vector<std::string_view> names = {
      "XUSERFUNCTION", "AEDITKEYS",   "AASCIIKEYS",   "ACONFIGURABLEKEYS", "AMOUSEKEYS", "AEXTKEYS", "TEXTLINE",
      "TEXTCOLUMN",    "SCREENROW",   "SCREENCOLUMN", "CHANGED",           "SAVED",      "EXITED",   "INSERT",
      "WORDWRAP",      "SCROLL",      "EDITABLE",     "LINELENGTH",        "TABSIZE",    "MEMOINIT", "EDIT",
      "KEYBOARDHOOK",  "EXISTUDF",    "HANDLEUDF",    "CALLUDF",           "GETTEXT",    "PERFORM",  "INSERTCHARACTER",
      "WORDRIGHT",     "GOBOTTOMEND", "DISPLAY"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

Value TMemoEditor::get(std::string_view member) {
  if (member == "XUSERFUNCTION") return handler_ ? Value(*handler_) : Value();
  if (member == "AEDITKEYS") return list_value(edit_keys());
  if (member == "AASCIIKEYS") return list_value(ascii_keys());
  if (member == "ACONFIGURABLEKEYS") return list_value(configurable_keys());
  if (member == "AMOUSEKEYS") return list_value(mouse_keys());
  if (member == "AEXTKEYS") return list_value(extended_keys());
  if (member == "TEXTLINE") return Value(cursor().line + 1);
  if (member == "TEXTCOLUMN") return Value(cursor().column);
  if (member == "SCREENROW") return Value(screen_row());
  if (member == "SCREENCOLUMN") return Value(screen_column());
  if (member == "CHANGED") return Value(changed());
  if (member == "SAVED") return Value(saved());
  if (member == "EXITED") return Value(exit());
  if (member == "INSERT") return Value(insert_mode());
  if (member == "WORDWRAP") return Value(word_wrap());
  if (member == "SCROLL") return Value(vertical_scroll());
  if (member == "EDITABLE") return Value(editable());
  if (member == "LINELENGTH") return Value(line_length());
  if (member == "TABSIZE") return Value(tab_size());
  return ObjectData::get(member);
}

void TMemoEditor::set(std::string_view member, Value value) {
  const Value& v = value.deref();
  if (member == "XUSERFUNCTION") {
    // The same rule as in MemoInit, but no start calls follow.
    handler_ = v.is_text() && !v.text().empty() ? std::optional<std::string>(v.text()) : std::nullopt;
  } else if (member == "SAVED") {
    // Only a true logical sets a flag; assigning 1 or NIL clears it.
    set_saved(flag_of(v));
  } else if (member == "EXITED") {
    set_exit(flag_of(v));
  } else if (member == "INSERT") {
    set_insert_mode(flag_of(v));
  } else if (member == "WORDWRAP") {
    set_word_wrap(flag_of(v));
  } else if (member == "SCROLL") {
    set_vertical_scroll(flag_of(v));
  } else if (member == "EDITABLE") {
    set_editable(flag_of(v));
  } else {
    // Members that only get knows, such as TEXTLINE, end up here as well.
    ObjectData::set(member, value);
  }
}

Value TMemoEditor::call(std::string_view method, xb::Args args) {
  // A missing argument reads as NIL, so the fallbacks below apply: INSERTCHARACTER without one
  // inserts a blank.
  const auto arg = [&](std::size_t i) { return i < args.size() ? args[i].deref() : Value(); };
  if (method == "MEMOINIT") {
    MemoInit(arg(0));
  } else if (method == "EDIT") {
    Edit();
  } else if (method == "KEYBOARDHOOK") {
    KeyboardHook(int_of(arg(0), 0));
  } else if (method == "EXISTUDF") {
    return Value(ExistUdf());
  } else if (method == "HANDLEUDF") {
    HandleUdf(int_of(arg(0), 0), arg(1), flag_of(arg(2)));
  } else if (method == "CALLUDF") {
    return CallUdf(int_of(arg(0), 0));
  } else if (method == "GETTEXT") {
    return Value(text());
  } else if (method == "PERFORM") {
    return Value(perform(int_of(arg(0), 0)));
  } else if (method == "INSERTCHARACTER") {
    insert_character(static_cast<unsigned char>(int_of(arg(0), kFirstCharacter)));
  } else if (method == "WORDRIGHT") {
    word_right();
  } else if (method == "GOBOTTOMEND") {
    go_bottom_end();
  } else if (method == "DISPLAY") {
    display();
  } else {
    return ObjectData::call(method, args);
  }
  // Methods without a result of their own give the editor back, so a script can chain calls.
  return Value(handle());
}

// --- MEMOEDIT.

namespace {

enum class Expect { Text, Number, Logical, TextOrLogical };

// `position` is the index in the argument list and `name` goes into the error text. The table runs
// in checking order, not by position: when nRight (4) and nBottom (3) are both wrong, the error
// names nRight.
struct Argument {
  std::size_t position;
  std::string_view name;
  Expect expect;
};

/// In the order in which MEMOEDIT checks them.
constexpr Argument kArguments[] = {
    {0, "cString", Expect::Text},
    {1, "nTop", Expect::Number},
    {2, "nLeft", Expect::Number},
    {4, "nRight", Expect::Number},
    {3, "nBottom", Expect::Number},
    {5, "lEditMode", Expect::Logical},
    {6, "cUserFunction", Expect::TextOrLogical},
    {7, "nLineLength", Expect::Number},
    {8, "nTabSize", Expect::Number},
    {9, "nTextBuffRow", Expect::Number},
    {10, "nTextBuffColumn", Expect::Number},
    {11, "nWindowRow", Expect::Number},
    {12, "nWindowColumn", Expect::Number},
};

bool fits(const Value& v, Expect expect) {
  // NIL fits every kind because each argument may be left out.
  if (v.is_nil()) return true;
  switch (expect) {
    case Expect::Text: return v.is_text();
    case Expect::Number: return v.is_number();
    case Expect::Logical: return v.is_logical();
    case Expect::TextOrLogical: return v.is_text() || v.is_logical();
  }
  return false;
}

Value argument_error(std::string description, xb::Args args) {
  xb::ErrorInfo info;
  info.code = xb::ErrorCode::Argument;
  info.subsystem = "BASE";
  info.sub_code = kArgumentSubCode;
  info.description = std::move(description);
  info.operation = "MEMOEDIT";
  for (const Value& a : args) info.args.push_back(a.deref());
  // What raise_error gives becomes MEMOEDIT's own result.
  return xb::raise_error(std::move(info));
}

/// The procedure that called MEMOEDIT and its line, for key blocks.
std::pair<std::string, int> caller_of_memoedit() {
  const auto frames = xb::rt().call_stack.innermost_first();
  if (frames.size() < 2) return {"", 0};
  return {std::string(frames[1].name), frames[1].line};
}

std::string tabs_replaced(const std::string& text, int tab_size) {
  // The lower limit of 0 matters: a negative size cast to size_t would ask for a huge string.
  const std::string blanks(static_cast<std::size_t>(std::max(0, tab_size)), ' ');
  std::string out;
  out.reserve(text.size());
  // Each tab becomes the same number of blanks wherever it stands, not a jump to the next tab
  // stop: at size 3, a tab after one character gives three blanks. Size 0 removes tabs.
  for (char c : text) {
    if (c == '\t')
      out += blanks;
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

Value MEMOEDIT(xb::Args args) {
  const auto arg = [&](std::size_t i) { return i < args.size() ? args[i].deref() : Value(); };
  for (const Argument& a : kArguments)
    if (!fits(arg(a.position), a.expect))
      return argument_error("<" + std::string(a.name) + "> Argument type error", args);

  xb::Screen& s = scr();
  const std::string text = arg(0).text_or_empty();
  const xb::Rect area{int_of(arg(1), 0), int_of(arg(2), 0), int_of(arg(3), s.max_row()), int_of(arg(4), s.max_col())};
  // Equal edges pass, so an area of one row or one column is allowed.
  if (area.top > area.bottom || area.left > area.right)
    return argument_error("<nTop,nLeft,nRight,nBottom> Argument error", args);
  const Value handler = arg(6);
  const int tab_size = int_of(arg(8), kDefaultTabSize);
  // Also the default for the window column: a text column of 10 with no nWindowColumn gives 10 for
  // both.
  const int text_column = int_of(arg(10), 0);
  const xb::EditorSetup setup{.area = area,
                              .editable = arg(5).is_logical() ? arg(5).logical() : true,
                              .line_length = int_of(arg(7), 0),
                              .tab_size = tab_size,
                              .text_row = int_of(arg(9), 1),
                              .text_column = text_column,
                              .window_row = int_of(arg(11), 0),
                              .window_column = int_of(arg(12), text_column)};

  // The editor works on a copy without tabs, while `text` keeps the caller's tabs for the returns
  // below.
  const auto editor = make_memo_editor(tabs_replaced(text, tab_size), setup);
  const auto [caller, line] = caller_of_memoedit();
  editor->set_caller(caller, line);
  // Either logical value means this, true as well as false: the text is shown, no key is read and
  // the text comes back unchanged.
  if (handler.is_logical()) {
    // Display only.
    editor->display();
    s.set_pos(std::min(area.bottom, s.max_row()), 0);
    return Value(text);
  }
  // The start calls come before the display, so what they set, such as word wrap, is in effect
  // when it is drawn.
  editor->MemoInit(handler);
  editor->display();
  editor->Edit();
  // A saved text has its tabs turned into blanks even where the user changed nothing else.
  return Value(editor->saved() ? editor->text() : text);
}

namespace {

/// The class object that TMEMOEDITOR() gives: NEW makes an editor.
class MemoEditorClass : public xb::ObjectData {
 public:
  std::string class_name() const override { return "TMEMOEDITOR"; }
  bool has(std::string_view name) const override { return name == "NEW"; }
  Value call(std::string_view method, xb::Args args) override {
    if (method == "NEW") return TMEMOEDITOR(args);
    return ObjectData::call(method, args);
  }
};

// Holds the one class object, made at the first call without arguments and given again at later
// ones.
struct MemoEditorClassState {
  xb::ObjectPtr made;
};

}  // namespace

Value TMEMOEDITOR(xb::Args args) {
  if (args.empty()) {
    auto& state = xb::rt().state<MemoEditorClassState>();
    if (!state.made) state.made = std::make_shared<MemoEditorClass>();
    return Value(state.made);
  }
  // The constructor's arguments: text, top, left, bottom, right, edit allowed, line length,
  // tab size, text row, text column, window row, window column.
  const auto arg = [&](std::size_t i) { return i < args.size() ? args[i].deref() : Value(); };
  // Unlike MEMOEDIT there is no type or area check here: a value of the wrong type just gets its
  // default. There is also no handler argument, so from the line length on the positions are one
  // lower; a script names the handler through MEMOINIT.
  xb::Screen& s = scr();
  const xb::EditorSetup setup{
      .area = {int_of(arg(1), 0), int_of(arg(2), 0), int_of(arg(3), s.max_row()), int_of(arg(4), s.max_col())},
      .editable = arg(5).is_logical() ? arg(5).logical() : true,
      .line_length = int_of(arg(6), 0),
      .tab_size = int_of(arg(7), kDefaultTabSize),
      .text_row = int_of(arg(8), 1),
      .text_column = int_of(arg(9), 0),
      .window_row = int_of(arg(10), 0),
      .window_column = int_of(arg(11), 0)};
  // The text goes in with its tabs as they are.
  const auto editor = make_memo_editor(arg(0).text_or_empty(), setup);
  // The returned handle keeps the editor alive after this function ends, since the editor's
  // pointer to itself is weak.
  return Value(editor->handle());
}

void register_memo_editor(xb::FunctionTable& table) {
  table.add<MEMOEDIT>("MEMOEDIT");
  table.add<TMEMOEDITOR>("TMEMOEDITOR");
}

XB_MODULE(register_memo_editor);

}  // namespace qkit
