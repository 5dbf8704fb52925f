// The console window's functions in a real console, for tests/system/wine_console.sh:
// MAIN(report) first writes more lines than the window shows, so that the window stands
// scrolled inside its larger buffer, then tries the console functions and writes what it
// saw into the report, one "name=value" a line.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/startup.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace {

constexpr int kLinesBeforeTheScreen = 60;
constexpr int kNewRows = 30;
constexpr int kNewColumns = 90;
constexpr std::size_t kHeightSlot = 1;
// Longer than the 31 characters that a Windows console font's face name can hold, so setting it
// tries the over-long case.
const std::string kLongFace(40, 'F');
// Holds a byte above 127 and a CR LF, which both have to survive the trip through the clipboard.
// The blank after \xB3 also ends the escape, as a "d" right behind it would count as a hex digit.
const std::string kClipboardText = "Lipit \xB3 din consola\r\nrand 2";
const std::string kDatabaseFolder = "C:\\DATE\\";
constexpr DWORD kLongestTitle = 256;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

std::string number(const xb::Value& v) { return std::to_string(static_cast<long>(v.num())); }

// Flattens the nested font array to one line: {0, {8, 16}, 54, 400, "X"} gives "0,8x16,54,400,X".
std::string font_text(const xb::Value& font) {
  const xb::Value& size = font.items().at(1);
  return number(font.items().at(0)) + "," + number(size.items().at(0)) + "x" + number(size.items().at(1)) + "," +
         number(font.items().at(2)) + "," + number(font.items().at(3)) + "," + font.items().at(4).text();
}

// Changes a copy of the items and puts a new pair in slot 1, so the caller's font stays as it was
// and can be set again later.
xb::Value with_height(const xb::Value& font, int height) {
  std::vector<xb::Value> items = font.items();
  items[1] = xb::Value::array({items[1].items().at(0), xb::Value(height)});
  return xb::Value::array(std::move(items));
}

xb::Value with_face(const xb::Value& font, const std::string& face) {
  std::vector<xb::Value> items = font.items();
  items[4] = xb::Value(face);
  return xb::Value::array(std::move(items));
}

void MAIN(std::string report_file) {
  for (int i = 1; i <= kLinesBeforeTheScreen; ++i) std::printf("line %d\n", i);
  // The printed lines may still sit in the C library's buffer; they have to reach the console
  // before its size is read.
  std::fflush(stdout);
  std::string report;
  const auto note = [&report](const std::string& name, const std::string& value) {
    report += name + "=" + value + "\n";
  };

  const xb::Value size = call("Q_READCONSOLESIZE");
  note("size", number(size.items().at(0)) + "x" + number(size.items().at(1)));
  xb::Screen& screen = xb::screen();
  note("screen", std::to_string(screen.cols()) + "x" + std::to_string(screen.rows()));
  note("driver", screen.console().name());

  // The start-up's console steps: the title names the product and the database folder.
  xb::rt().variables.declare_public("Q_APPLIDNT", xb::Value::array({xb::Value("VORAN Soft SRL"), xb::Value("qGOODT"),
                                                                    xb::Value("V 4.3"), xb::Value("")}));
  qkit::start_console(kDatabaseFolder);
  char title[kLongestTitle] = {};
  GetConsoleTitleA(title, kLongestTitle);
  note("startup_title", title);
  note("startup_screen", std::to_string(screen.cols()) + "x" + std::to_string(screen.rows()));

  call("SETCONSOLETITLE", {xb::Value("RV870B8 proba - C:\\DATE")});
  call("DELCLOSEMENU");
  call("DELCLOSEMENU");
  // Reached only if the second call, made after the first has done its work, comes back too.
  note("close", "removed twice");

  const xb::Value font = call("GETCONSOLEFONT");
  note("font", font_text(font));
  call("SETCONSOLEFONT", {font});
  note("font_again", font_text(call("GETCONSOLEFONT")));
  // For a height of 16 this asks for 18.
  const int taller = static_cast<int>(font.items().at(kHeightSlot).items().at(1).num()) + 2;
  call("SETCONSOLEFONT", {with_height(font, taller)});
  note("font_taller", font_text(call("GETCONSOLEFONT")));
  // Built from the first font, not the taller one, so the original height is asked for again here.
  call("SETCONSOLEFONT", {with_face(font, kLongFace)});
  note("font_long_face", font_text(call("GETCONSOLEFONT")));
  // The first font is put back before SETMODE, because the number of rows that fit on the display
  // depends on the font's height.
  call("SETCONSOLEFONT", {font});

  const bool put = screen.console().set_clipboard_text(kClipboardText);
  note("clipboard", put && screen.console().clipboard_text() == kClipboardText ? "same" : "different");

  // SETMODE takes rows first while the report writes columns first: 30 and 90, if accepted, read
  // "90x30" below.
  note("setmode", call("SETMODE", {xb::Value(kNewRows), xb::Value(kNewColumns)}).logical() ? "yes" : "no");
  note("after_setmode", std::to_string(screen.cols()) + "x" + std::to_string(screen.rows()));
  // The report is gathered in memory and written only here, so a run that breaks off earlier
  // writes none.
  call("MEMOWRIT", {xb::Value(report_file), xb::Value(report)});
  throw xb::ProgramEnd{0};
}

void register_probe(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_probe);
