#include "script/script_checker.hpp"

#include <memory>

#include "base/named_calls.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "script/block_runner.hpp"
#include "script/script_reader.hpp"
#include "script/script_state.hpp"

namespace qkit {

namespace {

constexpr std::string_view kFaultPrefix = "EROARE: ";
constexpr std::string_view kWrongEnd = "model, trebuia sa urmeze ";
constexpr std::string_view kWrongEndLine = " linia:";
constexpr std::string_view kSyntax = "de sintaxa. Linia:";
constexpr std::string_view kSyntaxPiece = ", expresia:";
/// Columns of line and piece numbers in the faults.
constexpr int kNumberColumns = 4;
constexpr int kWaitForKey = 0;

// What the checker shows of its work, for the application's error handler.
constexpr std::string_view kExpression = "EXPRESIE";
constexpr std::string_view kPieceNumber = "NREXPR";
constexpr std::string_view kCutPosition = "LINP";

struct SyntaxFault {
  std::string text;
};

class SyntaxChecker {
 public:
  explicit SyntaxChecker(std::string text)
      : state_(script_state()), cursor_(ScriptSource::start(std::make_shared<ScriptSource>(std::move(text)))) {}

  void check() {
    while (check_block() != Keyword::EndOfText) {
    }
  }

 private:
  /// Reads lines up to the end of a block: "#ENDDO", "#ELSE", "#ENDIF" or the end of the text.
  Keyword check_block() {
    for (;;) {
      const ScriptLine& line = cursor_.source->next_line(cursor_);
      switch (line.keyword) {
        case Keyword::While: check_while(); break;
        case Keyword::If: check_if(); break;
        case Keyword::Execute: check_expressions(line); break;
        case Keyword::EndDo:
        case Keyword::Else:
        case Keyword::EndIf:
        case Keyword::EndOfText: return line.keyword;
        default: break;
      }
    }
  }

  void check_while() {
    NestingLevel level(state_, "#WHILE");
    if (check_block() != Keyword::EndDo) wrong_end("#ENDDO");
  }

  void check_if() {
    NestingLevel level(state_, "#IF");
    Keyword end = check_block();
    if (end == Keyword::Else) end = check_block();
    if (end != Keyword::EndIf) wrong_end("#ENDIF");
  }

  void check_expressions(const ScriptLine& line) {
    xb::Variables& variables = xb::rt().variables;
    std::size_t cut = 0;
    int number = 0;
    for (const Piece& piece : line.pieces) {
      ++number;
      cut += piece.text.size() + 1;
      if (piece.blank) continue;
      *variables.find(kExpression) = xb::Value(piece.text);
      *variables.find(kPieceNumber) = xb::Value(number);
      *variables.find(kCutPosition) = xb::Value(static_cast<long long>(cut));
      if (xb::type_of("{|| " + piece.text + "}") == "UE")
        throw SyntaxFault{std::string(kSyntax) + line_number(cursor_.lines_read, kNumberColumns) +
                          std::string(kSyntaxPiece) + line_number(static_cast<std::size_t>(number), kNumberColumns)};
    }
  }

  [[noreturn]] void wrong_end(std::string_view expected) const {
    throw SyntaxFault{std::string(kWrongEnd) + std::string(expected) + std::string(kWrongEndLine) +
                      line_number(cursor_.lines_read, kNumberColumns)};
  }

  ScriptState& state_;
  ScriptCursor cursor_;
};

}  // namespace

std::optional<std::string> first_syntax_fault(const std::string& text) {
  xb::PrivateFrame frame(xb::rt().variables);
  for (std::string_view name : {kExpression, kPieceNumber, kCutPosition}) xb::rt().variables.declare_private(name);
  try {
    SyntaxChecker(text).check();
  } catch (const SyntaxFault& fault) {
    return fault.text;
  } catch (const xb::Break&) {
    // Ignored: a break ends the check without a fault.
  }
  return std::nullopt;
}

void TDOC_VFPSINTAX(xb::TextOrEmpty text) {
  if (const std::optional<std::string> fault = first_syntax_fault(*text))
    call_if_registered("Q_MESERR", {xb::Value(std::string(kFaultPrefix) + *fault), xb::Value(kWaitForKey)});
}

void register_script_checker(xb::FunctionTable& table) { table.add<TDOC_VFPSINTAX>("TDOC_VFPSINTAX"); }

XB_MODULE(register_script_checker);

}  // namespace qkit
