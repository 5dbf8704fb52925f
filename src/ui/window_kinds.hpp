// What the dialog and menu kinds share: making a window of a kind, their hooks as blocks,
// their mouse zones (items, the close box and the bottom-line buttons), the clicks their
// run loops answer alike, the help topic of a run, and help pages written as lines.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/expr/variables.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The constructor arguments that every kind takes first.
struct KindArgs {
  xb::Opt<std::string> type;
  Value top, left, bottom, right, title, palette, items, state;
};

/// The type letters with the kind letter added when missing.
std::string with_kind(const xb::Opt<std::string>& type, char kind);
/// A new window (Q_NEWWINDOW) of the kind, without a run hook.
Window new_kind_window(char kind, const KindArgs& args);

/// A hook block that calls `hook` with the window of its first argument.
using WindowHook = void (*)(Window);
Value hook_block(WindowHook hook);
using WindowRun = Value (*)(Window);
Value run_block(WindowRun run);

/// What the window machinery passes a frame hook after the window.
struct FrameTexts {
  std::string box;              ///< the box characters
  std::string joints;           ///< the joints of the window's state (active or not)
  std::string standard_joints;  ///< the standard joints, whatever the state
};
using WindowFrame = void (*)(const Window&, const FrameTexts&);
/// A frame hook block that calls `frame` with the window of its first argument and the
/// texts after it (empty when missing or not texts).
Value frame_block(WindowFrame frame);

/// A key action that does the work and gives NIL, whatever the key reader passes.
using KeyWork = void (*)();
Value action_block(KeyWork work);

// The bottom-line buttons: {id, caption}.
struct BottomButton {
  std::string_view id;
  std::string_view caption;
};
inline constexpr BottomButton kHelpButton{"?", "Help"};
inline constexpr BottomButton kFxButton{"f", "Fx"};
inline constexpr BottomButton kEscButton{"x", "Esc"};
inline constexpr BottomButton kPreviousButton{"u", "<<"};
inline constexpr BottomButton kNextButton{"d", ">>"};

/// Slot 34 made an empty list: each creation builds the zones anew.
void clear_zones(Window& w);
/// An "M" zone with the item's or button's number.
void add_item_zone(Window& w, const xb::Rect& area, int number);
/// The bottom-line buttons, when the mouse is on (Q_BLD24MZONES).
void add_bottom_buttons(Window& w, std::initializer_list<BottomButton> buttons);
/// Drops the bottom-line zones of w (those on the two last rows).
void drop_bottom_buttons(Window& w);

/// What a click hit among the zones every kind answers alike.
enum class Clicked { Elsewhere, CloseBox, EscButton, FxButton, HelpButton, PreviousButton, NextButton };
Clicked clicked_zone(const Window& w, int code);
/// The value of the "M" zone under the mouse, when the mouse is on one.
std::optional<int> item_under_mouse(const Window& w);

/// Whether the code is an exit key of w, and the value of its action (NIL when none).
bool is_exit_key(const Window& w, int code);
Value exit_key_result(const Window& w, int code);
/// Gives w each of `codes` as an exit key with the action of Enter, when Enter is one and
/// the code is not.
void follow_enter(Window& w, std::initializer_list<int> codes);
/// Gives w each of `codes` as an exit key with this action, when Enter is an exit key and
/// the code is not.
void follow_enter_with(Window& w, std::initializer_list<int> codes, const Value& action);
/// Replaces w's Shift-F1 action (NIL removes the key).
void set_help_key(Window& w, const Value& action);

/// The help topic of a run loop: a frame of privates for the run, with Q_DOCOPEL declared
/// in it unless the window's type holds K.
class HelpTopic {
 public:
  HelpTopic(const Window& w, std::string_view topic);
  HelpTopic(const HelpTopic&) = delete;
  HelpTopic& operator=(const HelpTopic&) = delete;

 private:
  xb::PrivateFrame frame_;
};

/// Writes text at the cell in a colour role of the current palette.
void write_in(int role, int row, int col, std::string_view text);
/// The text cut or padded with blanks to `width` (none below 0).
std::string fitted(std::string_view text, int width);
/// The script's array as texts (anything else counts as an empty text).
std::vector<std::string> texts_of(const Value& list);
/// The longest of the texts.
int longest(const std::vector<std::string>& texts);

/// A key help line: the key's name in 11 columns, then "- " and what it does.
std::string key_line(std::string_view name, std::string_view does);
/// A help page that is not shown yet: a message window of type "O" with palette "HELP",
/// without a Shift-F1 of its own.
Value help_page(std::string_view title, const std::vector<std::string>& lines);

/// The rows each module's help menu opened on last time.
struct HelpRows {
  int messages = 1;
  int options = 1;
  int menus = 1;
};
HelpRows& help_rows();

}  // namespace qkit
