// The window manager: the life cycle that every window kind goes through, and the ways a
// window is run.
//
//   Q_NEWWINDOW   a record in state 1 (new), with Esc and Shift-F1
//   Q_CREATEWINDOW  1 -> 3: saves the area beneath, draws frame, title and content
//   Q_ACTWINDOW   3 -> 2: the one window that reads keys
//   Q_DEACTWINDOW 2 -> 3
//   Q_DESTROYWINDOW 3 -> 1: puts the area beneath back
//
// A kind plugs in through the hook slots of the record (layout, frame, paint, activate,
// run, deactivate, destroy); the manager knows kinds only by the type letters it reads.
// There is no list of windows: windows stack on the program's own calls, each remembering
// its parent. Misuse ends the program (level 2).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "ui/window.hpp"

namespace qkit {

inline constexpr std::string_view kNoActiveWindow = "Nu exista fereastra activa !";

/// Module-wide state of the window manager.
struct WindowManager {
  /// The last window activated, or the parent of the last one closed.
  std::optional<Window> current;
  /// Whether the current window is active (at most one is).
  bool active = false;
  /// One entry for each Q_BEGWINDOW not yet ended.
  struct Opened {
    Value window;
    Value background;
    Value previous;  ///< the window that was active before
  };
  std::vector<Opened> opened;
  /// The member lists of the window groups running, innermost last.
  std::vector<xb::ArrayPtr> groups;
  /// BOX_SD, read once.
  std::optional<bool> alternative_joints;
};
WindowManager& window_manager();

/// The active window, when one is.
std::optional<Window> active_window();
/// The active window; none ends the program with "Nu exista fereastra activa !".
Window require_active_window();

// The frame texts of code page 437 that the frame hook receives.
inline constexpr std::string_view kSingleBox = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view kStandardJoints = "\xC2\xB4\xC1\xC3";
inline constexpr std::string_view kAlternativeJoints = "\xD2\xB5\xD0\xC6";
/// The line under a title.
inline constexpr char kTitleLine = '\xC4';

xb::ArrayPtr Q_NEWWINDOW(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                         Value palette, Value items, Value state, Value run);
void Q_CREATEWINDOW(Window w);
/// Activates the given window; without one, gives the active window (NIL when none).
Value Q_ACTWINDOW(std::optional<Window> given);
/// Deactivates the active window and gives it (NIL, doing nothing, when none is active).
Value Q_DEACTWINDOW(xb::OrEmpty<bool> close, xb::OrEmpty<bool> no_wait);
/// Destroys the given window (NIL: the current window).
void Q_DESTROYWINDOW(std::optional<Window> given);
/// The value of the active window's run hook.
Value Q_RUNWINDOW();

Value Q_POPUPWINDOW(Window w, std::optional<Window> background);
void Q_BEGWINDOW(std::optional<Window> w, std::optional<Window> background);
void Q_ENDWINDOW(std::optional<Window> w, std::optional<Window> background);
Value Q_EXECWINDOW(Window w);
Value Q_MULTIWINDOW(xb::ArrayPtr windows, std::optional<Window> background, xb::Opt<double> start,
                    xb::Opt<xb::BlockPtr> end);
bool Q_INMULTIWINDOWL(Value w);

bool Q_MOVEWINDOW(Window w, xb::Opt<xb::BlockPtr> moved);
int Q_WTOP(int height);
int Q_WBOTTOM(int height);
int Q_WLEFT(int width);
int Q_WRIGHT(int width);

/// Whether BOX_SD asks for the alternative frame joints.
bool Q_BOXSD();
/// The standard frame hook.
void FRAMEWINDOW(Window w, xb::TextOrEmpty box, xb::TextOrEmpty joints, xb::TextOrEmpty standard_joints);
/// Saves the area under w into slot 20 / puts it back.
void SAVEWAREA(Window w);
void RESTWAREA(Window w);
/// The default Shift-F1 action: the help menu over the active window's key pages.
Value HLPWINDOW();

void register_window_life(xb::FunctionTable& table);
void register_window_runs(xb::FunctionTable& table);
void register_window_group(xb::FunctionTable& table);
void register_window_geometry(xb::FunctionTable& table);

}  // namespace qkit
