// The recorder of demonstration screens: a table of whole-screen images (alias demo, the
// fields C_ROW, C_COL, C_TYPE and SCR), each with its cursor position and shape, kept in
// playing order. Its editor browses the screens, moves them through a one-screen buffer,
// lays a typed text window over a screen, pastes it in, reads such a window back from a
// screen, and saves the result.
//
// New and changed screens live in a swap table in the temporary folder until they are
// saved; saving writes a complete new demo table in list order and renames it, with its memo
// file, over the old one. The recorder is dormant unless the catalogue defines the alias
// demo; the start-up opens it and the end of the program closes it.
//
// The recorder works on a screen of 80 x 25: its messages go on row 24, screen contents are
// 160 bytes a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Mode "O" opens the recorder (the image, when given, fills the buffer), "C" closes it,
/// anything else runs the editor; nothing at all when the catalogue has no alias demo.
xb::Value Q_DEMOSCREEN(xb::Value image, xb::TextOrEmpty mode);

void register_demo_recorder(xb::FunctionTable& table);

namespace demo {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kMessageRow = kScreenRows - 1;
inline constexpr int kRowBytes = 2 * kScreenCols;
inline constexpr int kTextLines = 24;
/// The private variable that holds the pad character of text-window lines.
inline constexpr std::string_view kFillVariable = "FILLCHAR";
inline constexpr std::string_view kFill = " ";

/// A screen with its cursor: the four values of a record.
struct Image {
  int row = 0;
  int col = 0;
  int shape = 0;
  std::string screen;
};

/// Where a screen of the list lives: a record of the demo table or of the swap table.
struct Entry {
  int area = 0;
  std::uint32_t record = 0;
};

/// The text window: its frame's rows and columns and the cursor, absolute on the screen.
struct TextWindow {
  int top = 17, bottom = 22, row = 18;
  int left = 3, right = 76, col = 4;
  std::vector<std::string> lines = std::vector<std::string>(kTextLines);
  bool shown = false;
  bool insert = false;
  std::string saved;  ///< the screen under the frame while it is drawn

  int inner_width() const { return right - left - 1; }
  /// The line the cursor is on (0-based) and the cursor's place in it.
  std::size_t line() const { return static_cast<std::size_t>(row - top - 1); }
  std::size_t place() const { return static_cast<std::size_t>(col - left - 1); }
};

struct Recorder {
  std::optional<std::string> demo_file;  ///< none while the recorder is not open
  std::string swap_file;
  int demo_area = 0;
  int swap_area = 0;
  xb::Value open_state;  ///< what Q_USEALIAS opened for the demo table
  std::vector<Entry> screens;
  std::size_t position = 0;  ///< 1-based; 0 when the list is empty
  Image current;
  Image buffer;
  std::string pending;  ///< the message shown with the next screen
  TextWindow text;
  bool message_shown = false;
  std::string message_saved;  ///< the bottom row under the message
  bool unsaved = false;
};

Recorder& recorder();

// Images and the screen (demo_recorder.cpp).
Image screen_image();
void show_image(const Image& image);
void show_message(const std::string& text);
void hide_message();
/// Writes the image into a record of the demo or swap table; the list is unsaved then.
void write_image(const Entry& entry, const Image& image);
/// Appends a record to the swap table and gives its entry.
Entry new_swap_record();
/// The pad character of text-window lines (FILLCHAR): a blank, none while a window is read.
std::string fill_char();

// The text window (demo_text_window.cpp).
void show_text_window();
void hide_text_window();
/// Draws the lines and places the cursor, moved off the frame.
void refresh_text_window();
void write_char(char c);
void delete_char();
void tab(bool forward);
void move_cursor(int rows, int cols);
void move_text_window(int rows, int cols);
void resize_text_window(int rows, int cols);
void cursor_to_line_start();
void cursor_to_line_end();
void new_line();
void delete_line();
/// Reads a text window from a frame found on the current image (Alt-F).
void read_text_window();
/// Whether a frame of single lines in the colour of text windows starts at the byte offset.
bool is_box(const std::string& screen, std::size_t corner, int& bottom_row, int& right_col);

// The help page (demo_help.cpp).
void show_help();

}  // namespace demo

}  // namespace qkit
