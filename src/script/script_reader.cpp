#include "script/script_reader.hpp"

#include <array>
#include <utility>

#include "runtime/values/memo_lines.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// Physical lines are memo lines of this layout.
constexpr int kLineWidth = 254;
constexpr int kTabSize = 4;
constexpr xb::LineLayout kLayout{kLineWidth, kTabSize, true};

constexpr std::string_view kComment = "//";
constexpr char kContinuation = ';';
constexpr char kPieceSeparator = ';';

/// The keywords in the order a line is tested against them: the first that begins the line
/// wins, so "#ELSEIF" must come before "#ELSE".
constexpr std::array<std::pair<std::string_view, Keyword>, 13> kKeywords{{
    {"#DO", Keyword::Do},
    {"#SDO", Keyword::Sdo},
    {"#RETURN", Keyword::Return},
    {"#WHILE", Keyword::While},
    {"#EXIT", Keyword::Exit},
    {"#LOOP", Keyword::Loop},
    {"#ENDDO", Keyword::EndDo},
    {"#IF", Keyword::If},
    {"#ELSEIF", Keyword::ElseIf},
    {"#ELSE", Keyword::Else},
    {"#ENDIF", Keyword::EndIf},
    {"#EXECUTA", Keyword::Execute},
    {"#DECLARE", Keyword::Declare},
}};

/// Keywords whose rest the run reads; the others ignore it.
bool reads_rest(Keyword keyword) {
  switch (keyword) {
    case Keyword::Do:
    case Keyword::Sdo:
    case Keyword::While:
    case Keyword::If:
    case Keyword::ElseIf:
    case Keyword::Execute: return true;
    default: return false;
  }
}

void classify(ScriptLine& line, std::string text) {
  line.keyword = Keyword::Execute;
  line.rest = std::move(text);
  for (const auto& [word, keyword] : kKeywords) {
    if (line.rest.starts_with(word)) {
      line.keyword = keyword;
      line.rest.erase(0, word.size());
      break;
    }
  }
  if (!reads_rest(line.keyword)) return;
  for (std::string& piece : cut_pieces(line.rest)) {
    const bool blank = xb::trim(piece).empty();
    line.pieces.push_back(Piece{std::move(piece), blank, nullptr});
  }
}

}  // namespace

std::string_view keyword_text(Keyword keyword) {
  for (const auto& [word, known] : kKeywords)
    if (known == keyword) return word;
  return keyword == Keyword::EndOfModel ? "#EOMODEL" : "";
}

std::vector<std::string> cut_pieces(std::string_view rest) {
  std::vector<std::string> pieces;
  while (!rest.empty()) {
    const std::size_t cut = rest.find(kPieceSeparator);
    pieces.emplace_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  return pieces;
}

ScriptSource::ScriptSource(std::string text) : text_(std::move(text)), line_count_(xb::count_lines(text_, kLayout)) {}

ScriptCursor ScriptSource::start(std::shared_ptr<ScriptSource> source) {
  ScriptCursor cursor;
  cursor.source = std::move(source);
  return cursor;
}

ScriptLine& ScriptSource::next_line(ScriptCursor& cursor) {
  if (!cursor.line) cursor.line = line_at(cursor.position, cursor.lines_read);
  ScriptLine& line = *cursor.line;
  if (!line.following) line.following = line_at(line.next, line.lines_read);
  cursor.position = line.next;
  cursor.lines_read = line.lines_read;
  cursor.line = line.following;
  return line;
}

ScriptLine* ScriptSource::line_at(std::size_t position, std::size_t lines_read) {
  const auto known = by_position_.find(position);
  return known != by_position_.end() ? known->second : read_line(position, lines_read);
}

ScriptLine* ScriptSource::read_line(std::size_t position, std::size_t lines_read) {
  ScriptLine& line = lines_.emplace_back();
  by_position_.emplace(position, &line);
  if (position >= text_.size()) {
    // The end reads as itself again, one physical line past the last.
    line.next = position;
    line.lines_read = line_count_ + 1;
    line.following = &line;
    return &line;
  }
  std::size_t next = position;
  std::size_t physical = 0;
  classify(line, read_logical(next, physical));
  line.next = next;
  line.lines_read = lines_read + physical;
  return &line;
}

std::string ScriptSource::read_logical(std::size_t& position, std::size_t& physical) const {
  std::string logical;
  xb::LineReader reader(text_, kLayout, position);
  // A text that ends on a continued line ends the logical line there.
  while (!reader.at_end()) {
    const xb::MemoLine memo = reader.next();
    ++physical;
    const std::string_view text = xb::trim(memo.text);
    if (text.starts_with(kComment)) break;
    if (!text.ends_with(kContinuation)) {
      logical += text;
      break;
    }
    logical += text.substr(0, text.size() - 1);
  }
  position = reader.position();
  return logical;
}

}  // namespace qkit
