/*
 * Runs a script by walking its lines with one cursor. run_block carries out lines until it meets a
 * keyword it does not handle, and hands that keyword to its caller, which checks that it closes
 * the block it opened. Skipped branches are walked too, with blind set, so that nested blocks
 * still pair up with their ends. Loop exits travel as flags in the shared script state, and an
 * included text replaces the cursor while the outer one waits on the includes stack.
 */
#include "script/block_runner.hpp"

#include "base/paths.hpp"
#include "base/quit.hpp"
#include "runtime/library/files.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "script/script_interpreter.hpp"

namespace qkit {

namespace {

constexpr std::string_view kKeyReader = "Q_INKEY";
constexpr int kEscape = 27;
constexpr std::string_view kEscapeCode = "C";

constexpr std::string_view kHomeFolder = "HOMEPATH";
constexpr std::string_view kDefaultExtension = ".TXT";
constexpr std::string_view kDoArgument = "argument #DO: ";
constexpr std::string_view kSdoArgument = "argument #SDO: ";
constexpr std::string_view kWrongEnd = "model, trebuia sa urmeze ";
constexpr std::string_view kWrongEndLine = " linia: ";
/// Columns of the line count in the messages of a wrong block end.
constexpr int kLineColumns = 10;

bool is_else_part(Keyword keyword) { return keyword == Keyword::ElseIf || keyword == Keyword::Else; }

/// The text types that "#SDO" accepts.
bool is_text_type(std::string_view type) { return type == "C" || type == "M"; }

}  // namespace

NestingLevel::NestingLevel(ScriptState& state, std::string_view operation) : state_(state) {
  // The check comes before the increment, so a refused level is not counted. #IF, #WHILE and
  // included texts all draw on this one counter.
  if (state_.nesting >= kMaxScriptNesting) xb::fail(xb::ErrorInfo::limit(operation, "Script nesting too deep"));
  ++state_.nesting;
}

xb::Value evaluate_piece(Piece& piece) {
  if (!piece.compiled) {
    // The compiled form stays in the piece, so a line that is run again skips compilation. A text
    // that fails to compile leaves nothing stored and is tried afresh the next time.
    piece.compiled = xb::try_compile(piece.text);
    // The syntax error goes to the error handler, whose answer stands for the value.
    if (!piece.compiled) return xb::evaluate(piece.text);
  }
  return piece.compiled->evaluate();
}

std::string line_number(std::size_t lines, int width) {
  std::string digits = std::to_string(lines);
  // Pads on the left: 42 in width 10 becomes eight blanks and "42". A number wider than the width
  // is kept whole.
  if (digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

BlockRunner::BlockRunner(ScriptCursor cursor)
    : state_(script_state()),
      cursor_(std::move(cursor)),
      key_reader_(xb::rt().functions.find(kKeyReader)),
      screen_(xb::screen()) {}

Keyword BlockRunner::run_block(bool blind, ScriptLine** ending) {
  for (;;) {
    ScriptLine& line = cursor_.source->next_line(cursor_);
    poll_escape();
    switch (line.keyword) {
      case Keyword::Do: run_do(line, blind); break;
      case Keyword::Sdo: run_sdo(line, blind); break;
      case Keyword::While: run_while(line, blind); break;
      case Keyword::Exit: run_exit(blind); break;
      case Keyword::Loop: run_loop(blind); break;
      case Keyword::If: run_if(line, blind); break;
      case Keyword::Execute: run_expressions(line, blind); break;
      case Keyword::Declare: break;
      case Keyword::EndOfText:
        if (ending) *ending = &line;
        // The end of an included text counts as its #RETURN, so that line may be left out. With no
        // include open, the end of the text is the end of the model.
        return state_.includes.empty() ? Keyword::EndOfModel : Keyword::Return;
      default:
        if (ending) *ending = &line;
        return line.keyword;
    }
  }
}

void BlockRunner::poll_escape() {
  if (!state_.escape_enabled || !key_reader_) return;
  // The poll runs before every line; the full key reader only when something may be there.
  if (!screen_.may_have_input()) return;
  const xb::Value key = key_reader_->invoke({});
  if (key.is_number() && key.num() == kEscape) ABANDON(xb::Value(), xb::Value(kEscapeCode));
}

void BlockRunner::run_if(ScriptLine& line, bool blind) {
  NestingLevel level(state_, "#IF");
  ScriptLine* ending = nullptr;
  Keyword end{};
  // blind_now is asked first, so a skipped #IF never evaluates its condition. Its else parts are
  // then walked blind as well.
  if (blind_now(blind) || condition(line)) {
    end = run_block(blind, &ending);
    while (is_else_part(end)) end = run_block(true, &ending);
  } else {
    // The ending line matters here because an #ELSEIF carries its own condition. With #IF false,
    // #ELSEIF true and #ELSE, the second block runs and sets taken, so the third is walked blind.
    end = run_block(true, &ending);
    bool taken = false;
    while (is_else_part(end)) {
      // Only the conditions needed are evaluated: none after the branch taken.
      const bool runs = !taken && (end == Keyword::Else || condition(*ending));
      taken = taken || runs;
      end = run_block(!runs, &ending);
    }
  }
  if (end != Keyword::EndIf) wrong_end("#ENDIF");
}

void BlockRunner::run_while(ScriptLine& line, bool blind) {
  NestingLevel level(state_, "#WHILE");
  // Copied before the body is read, because run_block moves cursor_ past #ENDDO and each further
  // pass has to start here again.
  const ScriptCursor body = cursor_;
  if (blind_now(blind) || !condition(line)) {
    if (run_block(true) != Keyword::EndDo) wrong_end("#ENDDO");
    return;
  }
  for (;;) {
    if (run_block(false) != Keyword::EndDo) wrong_end("#ENDDO");
    // #LOOP and #EXIT merely set flags, and the body is still read to its #ENDDO. Clearing the
    // flags here keeps them from reaching the next pass or an enclosing loop. After an exit the
    // cursor already stands behind #ENDDO, so returning continues there.
    state_.loop_flag = false;
    if (state_.exit_flag) {
      state_.exit_flag = false;
      return;
    }
    if (!condition(line)) return;
    cursor_.rewind_to(body);
  }
}

void BlockRunner::run_exit(bool blind) {
  if (!blind_now(blind)) state_.exit_flag = true;
}

void BlockRunner::run_loop(bool blind) {
  if (!blind_now(blind)) state_.loop_flag = true;
}

void BlockRunner::run_expressions(ScriptLine& line, bool blind) {
  if (blind_now(blind)) return;
  for (Piece& piece : line.pieces)
    if (!piece.blank) evaluate_piece(piece);
}

void BlockRunner::run_do(ScriptLine& line, bool blind) {
  if (blind_now(blind)) return;
  std::string name = argument(line, "#DO");
  if (!Q_PATHVALID(xb::Value(name), xb::Out<int>(nullptr), {""})) Q_END(Level::Misuse, std::string(kDoArgument) + name);
  // A name without an extension gets the default one, REPORT becoming REPORT.TXT, before the home
  // folder is put in front.
  if (Q_FILEEXT(xb::Value(name)).empty()) name += kDefaultExtension;
  const xb::Cell home = xb::rt().variables.find(kHomeFolder);
  // When the variable is missing, the error handler's answer serves as the folder; an answer that
  // is not a text counts as an empty folder.
  const xb::Value folder = home ? *home : xb::raise_error(xb::ErrorInfo::no_variable(kHomeFolder));
  name = Q_ADDPATH({name}, {folder.text_or_empty()}, {false});
  include(xb::MEMOREAD({name}));
}

void BlockRunner::run_sdo(ScriptLine& line, bool blind) {
  if (blind_now(blind)) return;
  const std::string expression = argument(line, "#SDO");
  // The type is checked before the expression is evaluated for its text. That text is itself the
  // script to run, whereas #DO takes a file name.
  if (!is_text_type(xb::type_of(expression))) Q_END(Level::Misuse, std::string(kSdoArgument) + expression);
  const xb::Value text = xb::evaluate(expression);
  include(text.text_or_empty());
}

void BlockRunner::include(std::string text) {
  NestingLevel level(state_, "#DO");
  auto source = std::make_shared<ScriptSource>(std::move(text));
  // The outer cursor must be on the stack before run_block starts, since a non-empty stack is what
  // turns the end of the text into Return.
  state_.includes.push_back(std::move(cursor_));
  cursor_ = ScriptSource::start(source);
  // cursor_ still stands in the included text here, so a wrong end is reported with that text and
  // its line count.
  if (run_block(false) != Keyword::Return) wrong_end("#RETURN");
  cursor_ = std::move(state_.includes.back());
  state_.includes.pop_back();
}

bool BlockRunner::condition(ScriptLine& line) {
  const xb::Value value =
      line.pieces.empty() || line.pieces.front().blank ? xb::Value() : evaluate_piece(line.pieces.front());
  if (value.is_logical()) return value.logical();
  // An empty or non-logical condition: the handler may answer with a logical.
  xb::ErrorInfo error = xb::ErrorInfo::argument(keyword_text(line.keyword), {value});
  error.description = "Condition is not logical";
  const xb::Value answer = xb::raise_error(error);
  // The handler gets one chance to supply a logical; any other answer fails with the same error.
  if (!answer.is_logical()) xb::fail(error);
  return answer.logical();
}

std::string BlockRunner::argument(const ScriptLine& line, std::string_view keyword) const {
  if (line.pieces.empty()) xb::fail(xb::ErrorInfo::argument(keyword));
  // The first piece is taken as written, without evaluation; run_sdo evaluates it later, run_do
  // uses it as a name.
  return std::string(xb::trim(line.pieces.front().text));
}

void BlockRunner::wrong_end(std::string_view expected) const {
  Q_END(Level::Misuse, std::string(kWrongEnd) + std::string(expected) + std::string(kWrongEndLine) +
                           cursor_.source->text() + "/" + line_number(cursor_.lines_read, kLineColumns));
}

}  // namespace qkit
