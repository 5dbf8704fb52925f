// The block runner: runs the lines of a script text up to the line that ends their block.
//
// Control lines steer the run (conditions, loops, inclusions of other texts); expression
// lines are evaluated piece by piece. A block read blind is followed through its structure
// without evaluating anything. The runner keeps the position in the current text; the texts
// that "#DO" and "#SDO" interrupt wait on the include stack of the module's state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"
#include "script/script_reader.hpp"
#include "script/script_state.hpp"

namespace xb {
class Screen;
}

namespace qkit {

class BlockRunner {
 public:
  explicit BlockRunner(ScriptCursor cursor);

  /// Runs lines until one ends the block and returns its keyword: EndOfModel at the end of
  /// the run's own text, Return at the end of an included one. `ending`, when given,
  /// receives the ending line (an "#ELSEIF" carries its condition).
  Keyword run_block(bool blind, ScriptLine** ending = nullptr);

 private:
  bool blind_now(bool blind) const { return blind || state_.exit_flag || state_.loop_flag; }
  void poll_escape();

  void run_if(ScriptLine& line, bool blind);
  void run_while(ScriptLine& line, bool blind);
  void run_do(ScriptLine& line, bool blind);
  void run_sdo(ScriptLine& line, bool blind);
  void run_expressions(ScriptLine& line, bool blind);
  void run_exit(bool blind);
  void run_loop(bool blind);

  /// Runs an included text to its "#RETURN" and goes on after the including line.
  void include(std::string text);
  /// The condition of an "#IF", "#ELSEIF" or "#WHILE" line.
  bool condition(ScriptLine& line);
  /// The first piece of a "#DO" or "#SDO" line, trimmed.
  std::string argument(const ScriptLine& line, std::string_view keyword) const;
  [[noreturn]] void wrong_end(std::string_view expected) const;

  ScriptState& state_;
  ScriptCursor cursor_;
  const xb::Function* key_reader_;  ///< looked up once: the poll runs for every line
  xb::Screen& screen_;              ///< where the poll looks for a key first
};

/// Evaluates a piece, compiling it on its first run.
xb::Value evaluate_piece(Piece& piece);

/// A line count right-aligned in `width` columns, as the messages show it.
std::string line_number(std::size_t lines, int width);

}  // namespace qkit
