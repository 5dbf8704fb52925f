// A tiny program for the terminal test: shows a frame, then reads keys and mouse events
// and writes each code to the log file named by its argument, until it reads "q" or its
// input has ended; "o" runs its stack out.
#include <fstream>
#include <iostream>
#include <string>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace {

/// Runs the stack out, as a program gone wrong would (the limit is never reached).
int exhaust_stack(long depth, long limit) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == limit) return frame[0];
  return exhaust_stack(depth + 1, limit) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: terminal_keys LOG\n";
    return 2;
  }
  std::ofstream log(argv[1]);
  xb::Runtime runtime;
  xb::Screen& screen = xb::screen();
  screen.set_event_mask(xb::event_mask::All);
  screen.set_colours("W+/B");
  screen.box({0, 0, 3, 30}, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ", screen.current_colour());
  // Control bytes are data too: they are shown as their glyphs.
  screen.write(1, 2, "READY \x10\x1A\x18\x03", screen.current_colour());
  screen.write(2, 2,
               std::string("nul\x00"
                           "esc\x1b"
                           "cr\r|",
                           12),
               screen.current_colour());
  while (true) {
    const int code = screen.inkey(0);
    log << code << '\n' << std::flush;
    screen.write(5, 0, "KEY " + std::to_string(code) + "        ", screen.current_colour());
    if (code == 'o') return exhaust_stack(0, argc > 2 ? std::stol(argv[2]) : -1);
    if (code == 'q' || screen.input_ended()) break;
  }
  screen.console_write("\nBye from the test");
  return 0;
}
