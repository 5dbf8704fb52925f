// Messages on the bottom line, and its flash.
#include "ui/bottom_line.hpp"

#include <algorithm>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/keys.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/screen_primitives.hpp"

namespace qkit {

namespace {

constexpr std::string_view kWindowsOnly = "Pentru aceasta operatie utilizati versiunea Windows a programului !";
constexpr std::string_view kFatalPrefix = "*** ";
constexpr std::string_view kMessagePrefix = "*   ";

xb::Screen& scr() { return xb::screen(); }

xb::Rect message_line() { return {scr().max_row(), 0, scr().max_row(), scr().max_col()}; }

/// The message's own text: a wait for a key ends it with " ...".
std::string shown_text(std::string_view text, const xb::Opt<double>& wait) {
  // Only a wait of exactly 0 gets the mark: "Gata  " becomes "Gata ...", while a timed or absent
  // wait leaves the text as it is, blanks included.
  if (wait && *wait == 0) return std::string(xb::trim(text)) + std::string(kWaitMark);
  return std::string(text);
}

void call_back(const Value& text) {
  const Value& callback = batch_state().callback;
  if (callback.is_block()) xb::eval_block(callback, {text});
}

Value message(std::string_view text, MessageLevel level, const xb::Opt<double>& wait, ColourRole role) {
  return MES_24({shown_text(text, wait)}, static_cast<int>(level), wait, role_number(role));
}

}  // namespace

Value MES_24(xb::TextOrEmpty text, int level, xb::Opt<double> wait, int role) {
  const SelectedRole selected(role);
  SavedCursor cursor;
  SavedBottomRow line;
  // Hints have level 0 and so skip both batch branches; they are drawn even in batch mode.
  if (level > 0 && batch_mode() && !batch_state().stop) {
    const std::string_view prefix = level > static_cast<int>(MessageLevel::Error) ? kFatalPrefix : kMessagePrefix;
    Q_MESBAT(Value(std::string(prefix) + *text));
    call_back(Value(*text));
    // Nothing was drawn here, so the guard is released and the row stays as it is, with whatever
    // the callback put there.
    line.release();
    return Value();
  }
  const ScreenDevice device;
  // The width stops one short of the row so that the cursor after the text stays on it. With
  // max_col 79, 20 characters start at column 30 with the cursor at 50; 100 characters count as 79
  // and put it at 79.
  const int width = std::min(static_cast<int>(text->size()), scr().max_col());
  const int col = (scr().max_col() + 1 - width) / 2;
  scr().fill(message_line(), scr().current_colour());
  scr().write(scr().max_row(), col, *text, scr().current_colour());
  // With stop set, the message is already drawn when the callback gets it, and it goes to Q_END
  // instead of the collected list.
  if (level > 0 && batch_mode() && batch_state().stop) {
    call_back(Value(*text));
    Q_END(Level::Fatal, *text);
  }
  if (level >= static_cast<int>(MessageLevel::Error)) {
    Q_BEEPERR(Value());
  } else if (level == static_cast<int>(MessageLevel::Warning)) {
    Q_BEEPWAR(Value());
  }
  if (!wait) {
    // A message without a wait has to outlive this call, so the saved row is not put back.
    line.release();
    return Value(" ");
  }
  // Keys pressed before the message appeared must not answer it.
  scr().clear_typeahead();
  scr().set_cursor_shape(xb::CursorShape::Normal);
  scr().set_pos(scr().max_row(), col + width);
  const int code = INKEYNM(wait);
  // Only the low byte of the key code is kept: 321 comes back as character 65.
  return Value(std::string(1, static_cast<char>(static_cast<unsigned char>(code))));
}

Value Q_MESERR(xb::TextOrEmpty text, xb::Opt<double> wait) {
  return message(*text, MessageLevel::Error, wait, ColourRole::Error);
}

Value Q_MESWAR(xb::TextOrEmpty text, xb::Opt<double> wait) {
  return message(*text, MessageLevel::Warning, wait, ColourRole::Warning);
}

Value Q_MESHLP(xb::TextOrEmpty text, xb::Opt<double> wait) {
  return message(*text, MessageLevel::Hint, wait, ColourRole::Help);
}

void SMES24(xb::TextOrEmpty saved_row, int role) {
  scr().hold();
  // The empty message fills the row with the role's colour, which the next line reads back from
  // the first cell.
  MES_24({}, static_cast<int>(MessageLevel::Hint), std::nullopt, role);
  const xb::Attribute flash = scr().buffer().at(scr().max_row(), 0).attribute;
  // Only the cells in the row's first colour take the new one, so that the text stays
  // readable and differently coloured parts (highlighted buttons) keep their colours.
  const std::size_t step = static_cast<std::size_t>(saved_cell_bytes());
  // The attribute starts halfway into a cell; a cell of 4 bytes would have it at offset 2.
  const std::size_t attribute_at = step / 2;
  std::string rebuilt = *saved_row;
  if (rebuilt.size() > attribute_at) {
    // Copied before the loop, because the first pass may overwrite this very byte.
    const char plain = rebuilt[attribute_at];
    for (std::size_t at = attribute_at; at < rebuilt.size(); at += step)
      if (rebuilt[at] == plain) rebuilt[at] = static_cast<char>(flash);
  }
  put_bottom_row(rebuilt);
  scr().release();
}

bool Q_UTVERXBDIALECT() {
  Q_MESERR({std::string(kWindowsOnly)}, 0.0);
  return false;
}

void register_bottom_line(xb::FunctionTable& table) {
  table.add<MES_24>("MES_24");
  table.add<Q_MESERR>("Q_MESERR");
  table.add<Q_MESWAR>("Q_MESWAR");
  table.add<Q_MESHLP>("Q_MESHLP");
  table.add<SMES24>("SMES24");
  table.add<Q_UTVERXBDIALECT>("Q_UTVERXBDIALECT");
}

XB_MODULE(register_bottom_line);

}  // namespace qkit
