// Reading a script text as logical lines.
//
// A script text is read in one pass from a character position: each physical line is the
// next line of the memo-line engine (254 columns, tab 4, word wrap) with its blanks removed at
// both ends. A line beginning "//" is a comment; a line ending ";" continues on the next one.
// A logical line begins with one of the control keywords, or is an expression line.
//
// The logical line found at a position is always the same, so a ScriptSource keeps every line
// it has read, with its pieces and their compiled expressions: a loop that comes back to a line
// finds it ready. Compiled expressions resolve names when they run, so a script cannot tell.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/expr/compiler.hpp"

namespace qkit {

enum class Keyword {
  Do,
  Sdo,
  Return,
  While,
  Exit,
  Loop,
  EndDo,
  If,
  ElseIf,
  Else,
  EndIf,
  Execute,
  Declare,
  EndOfText,   ///< the text has no more lines
  EndOfModel,  ///< the end of the run's own text (never read from a text)
};

/// The keyword as a script writes it ("#EOMODEL" for the end of the run's text).
std::string_view keyword_text(Keyword keyword);

/// A text between two ";" of a line's rest, compiled on its first run.
struct Piece {
  std::string text;
  bool blank = false;  ///< nothing but blanks: runs nothing
  xb::ExpressionPtr compiled;
};

/// A line's rest cut at every ";" (string literals are not respected); a final ";" gives no
/// piece and an empty rest none at all.
std::vector<std::string> cut_pieces(std::string_view rest);

struct ScriptLine {
  Keyword keyword = Keyword::EndOfText;
  std::string rest;  ///< the text after the keyword; an expression line's whole text
  std::vector<Piece> pieces;
  std::size_t next = 0;             ///< character position of the following line
  std::size_t lines_read = 0;       ///< physical lines read once this line is read
  ScriptLine* following = nullptr;  ///< the line read next, once known
};

class ScriptSource;

/// Where a run stands in a text: what the include stack keeps of an interrupted text.
struct ScriptCursor {
  std::shared_ptr<ScriptSource> source;
  std::size_t position = 0;
  std::size_t lines_read = 0;
  ScriptLine* line = nullptr;  ///< the kept line that starts at `position`, once known

  /// Goes back to a place read earlier in the same text, as a loop does for each pass:
  /// the text stays, only the place changes.
  void rewind_to(const ScriptCursor& earlier) {
    position = earlier.position;
    lines_read = earlier.lines_read;
    line = earlier.line;
  }
};

class ScriptSource {
 public:
  explicit ScriptSource(std::string text);
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;

  const std::string& text() const { return text_; }
  /// The number of physical lines, counted once.
  std::size_t line_count() const { return line_count_; }

  /// The cursor at the start of the text.
  static ScriptCursor start(std::shared_ptr<ScriptSource> source);

  /// The logical line at the cursor, which moves past it; at the end of the text, the end
  /// line (keyword EndOfText, one physical line past the last).
  ScriptLine& next_line(ScriptCursor& cursor);

 private:
  /// The kept line that starts at `position`, read now when it is new.
  ScriptLine* line_at(std::size_t position, std::size_t lines_read);
  ScriptLine* read_line(std::size_t position, std::size_t lines_read);
  /// Reads the physical lines of one logical line from `position`, which moves past them.
  std::string read_logical(std::size_t& position, std::size_t& physical) const;

  std::string text_;
  std::size_t line_count_;
  std::deque<ScriptLine> lines_;  ///< stable addresses: callers keep references
  std::unordered_map<std::size_t, ScriptLine*> by_position_;
};

}  // namespace qkit
