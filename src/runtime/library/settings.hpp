// SET and the numbers of the settings it reaches.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

enum class SetNumber : int {
  Exact = 1,
  Fixed = 2,
  Decimals = 3,
  DateFormat = 4,
  Epoch = 5,
  Path = 6,
  Default = 7,
  Exclusive = 8,
  SoftSeek = 9,
  Unique = 10,
  Deleted = 11,
  Cancel = 12,
  Typeahead = 14,
  Colour = 15,
  Cursor = 16,
  Console = 17,
  Device = 20,
  Printer = 23,    ///< console output goes to the printer too
  PrintFile = 24,  ///< the printer file: SET(24, name [, append])
  Margin = 25,
  Bell = 26,
  Confirm = 27,
  Escape = 28,
  Insert = 29,
  Exit = 30,
  Scoreboard = 32,
  Wrap = 35,
  EventMask = 39,
  FileCase = 100,   ///< "UPPER", "LOWER" or "MIXED": the case of the last part of file names
  EndOfLine = 101,  ///< the line end of written text lines
};

/// SET(number [, value]) from C++: `args` are SET's whole arguments (the value is args[1]).
Value SET(int number, Args args);

void register_settings(FunctionTable& table);

}  // namespace xb
