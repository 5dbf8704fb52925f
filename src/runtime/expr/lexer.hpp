// The tokens of an expression text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb::expr {

enum class TokenKind : std::uint8_t {
  End,
  Number,
  String,
  Name,
  MacroName,  ///< &name, the name without the "&"
  True,
  False,
  LeftParen,
  RightParen,
  LeftBracket,
  RightBracket,
  LeftBrace,
  RightBrace,
  Comma,
  Pipe,
  Colon,
  Arrow,      ///< ->
  HashArrow,  ///< =>
  At,
  Ampersand,  ///< & before "("
  Assign,
  PlusAssign,
  MinusAssign,
  StarAssign,
  SlashAssign,
  PercentAssign,
  PowerAssign,
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Power,
  Equal,
  ExactEqual,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Dollar,
  Increment,
  Decrement,
  Not,
  And,
  Or,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t position = 0;  ///< offset in the text, for messages
  std::string text;          ///< a name as written, a string literal's bytes
  double number = 0;
  int integer_digits = 0;  ///< digits written before the point
  int decimals = 0;        ///< digits written after the point
};

/// A fault in the text: what is wrong and where.
struct SyntaxError {
  std::string detail;
  std::size_t position = 0;
};

/// Cuts the whole text into tokens, ending with one End token. Throws SyntaxError.
std::vector<Token> tokenize(std::string_view text);

}  // namespace xb::expr
