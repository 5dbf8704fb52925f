/*
 * Cuts an expression text into tokens in one pass from left to right. run() skips blanks and calls
 * next(), which picks a scanning method by the first character and falls back on the operator
 * table. All of them share pos_ and leave it just after the token they read. The one piece of
 * context is the previous token, which decides what "[" means.
 */
#include "runtime/expr/lexer.hpp"

#include <cctype>
#include <charconv>

#include "runtime/values/text.hpp"

namespace xb::expr {

namespace {

// The cast matters because std::isalpha is undefined for negative values, which bytes above 127
// are where char is signed.
bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The dotted words: .T. .F. .Y. .N. .AND. .OR. .NOT.
struct DottedWord {
  std::string_view word;
  TokenKind kind;
};
// Both dots belong to the word, and letter case is ignored when matching, so ".and." is the same
// as ".AND.".
constexpr DottedWord kDottedWords[] = {
    {".T.", TokenKind::True},  {".F.", TokenKind::False}, {".Y.", TokenKind::True},  {".N.", TokenKind::False},
    {".AND.", TokenKind::And}, {".OR.", TokenKind::Or},   {".NOT.", TokenKind::Not},
};

/// Operators by their spelling, the longest first.
struct Spelling {
  std::string_view text;
  TokenKind kind;
};
// The first match wins, so a spelling must stand before its own prefixes: with "*" ahead of "**=",
// the text "**=" would come out as separate tokens. Several spellings share a kind, such as "#",
// "<>" and "!=". The characters "[", "&" and "." are handled before this table is tried.
constexpr Spelling kOperators[] = {
    {"**=", TokenKind::PowerAssign},  {":=", TokenKind::Assign},      {"+=", TokenKind::PlusAssign},
    {"-=", TokenKind::MinusAssign},   {"*=", TokenKind::StarAssign},  {"/=", TokenKind::SlashAssign},
    {"%=", TokenKind::PercentAssign}, {"^=", TokenKind::PowerAssign}, {"==", TokenKind::ExactEqual},
    {"!=", TokenKind::NotEqual},      {"<>", TokenKind::NotEqual},    {"<=", TokenKind::LessEqual},
    {">=", TokenKind::GreaterEqual},  {"->", TokenKind::Arrow},       {"=>", TokenKind::HashArrow},
    {"++", TokenKind::Increment},     {"--", TokenKind::Decrement},   {"**", TokenKind::Power},
    {"#", TokenKind::NotEqual},       {"<", TokenKind::Less},         {">", TokenKind::Greater},
    {"=", TokenKind::Equal},          {"+", TokenKind::Plus},         {"-", TokenKind::Minus},
    {"*", TokenKind::Star},           {"/", TokenKind::Slash},        {"%", TokenKind::Percent},
    {"^", TokenKind::Power},          {"$", TokenKind::Dollar},       {"!", TokenKind::Not},
    {"(", TokenKind::LeftParen},      {")", TokenKind::RightParen},   {"]", TokenKind::RightBracket},
    {"{", TokenKind::LeftBrace},      {"}", TokenKind::RightBrace},   {",", TokenKind::Comma},
    {"|", TokenKind::Pipe},           {":", TokenKind::Colon},        {"@", TokenKind::At},
};

/// Whether a token ends an operand, so that a following "[" is a subscript, not a string.
bool ends_operand(TokenKind kind) {
  // In "a[1]" the name makes "[" a subscript, while in "x = [abc]" the "=" makes it open a string.
  // The closing brackets are listed so that "a[1][2]" and "{1, 2}[1]" work too.
  switch (kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Name:
    case TokenKind::MacroName:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::RightParen:
    case TokenKind::RightBracket:
    case TokenKind::RightBrace:
    case TokenKind::Increment:
    case TokenKind::Decrement: return true;
    default: return false;
  }
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    for (;;) {
      while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
      const bool after_operand = !tokens.empty() && ends_operand(tokens.back().kind);
      Token token = next(after_operand);
      // Noted before the token is moved into the list.
      const bool end = token.kind == TokenKind::End;
      tokens.push_back(std::move(token));
      if (end) return tokens;
    }
  }

 private:
  Token next(bool after_operand) {
    Token token;
    // Taken before any character is consumed, so messages point at the token's start.
    token.position = pos_;
    // A fresh token has the kind End, so it is returned as it stands at the end of the text.
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    // This test comes before the one for dotted words, so ".5" is a number and ".T." is not.
    if (is_ascii_digit(c) || (c == '.' && is_ascii_digit(peek(1)))) return number(token);
    if (is_name_start(c)) return name(token, TokenKind::Name);
    if (c == '"' || c == '\'') return quoted(token, c);
    if (c == '[') {
      // After anything but an operand, "[" opens a string that runs to the next "]", so it can
      // hold both kinds of quote.
      if (!after_operand) return quoted(token, ']');
      ++pos_;
      token.kind = TokenKind::LeftBracket;
      return token;
    }
    if (c == '&') return macro(token);
    if (c == '.') return dotted(token);
    for (const Spelling& op : kOperators) {
      if (text_.substr(pos_).starts_with(op.text)) {
        pos_ += op.text.size();
        token.kind = op.kind;
        return token;
      }
    }
    throw SyntaxError{"unexpected character", pos_};
  }

  // Past the end this gives a NUL, which is neither a digit nor a name character, so the scanning
  // loops stop without their own length check.
  char peek(std::size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  Token number(Token& token) {
    const std::size_t start = pos_;
    while (is_ascii_digit(peek(0))) ++pos_;
    // The digit counts record how the number was written: "12.50" gives 2 and 2, ".5" gives 0 and
    // 1.
    token.integer_digits = static_cast<int>(pos_ - start);
    // The point is taken only when a digit follows, so "1.AND." leaves ".AND." to be read as the
    // next token.
    if (peek(0) == '.' && is_ascii_digit(peek(1))) {
      ++pos_;
      const std::size_t fraction = pos_;
      while (is_ascii_digit(peek(0))) ++pos_;
      token.decimals = static_cast<int>(pos_ - fraction);
    }
    // Without this, "12ab" would silently become the number 12 followed by the name ab.
    if (is_name_char(peek(0))) throw SyntaxError{"malformed number", start};
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, token.number);
    // A number too large for a double also ends here, through the error code of from_chars.
    if (error != std::errc() || end != text_.data() + pos_) throw SyntaxError{"malformed number", start};
    token.kind = TokenKind::Number;
    return token;
  }

  Token name(Token& token, TokenKind kind) {
    // Callers have already checked the first character, so the name has at least one.
    const std::size_t start = pos_;
    while (is_name_char(peek(0))) ++pos_;
    token.text = std::string(text_.substr(start, pos_ - start));
    token.kind = kind;
    return token;
  }

  Token quoted(Token& token, char closing) {
    const std::size_t start = pos_++;
    // There are no escapes: the first closing character ends the string. A missing one is reported
    // at the opening quote, not at the end of the text.
    const std::size_t end = text_.find(closing, pos_);
    if (end == std::string_view::npos) throw SyntaxError{"unterminated string", start};
    token.text = std::string(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    token.kind = TokenKind::String;
    return token;
  }

  /// "&name" (a following "." ends the name and is dropped) or "&(".
  Token macro(Token& token) {
    ++pos_;
    if (!is_name_start(peek(0))) {
      token.kind = TokenKind::Ampersand;
      return token;
    }
    name(token, TokenKind::MacroName);
    // "&var.txt" gives the macro name var and then the name txt, the point being dropped. In
    // "&a.AND.b" the point opens an operator and must stay.
    if (peek(0) == '.' && !starts_dotted_word()) ++pos_;
    return token;
  }

  bool starts_dotted_word() const {
    for (const DottedWord& w : kDottedWords)
      if (pos_ + w.word.size() <= text_.size() && iequals(text_.substr(pos_, w.word.size()), w.word)) return true;
    return false;
  }

  Token dotted(Token& token) {
    for (const DottedWord& w : kDottedWords) {
      if (pos_ + w.word.size() <= text_.size() && iequals(text_.substr(pos_, w.word.size()), w.word)) {
        pos_ += w.word.size();
        token.kind = w.kind;
        return token;
      }
    }
    // A point that starts neither a number nor a dotted word has no other meaning, so the text is
    // refused at that point.
    throw SyntaxError{"unexpected character", pos_};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The lexer only views the text, but tokens copy their strings, so they may outlive it.
std::vector<Token> tokenize(std::string_view text) { return Lexer(text).run(); }

}  // namespace xb::expr
