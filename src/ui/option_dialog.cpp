// The option dialog: the framework's question box. Some lines of text over a row of buttons,
// one of which the user picks with the arrows, Enter, Esc or the mouse; the chosen button
// comes back in element 1 of the caller's state array.
#include <algorithm>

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

constexpr std::string_view kEnterHelp = "Enter      - Terminare cu acceptare optiune";
constexpr std::string_view kHint = "Shift F1-ajutor, ENTER-acceptare, ESC-abandon";
constexpr std::string_view kHelpTopic = "wopt";
constexpr std::string_view kNavigationTitle = "Taste de navigare";
/// The frame and the blank column on each side of the text.
constexpr int kSideColumns = 4;
/// Frame, blank row, buttons, blank row, frame.
constexpr int kFrameAndButtonRows = 5;
constexpr int kTitleRows = 2;
/// The columns between two buttons.
constexpr int kButtonGap = 2;
// Elements of the items {text lines, captions}.
constexpr std::size_t kLines = 0;
constexpr std::size_t kCaptions = 1;

xb::Screen& scr() { return xb::screen(); }

// Positions count from 0 here. A missing element, or a list that is not an array, yields one
// shared NIL, so the reference handed back stays valid and callers need no check of their own.
const Value& element(const Value& list, std::size_t at) {
  static const Value nil;
  if (!list.is_array() || list.array_ptr()->items.size() <= at) return nil;
  return list.array_ptr()->items[at];
}

std::vector<std::string> lines_of(const Window& w) { return texts_of(element(w.items().raw(), kLines)); }
std::vector<std::string> captions_of(const Window& w) { return texts_of(element(w.items().raw(), kCaptions)); }

/// The buttons side by side, each caption and a gap, without the last gap.
int buttons_width(const std::vector<std::string>& captions) {
  // Every caption adds its gap, so one gap too many is taken off at the end: two captions of 2
  // characters give 4 + 4 - 2 = 6. Without captions the sum would be -2, which the max lifts to 0.
  int total = 0;
  for (const std::string& c : captions) total += static_cast<int>(c.size()) + kButtonGap;
  return std::max(total - kButtonGap, 0);
}

/// The caller's state array, made to hold element 1.
std::vector<Value>& state_of(Window& w) {
  if (!w.caller_state().raw().is_array()) w.caller_state().raw() = Value::array();
  std::vector<Value>& state = w.caller_state().raw().array_ptr()->items;
  // An empty array gets a NIL element, so callers may index [0] without a test.
  if (state.empty()) state.emplace_back();
  return state;
}

// A state without a number counts as button 1. The range is not checked here; layout_options has
// already clamped the stored number to the buttons.
int chosen_of(Window& w) {
  const Value& chosen = state_of(w)[0];
  return chosen.is_number() ? static_cast<int>(chosen.num()) : 1;
}

// Works out the four edges from the contents. Three lines under a title need 3 + 5 + 2 = 10 rows;
// with max_row() at 24 and no top given, the window runs from row (24 - 10) / 2 = 7 to row 16.
void layout_options(Window w) {
  const std::vector<std::string> lines = lines_of(w);
  const std::vector<std::string> captions = captions_of(w);
  const int count = static_cast<int>(captions.size());
  // The inner max keeps the upper bound at 1 when there are no captions, because std::clamp needs
  // a lower bound that does not exceed the upper one.
  state_of(w)[0] = Value(std::clamp(chosen_of(w), 1, std::max(count, 1)));

  const bool titled = w.titled();
  const Value& title = w.title().raw();
  const int title_length = title.is_text() ? static_cast<int>(title.text().size()) : 0;
  const int height = static_cast<int>(lines.size()) + kFrameAndButtonRows + (titled ? kTitleRows : 0);
  // The widest of title, text and button row decides, plus the side columns, but never more than
  // max_col() + 1.
  const int width =
      std::min(std::max({title_length, longest(lines), buttons_width(captions)}) + kSideColumns, scr().max_col() + 1);
  const int top = w.top().get().value_or((scr().max_row() - height) / 2);
  const int left = w.left().get().value_or((scr().max_col() - width) / 2);
  w.top() = top;
  w.bottom() = top + height - 1;
  w.left() = left;
  w.right() = left + width - 1;
}

/// Where the buttons stand: their row and the column of each.
struct ButtonRow {
  int row = 0;
  std::vector<int> columns;
};

// Reads back what paint_options stored in kind_data: the row, then the array of columns. Until a
// painting has stored them the column list is empty.
ButtonRow button_row(const Window& w) {
  ButtonRow buttons;
  const Value& data = w.kind_data().raw();
  if (!data.is_array() || data.array_ptr()->items.size() < 2) return buttons;
  const std::vector<Value>& parts = data.array_ptr()->items;
  buttons.row = parts[0].is_number() ? static_cast<int>(parts[0].num()) : 0;
  if (parts[1].is_array())
    for (const Value& col : parts[1].array_ptr()->items)
      buttons.columns.push_back(col.is_number() ? static_cast<int>(col.num()) : 0);
  return buttons;
}

// Buttons are numbered from 1. A number without a recorded column draws nothing, which also covers
// a window that has not been painted yet.
void draw_button(const Window& w, int number, bool chosen) {
  const std::vector<std::string> captions = captions_of(w);
  const ButtonRow buttons = button_row(w);
  if (number < 1 || number > static_cast<int>(buttons.columns.size())) return;
  const auto at = static_cast<std::size_t>(number - 1);
  write_in(role_number(chosen ? ColourRole::Selected : ColourRole::Normal), buttons.row, buttons.columns[at],
           captions[at]);
}

// Draws the text, then places the buttons, records where they stand and draws them. The click
// zones and the recorded columns come from the same pass, so that they agree.
void paint_options(Window w) {
  const xb::Rect area = w.rect();
  const int width = area.right - area.left + 1;
  const std::vector<std::string> lines = lines_of(w);
  for (std::size_t i = 0; i < lines.size(); ++i)
    write_in(role_number(ColourRole::Normal), w.client_row() + static_cast<int>(i), area.left + 2,
             fitted(lines[i], width - kSideColumns));
  clear_zones(w);
  add_close_box_zone(w);

  const std::vector<std::string> captions = captions_of(w);
  // One row stays blank under the text: three lines from client row 10 fill rows 10 to 12, and the
  // buttons stand on row 14.
  const int row = w.client_row() + static_cast<int>(lines.size()) + 1;
  // Centres the button row in the text area; the final 2 steps over the frame and the blank
  // column. With left 25, width 30 and buttons 6 wide, the first starts at 25 + (30 - 4 - 6) / 2 +
  // 2 = 37.
  int col = area.left + (width - kSideColumns - buttons_width(captions)) / 2 + kButtonGap;
  std::vector<Value> columns;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int length = static_cast<int>(captions[i].size());
    columns.emplace_back(col);
    // The zone takes in the row above and the row below the caption, so a click just beside the
    // text still hits the button. The item number counts from 1, as the state does.
    add_item_zone(w, {row - 1, col, row + 1, col + length - 1}, static_cast<int>(i + 1));
    col += length + kButtonGap;
  }
  // Must come before the drawing below, because draw_button finds its row and column through this
  // value.
  w.kind_data().raw() = Value::array({Value(row), Value::array(std::move(columns))});
  const int chosen = chosen_of(w);
  for (std::size_t i = 1; i <= captions.size(); ++i) draw_button(w, static_cast<int>(i), static_cast<int>(i) == chosen);
  add_bottom_buttons(w, {kHelpButton, kFxButton, kEscButton});
  w.bottom_line() = std::string(kHint);
}

std::vector<std::string> navigation_lines() {
  return {"",
          key_line("\x1B", "Cu o optiune la stinga"),
          key_line("\x1A", "Cu o optiune la dreapta"),
          key_line("Home", "Prima optiune"),
          key_line("End", "Ultima optiune"),
          "",
          key_line("Enter", "Acceptare optiune"),
          ""};
}

/// The option help: the exit keys, the navigation and the function keys.
void option_help() {
  const Value pages = Value::array(
      {Q_HLPEXITKEYS(std::nullopt), help_page(kNavigationTitle, navigation_lines()), Q_HLPFUNCKEYS(std::nullopt)});
  // The value help_menu gives back is kept and handed in again at the next opening.
  help_rows().options = help_menu(pages.array_ptr(), help_rows().options);
}

/// The next key of the run: a click that activated the window comes first.
int next_key(Window& w) {
  int code = 0;
  // With mark "A" and the mouse on a zone, the key already stored in the window is answered at
  // once instead of waiting for a new one.
  if (w.mouse_mark().get() == "A" && zone_under_mouse(w)) {
    code = w.last_key().get().value_or(0);
  } else {
    code = Q_INKEY(0, std::nullopt);
  }
  // Cleared on both paths, so the stored click is answered once and later calls wait for a key.
  w.mouse_mark() = "";
  return code;
}

// Each turn reads one key, lets the first matching branch set the new choice or a result, then
// updates state and highlight, and only then leaves. The order of the branches matters: buttons
// are tested before the other zones, and those before the exit keys.
Value run_options(Window w) {
  const HelpTopic topic(w, kHelpTopic);
  const int count = static_cast<int>(captions_of(w).size());
  // Keys typed before the dialog appeared must not answer the question.
  scr().clear_typeahead();
  Hover hover;
  while (true) {
    const int before = chosen_of(w);
    int chosen = before;
    const int code = next_key(w);
    const std::optional<int> button = item_under_mouse(w);
    std::optional<Value> result;
    if (code == key::MouseMove && button) {
      hover.follow(w, code);
      chosen = *button;
    } else if (code == key::LeftUp || code == key::RightUp) {
      // A release ends nothing.
    } else if (code == key::Left) {
      // The arrows wrap around: with three buttons, Left on 1 goes to 3 and Right on 3 goes to 1.
      chosen = chosen > 1 ? chosen - 1 : count;
    } else if (code == key::Right) {
      chosen = chosen < count ? chosen + 1 : 1;
    } else if (code == key::End || code == key::Home) {
      chosen = code == key::End ? count : 1;
    } else if (key::is_click(code) && button) {
      chosen = *button;
      w.mouse_mark() = "E";
      // Only sets the result; the loop still stores and draws the clicked button before it
      // returns.
      result = Value(true);
    } else if (const Clicked clicked = clicked_zone(w, code); clicked != Clicked::Elsewhere) {
      // Close box and Esc button answer false; the other two buttons do their work and the dialog
      // goes on.
      if (clicked == Clicked::CloseBox || clicked == Clicked::EscButton) result = Value(false);
      if (clicked == Clicked::FxButton) Q_FX(w);
      if (clicked == Clicked::HelpButton) option_help();
    } else if (is_exit_key(w, code) && (!Q_MEVENT(Value(code)) || Q_MMWIN(Value(), w) > 0)) {
      // Enter arrives here, through the exit key that Q_NEWOPTIONS registers. An exit key that is
      // a mouse event counts only when Q_MMWIN gives a number above 0.
      result = exit_key_result(w, code);
    } else if (code == key::MouseMove) {
      hover.follow(w, code);
    } else {
      Q_BEEPKEY(Value());
    }
    // Without buttons, Left and End give 0; the count test keeps that out of the caller's state.
    if (count > 0 && chosen != before) {
      state_of(w)[0] = Value(chosen);
      draw_button(w, before, false);
      draw_button(w, chosen, true);
    }
    if (result) return *result;
  }
}

}  // namespace

// The bottom and right arguments are ignored, since layout_options derives both edges from the
// text and the buttons.
xb::ArrayPtr Q_NEWOPTIONS(xb::Opt<std::string> type, Value top, Value left, Value /*bottom*/, Value /*right*/,
                          Value title, Value palette, Value options, Value state) {
  Window w = new_kind_window(type_letter::Options, {type, top, left, Value(), Value(), title, palette, options, state});
  w.layout_hook().raw() = hook_block(layout_options);
  w.paint_hook().raw() = hook_block(paint_options);
  w.run_hook().raw() = run_block(run_options);
  Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, returns(true)));
  set_help_key(w, action_block(option_help));
  return w.array();
}

void register_option_dialog(xb::FunctionTable& table) { table.add<Q_NEWOPTIONS>("Q_NEWOPTIONS"); }

XB_MODULE(register_option_dialog);

}  // namespace qkit
