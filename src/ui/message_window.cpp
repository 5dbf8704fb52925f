// The message window: a few lines of text in a framed window that waits for Enter or Esc and
// can be dragged with the mouse. Message windows are also the pages of every help, shown one
// at a time with PgDn and PgUp.
#include <algorithm>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/bottom_line.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kEscHelp = "Esc        - Revenire";
constexpr std::string_view kEnterHelp = "Enter      - Revenire";
constexpr std::string_view kPgDnHelp = "PgDn       - Pagina urmatoare";
constexpr std::string_view kPgUpHelp = "PgUp       - Pagina precedenta";
constexpr std::string_view kHint = "Enter,ESC-revenire ...";
constexpr std::string_view kPagesHint = "PgDn,PgUp-pagina urmatoare,precedenta, Enter,ESC-revenire ...";
constexpr std::string_view kNotAMessage = "Nu este fereastra de tip: MESSAGE !";
constexpr std::string_view kHelpTopic = "wmes";
/// Frame and the blank column on each side of the text.
constexpr int kSideColumns = 4;
constexpr int kFrameRows = 2;
constexpr int kTitleRows = 2;

xb::Screen& scr() { return xb::screen(); }

std::string title_text(const Window& w) {
  const Value& title = w.title().raw();
  return title.text_or_empty();
}

// Fills in only the edges the caller left open. Top must be settled before bottom and left before
// right, since each second edge is counted from the first.
void layout_message(Window w) {
  const std::vector<std::string> lines = texts_of(w.items().raw());
  // Three lines in a titled window give 3 + 2 + 2 = 7 rows; without a title, 5.
  const int height = static_cast<int>(lines.size()) + kFrameRows + (w.titled() ? kTitleRows : 0);
  // The title counts as a line here, so a long title widens the window, up to the full screen
  // width. A longest text of 30 gives 34 columns.
  const int width =
      std::min(std::max(longest(lines), static_cast<int>(title_text(w).size())) + kSideColumns, scr().max_col() + 1);
  // With max_row 24 and height 7, top is (24 - 7) / 2 = 8 and bottom 8 + 7 - 1 = 14.
  if (!w.top().get()) w.top() = (scr().max_row() - height) / 2;
  if (!w.bottom().get()) w.bottom() = w.top().get().value() + height - 1;
  if (!w.left().get()) w.left() = (scr().max_col() + 1 - width) / 2;
  if (!w.right().get()) w.right() = w.left().get().value() + width - 1;
}

void paint_message(Window w) {
  const xb::Rect area = w.rect();
  const int width = area.right - area.left + 1;
  const std::vector<std::string> lines = texts_of(w.items().raw());
  // Text starts one column inside the client area and is fitted to the width less kSideColumns,
  // which keeps the blank column on both sides.
  for (std::size_t i = 0; i < lines.size(); ++i)
    write_in(role_number(ColourRole::Normal), w.client_row() + static_cast<int>(i), w.client_column() + 1,
             fitted(lines[i], width - kSideColumns));
  w.bottom_line() = std::string(kHint);
  follow_enter(w, {key::LeftDoubleClick});
  // Zones are appended to the window's list, so the old ones go first; otherwise a second paint
  // would leave duplicates. Clearing after the two calls below would lose the new zones.
  clear_zones(w);
  add_bottom_buttons(w, {kHelpButton, kFxButton, kEscButton});
  add_close_box_zone(w);
}

/// The help menu of a message window: its exit-key and function-key pages.
void message_help() {
  const Value pages = Value::array({Q_HLPEXITKEYS(std::nullopt), Q_HLPFUNCKEYS(std::nullopt)});
  help_rows().messages = help_menu(pages.array_ptr(), help_rows().messages);
}

// Reads keys until one ends the message. Clicked zones are tested before the exit keys, so a click
// on a button gets the button's meaning.
Value run_message(Window w) {
  const HelpTopic topic(w, kHelpTopic);
  // Declared outside the loop because it must remember from one mouse move to the next whether a
  // button was hovered.
  Hover hover;
  while (true) {
    // Drops keys typed ahead, so that a key pressed before the read does not dismiss an unread
    // message.
    scr().clear_typeahead();
    const int code = Q_INKEY(0, std::nullopt);
    switch (clicked_zone(w, code)) {
      case Clicked::CloseBox:
      case Clicked::EscButton: return Value(false);
      case Clicked::FxButton: Q_FX(w); continue;
      case Clicked::HelpButton: message_help(); continue;
      case Clicked::PreviousButton:
      // Both directions return the same value; turn_after later finds the direction from the
      // page's last key and the mouse position.
      case Clicked::NextButton: return Value(true);
      case Clicked::Elsewhere: break;
    }
    // A press inside the window that hit no zone can start a move. A press outside is treated like
    // any other key: an exit key ends the run, the rest beep.
    if (code == key::LeftDown && Q_MLEFTDOWN(Value()) && Q_MOVERW(w)) {
      Q_MOVEWINDOW(w, std::nullopt);
    } else if (is_exit_key(w, code)) {
      return exit_key_result(w, code);
    } else if (code == key::MouseMove) {
      hover.follow(w, code);
    } else {
      Q_BEEPKEY(Value());
    }
  }
}

// The pages.

std::vector<std::size_t> shown_pages(const xb::ArrayPtr& pages) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < pages->items.size(); ++i)
    if (!pages->items[i].is_nil()) at.push_back(i + 1);
  return at;
}

/// Where the pages start: at `start` when it is a page number, else at 1, or at the next
/// page that is there (after the last comes the first).
std::size_t first_shown(const std::vector<std::size_t>& numbers, const Value& start, std::size_t count) {
  // The result is a position in numbers, not a page number. With numbers {1, 3}, count 3 and start
  // 2, the first number not below 2 is 3, so the result is 1. A start that is no number becomes 0
  // and leads to the first page.
  const double wanted = start.is_number() ? start.num() : 0;
  if (wanted < 1 || wanted > static_cast<double>(count)) return 0;
  const auto next = std::find_if(numbers.begin(), numbers.end(),
                                 [wanted](std::size_t n) { return static_cast<double>(n) >= wanted; });
  return next == numbers.end() ? 0 : static_cast<std::size_t>(next - numbers.begin());
}

// Checks a page when its turn comes, so a wrong element further on is reported only on reaching
// it. Q_END must not return here, because page may be empty at the dereference.
Window message_page(const xb::ArrayPtr& pages, std::size_t number) {
  const std::optional<Window> page = window_of(pages->items[number - 1]);
  if (!page || !page->has_type(type_letter::Message)) Q_END(Level::Misuse, kNotAMessage);
  return *page;
}

bool has_help_key(const Window& page) { return Q_ISFUNCKEY(page, key::ShiftF1, xb::Out<Value>(nullptr)); }

void show_page(Window page, bool several) {
  Q_CREATEWINDOW(page);
  if (Q_MPRESENT(Value())) {
    // These buttons take the place of the window's own, so the old set is dropped before the
    // paging set is added. The help button appears only when Shift-F1 is among the page's function
    // keys.
    drop_bottom_buttons(page);
    if (has_help_key(page)) {
      add_bottom_buttons(page, {kHelpButton, kFxButton, kPreviousButton, kNextButton, kEscButton});
    } else {
      add_bottom_buttons(page, {kFxButton, kPreviousButton, kNextButton, kEscButton});
    }
  } else if (several) {
    page.bottom_line() = std::string(kPagesHint);
  }
  Q_ACTWINDOW(page);
  Q_RUNWINDOW();
}

/// Where the page's last key leads: forward, back, the same page, or out.
enum class Turn { Stop, Next, Previous, Same };

// Works from the last key kept in the page, as show_page does not use the result of Q_RUNWINDOW.
// Keys without a case of their own, Enter and Esc among them, stop the paging.
Turn turn_after(const Window& page) {
  const int code = page.last_key().get().value_or(0);
  switch (clicked_zone(page, code)) {
    case Clicked::CloseBox:
    case Clicked::EscButton: return Turn::Stop;
    case Clicked::NextButton: return Turn::Next;
    case Clicked::PreviousButton: return Turn::Previous;
    default: break;
  }
  if (code == key::PgDn) return Turn::Next;
  if (code == key::PgUp) return Turn::Previous;
  // A run that ended on a mouse move shows the same page again instead of closing the help.
  if (code == key::MouseMove) return Turn::Same;
  return Turn::Stop;
}

}  // namespace

xb::ArrayPtr Q_NEWMESSAGE(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                          Value palette, Value lines) {
  Window w =
      new_kind_window(type_letter::Message, {type, top, left, bottom, right, title, palette, lines, Value::array()});
  w.layout_hook().raw() = hook_block(layout_message);
  w.paint_hook().raw() = hook_block(paint_message);
  w.run_hook().raw() = run_block(run_message);
  // Esc and Enter both end the run with false, while the paging keys set by show_pages return
  // true.
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, returns(false)));
  set_help_key(w, action_block(message_help));
  return w.array();
}

// Runs the pages one after another and returns the number of the last one shown, or 0 when there
// is none. The window active before is put back at the end.
int show_pages(const xb::ArrayPtr& pages, const Value& start) {
  const std::vector<std::size_t> numbers = shown_pages(pages);
  if (numbers.empty()) return 0;
  const bool several = numbers.size() > 1;
  // A single page gets no paging keys and ends after one run, whatever key closed it.
  if (several) {
    for (std::size_t n : numbers) {
      // An element that is no window is passed over here; message_page deals with it when it is
      // reached.
      if (const std::optional<Window> page = window_of(pages->items[n - 1])) {
        Q_SETEXITKEY(page, new_key(key::PgDn, kPgDnHelp, returns(true)));
        Q_SETEXITKEY(page, new_key(key::PgUp, kPgUpHelp, returns(true)));
      }
    }
  }
  const Value previous = Q_DEACTWINDOW({false}, {false});
  std::size_t at = first_shown(numbers, start, pages->items.size());

  while (true) {
    Window page = message_page(pages, numbers[at]);
    show_page(page, several);
    // The turn must be found before the page is deactivated and destroyed, since it depends on the
    // page's last key and zones.
    const Turn turn = several ? turn_after(page) : Turn::Stop;
    Q_DEACTWINDOW({true}, {false});
    Q_DESTROYWINDOW(page);
    if (turn == Turn::Stop) break;
    // Paging wraps at both ends. With three pages, Next from position 2 gives 3 % 3 = 0, and
    // Previous from 0 gives (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned value
    // from going below zero.
    if (turn == Turn::Next) at = (at + 1) % numbers.size();
    if (turn == Turn::Previous) at = (at + numbers.size() - 1) % numbers.size();
  }
  if (const std::optional<Window> w = window_of(previous)) Q_ACTWINDOW(w);
  return static_cast<int>(numbers[at]);
}

int Q_MESSAGES(xb::ArrayPtr pages, xb::Out<Value> start) {
  // start is read and then overwritten with the page last shown, so a caller that keeps the
  // variable reopens the help there. After an empty list it holds 0, which first_shown takes as
  // the first page.
  const int shown = show_pages(pages, start.given());
  start = Value(shown);
  return shown;
}

void register_message_window(xb::FunctionTable& table) {
  table.add<Q_NEWMESSAGE>("Q_NEWMESSAGE");
  table.add<Q_MESSAGES>("Q_MESSAGES");
}

XB_MODULE(register_message_window);

}  // namespace qkit
