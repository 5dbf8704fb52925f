// The console window of the Windows program: its title, the Close item of its system menu,
// the size of the window and the console font. Failures of the system calls are not
// reported: the functions return as usual.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/console_font.hpp"

namespace qkit {

namespace {

HANDLE standard_output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

/// The screen buffer that the console shows, for the font: the program draws on a buffer of
/// its own, and not every console gives the font of a buffer that is not shown.
class ShownBuffer {
 public:
  ShownBuffer()
      : handle_(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr)) {}
  ~ShownBuffer() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ShownBuffer(const ShownBuffer&) = delete;
  ShownBuffer& operator=(const ShownBuffer&) = delete;
  HANDLE handle() const { return handle_ != INVALID_HANDLE_VALUE ? handle_ : standard_output(); }

 private:
  HANDLE handle_;
};

/// The font settings are those of the current window size, not of the largest one.
constexpr BOOL kCurrentWindow = FALSE;

ConsoleFont font_of(const CONSOLE_FONT_INFOEX& info) {
  ConsoleFont font;
  font.index = static_cast<int>(info.nFont);
  font.width = info.dwFontSize.X;
  font.height = info.dwFontSize.Y;
  font.family = static_cast<int>(info.FontFamily);
  font.weight = static_cast<int>(info.FontWeight);
  for (std::size_t i = 0; i < kFaceNameUnits && info.FaceName[i] != 0; ++i)
    font.face += static_cast<char>(info.FaceName[i]);
  return font;
}

CONSOLE_FONT_INFOEX info_of(const ConsoleFont& font) {
  CONSOLE_FONT_INFOEX info{};
  info.cbSize = sizeof info;
  info.nFont = static_cast<DWORD>(font.index);
  info.dwFontSize = COORD{static_cast<SHORT>(font.width), static_cast<SHORT>(font.height)};
  info.FontFamily = static_cast<UINT>(font.family);
  info.FontWeight = static_cast<UINT>(font.weight);
  // At most kLongestFaceName characters, so that the 0 unit always fits.
  const std::size_t length = std::min(font.face.size(), kLongestFaceName);
  std::size_t i = 0;
  for (; i < length; ++i) info.FaceName[i] = static_cast<unsigned char>(font.face[i]);
  info.FaceName[i] = 0;
  return info;
}

}  // namespace

void SETCONSOLETITLE(xb::TextOrEmpty title) { SetConsoleTitleA(title->c_str()); }

/// The Close item stays away for the life of the console window.
void DELCLOSEMENU() {
  const HWND window = GetConsoleWindow();
  if (!window) return;
  if (const HMENU menu = GetSystemMenu(window, FALSE)) {
    DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
    DrawMenuBar(window);
  }
}

/// {columns, rows} of the visible console window, also when it shows another part of a
/// larger buffer; the screen's own size when the console cannot tell.
xb::Value Q_READCONSOLESIZE() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(standard_output(), &info))
    return xb::Value::array({xb::Value(xb::screen().cols()), xb::Value(xb::screen().rows())});
  const SMALL_RECT& window = info.srWindow;
  return xb::Value::array({xb::Value(window.Right - window.Left + 1), xb::Value(window.Bottom - window.Top + 1)});
}

xb::Value GETCONSOLEFONT() {
  CONSOLE_FONT_INFOEX info{};
  info.cbSize = sizeof info;
  GetCurrentConsoleFontEx(ShownBuffer().handle(), kCurrentWindow, &info);
  return font_description(font_of(info));
}

void SETCONSOLEFONT(xb::Value description) {
  const std::optional<ConsoleFont> font = font_of_description(description);
  if (!font) return;
  CONSOLE_FONT_INFOEX info = info_of(*font);
  SetCurrentConsoleFontEx(ShownBuffer().handle(), kCurrentWindow, &info);
}

void register_console_control(xb::FunctionTable& table) {
  table.add<SETCONSOLETITLE>("SETCONSOLETITLE");
  table.add<DELCLOSEMENU>("DELCLOSEMENU");
  table.add<Q_READCONSOLESIZE>("Q_READCONSOLESIZE");
  table.add<GETCONSOLEFONT>("GETCONSOLEFONT");
  table.add<SETCONSOLEFONT>("SETCONSOLEFONT");
}

XB_MODULE(register_console_control);

}  // namespace qkit
