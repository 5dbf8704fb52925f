#include "runtime/expr/parser.hpp"

#include <algorithm>
#include <string>

#include "runtime/expr/call_nodes.hpp"
#include "runtime/expr/lexer.hpp"
#include "runtime/expr/limits.hpp"
#include "runtime/expr/literal_nodes.hpp"
#include "runtime/expr/macro.hpp"
#include "runtime/expr/name_nodes.hpp"
#include "runtime/expr/operator_nodes.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace xb::expr {

namespace {

/// Integer places of a number literal, at least.
constexpr int kLiteralIntegerPlaces = 10;

struct OperatorOf {
  TokenKind token;
  BinaryOp op;
};

constexpr OperatorOf kRelational[] = {
    {TokenKind::Equal, BinaryOp::Equal},
    {TokenKind::ExactEqual, BinaryOp::ExactEqual},
    {TokenKind::NotEqual, BinaryOp::NotEqual},
    {TokenKind::Less, BinaryOp::Less},
    {TokenKind::LessEqual, BinaryOp::LessEqual},
    {TokenKind::Greater, BinaryOp::Greater},
    {TokenKind::GreaterEqual, BinaryOp::GreaterEqual},
    {TokenKind::Dollar, BinaryOp::Contains},
};
constexpr OperatorOf kAdditive[] = {{TokenKind::Plus, BinaryOp::Add}, {TokenKind::Minus, BinaryOp::Subtract}};
constexpr OperatorOf kMultiplicative[] = {{TokenKind::Star, BinaryOp::Multiply},
                                          {TokenKind::Slash, BinaryOp::Divide},
                                          {TokenKind::Percent, BinaryOp::Modulo}};
constexpr OperatorOf kPower[] = {{TokenKind::Power, BinaryOp::Power}};
constexpr OperatorOf kCompoundAssign[] = {
    {TokenKind::PlusAssign, BinaryOp::Add},       {TokenKind::MinusAssign, BinaryOp::Subtract},
    {TokenKind::StarAssign, BinaryOp::Multiply},  {TokenKind::SlashAssign, BinaryOp::Divide},
    {TokenKind::PercentAssign, BinaryOp::Modulo}, {TokenKind::PowerAssign, BinaryOp::Power},
};

template <std::size_t N>
const OperatorOf* find_operator(const OperatorOf (&table)[N], TokenKind kind) {
  for (const OperatorOf& entry : table)
    if (entry.token == kind) return &entry;
  return nullptr;
}

bool is_any_of(std::string_view upper_name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), upper_name) != names.end();
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

  NodePtr run() {
    NodePtr root = list_until(TokenKind::End);
    if (!root) throw SyntaxError{"empty expression", 0};
    return root;
  }

 private:
  // Tokens.
  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  bool is(TokenKind kind) const { return peek().kind == kind; }
  const Token& take() {
    const Token& token = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;
    return token;
  }
  bool accept(TokenKind kind) {
    if (!is(kind)) return false;
    take();
    return true;
  }
  const Token& expect(TokenKind kind, const char* what) {
    if (!is(kind)) fault(std::string("expected ") + what);
    return take();
  }
  [[noreturn]] void fault(std::string detail) const {
    throw SyntaxError{is(TokenKind::End) ? detail + " at the end" : std::move(detail), peek().position};
  }

  /// A node within the depth limit.
  NodePtr checked(NodePtr node) const {
    if (node->height() > kMaxExpressionDepth) throw SyntaxError{"expression too complex", peek().position};
    return node;
  }

  /// Guards the parser's own recursion.
  class Nesting {
   public:
    explicit Nesting(Parser& parser) : parser_(parser) {
      if (++parser_.nesting_ > kMaxExpressionDepth)
        throw SyntaxError{"expression too complex", parser_.peek().position};
    }
    ~Nesting() { --parser_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& parser_;
  };

  // Grammar, from the loosest binding down.

  /// Comma-separated expressions up to `closing` (not taken); null when there are none.
  NodePtr list_until(TokenKind closing) {
    if (is(closing)) return nullptr;
    std::vector<NodePtr> items;
    items.push_back(expression());
    while (accept(TokenKind::Comma)) items.push_back(expression());
    if (!is(closing)) fault("unexpected token");
    if (items.size() == 1) return std::move(items.front());
    return checked(std::make_unique<ListNode>(std::move(items)));
  }

  NodePtr expression() {
    Nesting nesting(*this);
    NodePtr target = disjunction();
    if (accept(TokenKind::Assign)) {
      require_place(*target);
      return checked(std::make_unique<AssignNode>(std::move(target), expression()));
    }
    if (const OperatorOf* compound = find_operator(kCompoundAssign, peek().kind)) {
      take();
      require_place(*target);
      return checked(std::make_unique<CompoundAssignNode>(compound->op, std::move(target), expression()));
    }
    return target;
  }

  void require_place(const Node& node) const {
    if (!node.assignable()) fault("assignment to something that is not a variable, field, element or member");
  }

  NodePtr disjunction() {
    NodePtr left = conjunction();
    while (accept(TokenKind::Or)) left = checked(std::make_unique<LogicalNode>(false, std::move(left), conjunction()));
    return left;
  }

  NodePtr conjunction() {
    NodePtr left = negation();
    while (accept(TokenKind::And)) left = checked(std::make_unique<LogicalNode>(true, std::move(left), negation()));
    return left;
  }

  NodePtr negation() {
    if (accept(TokenKind::Not)) {
      Nesting nesting(*this);
      return checked(std::make_unique<UnaryNode>(UnaryOp::Not, negation()));
    }
    return relational();
  }

  template <std::size_t N, class Operand>
  NodePtr left_associative(const OperatorOf (&table)[N], Operand operand) {
    NodePtr left = (this->*operand)();
    while (const OperatorOf* entry = find_operator(table, peek().kind)) {
      take();
      left = checked(std::make_unique<BinaryNode>(entry->op, std::move(left), (this->*operand)()));
    }
    return left;
  }

  NodePtr relational() { return left_associative(kRelational, &Parser::additive); }
  NodePtr additive() { return left_associative(kAdditive, &Parser::multiplicative); }
  NodePtr multiplicative() { return left_associative(kMultiplicative, &Parser::power); }
  NodePtr power() { return left_associative(kPower, &Parser::unary); }

  NodePtr unary() {
    Nesting nesting(*this);
    if (accept(TokenKind::Minus)) return checked(std::make_unique<UnaryNode>(UnaryOp::Negate, unary()));
    if (accept(TokenKind::Plus)) return checked(std::make_unique<UnaryNode>(UnaryOp::Plus, unary()));
    if (accept(TokenKind::Not)) return checked(std::make_unique<UnaryNode>(UnaryOp::Not, unary()));
    if (is(TokenKind::Increment) || is(TokenKind::Decrement)) {
      const bool up = take().kind == TokenKind::Increment;
      NodePtr target = unary();
      require_place(*target);
      return checked(std::make_unique<IncrementNode>(std::move(target), up, true));
    }
    return postfix(primary());
  }

  NodePtr postfix(NodePtr node) {
    for (;;) {
      if (accept(TokenKind::LeftBracket)) {
        do node = checked(std::make_unique<IndexNode>(std::move(node), expression()));
        while (accept(TokenKind::Comma));
        expect(TokenKind::RightBracket, "\"]\"");
      } else if (accept(TokenKind::Colon)) {
        std::string member = ascii_upper(expect(TokenKind::Name, "a member name after \":\"").text);
        if (accept(TokenKind::LeftParen))
          node = checked(std::make_unique<MethodNode>(std::move(node), std::move(member), arguments()));
        else
          node = checked(std::make_unique<MemberNode>(std::move(node), std::move(member)));
      } else if (is(TokenKind::Increment) || is(TokenKind::Decrement)) {
        if (!node->assignable()) return node;
        const bool up = take().kind == TokenKind::Increment;
        node = checked(std::make_unique<IncrementNode>(std::move(node), up, false));
      } else {
        return node;
      }
    }
  }

  NodePtr primary() {
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::Number: return area_suffix(number_literal(take()));
      case TokenKind::String: return std::make_unique<LiteralNode>(Value(take().text));
      case TokenKind::True: take(); return std::make_unique<LiteralNode>(Value(true));
      case TokenKind::False: take(); return std::make_unique<LiteralNode>(Value(false));
      case TokenKind::Name: return named();
      case TokenKind::MacroName: return std::make_unique<MacroNode>(variable(take().text));
      case TokenKind::Ampersand: {
        take();
        expect(TokenKind::LeftParen, "\"(\" after \"&\"");
        NodePtr text = parenthesised();
        return checked(std::make_unique<MacroNode>(std::move(text)));
      }
      case TokenKind::LeftParen: take(); return area_suffix(parenthesised());
      case TokenKind::LeftBrace: take(); return braced(token.position);
      default: fault("unexpected token");
    }
  }

  static NodePtr number_literal(const Token& token) {
    const int places = std::max(kLiteralIntegerPlaces, token.integer_digits);
    return std::make_unique<LiteralNode>(computed_number(token.number, places, token.decimals));
  }

  /// The inside of "( ... )", the "(" taken: one expression or a list.
  NodePtr parenthesised() {
    Nesting nesting(*this);
    NodePtr inside = list_until(TokenKind::RightParen);
    if (!inside) fault("empty parentheses");
    expect(TokenKind::RightParen, "\")\"");
    return inside;
  }

  /// "(expr)->field" and "(expr)->(expr)": the work area that the value names.
  NodePtr area_suffix(NodePtr node) {
    if (!accept(TokenKind::Arrow)) return node;
    return aliased(AreaRef::computed(std::move(node)));
  }

  /// What follows "alias->": a field name or a parenthesised expression.
  NodePtr aliased(AreaRef area) {
    if (is(TokenKind::Name)) return checked(std::make_unique<FieldNode>(std::move(area), ascii_upper(take().text)));
    expect(TokenKind::LeftParen, "a field name or \"(\" after \"->\"");
    NodePtr inside = parenthesised();
    return checked(std::make_unique<AliasedNode>(std::move(area), std::move(inside)));
  }

  NodePtr named() {
    const Token& token = take();
    const std::string upper = ascii_upper(token.text);
    if (accept(TokenKind::LeftParen)) return call(upper);
    if (accept(TokenKind::Arrow)) {
      if (is_any_of(upper, {"FIELD", "_FIELD"})) {
        return checked(std::make_unique<FieldNode>(
            AreaRef::current(), ascii_upper(expect(TokenKind::Name, "a field name after \"->\"").text)));
      }
      if (is_any_of(upper, {"M", "MEMVAR"}))
        return std::make_unique<MemvarNode>(
            rt().variables.intern(expect(TokenKind::Name, "a variable name after \"->\"").text));
      return aliased(AreaRef::named(upper));
    }
    if (upper == "NIL") return std::make_unique<LiteralNode>(Value());
    return variable(token.text);
  }

  /// A name in an expression: a parameter of an enclosing block, else a field or variable.
  NodePtr variable(const std::string& name) {
    const std::string upper = ascii_upper(name);
    for (std::size_t depth = 0; depth < scopes_.size(); ++depth) {
      const std::vector<std::string>& params = scopes_[scopes_.size() - 1 - depth];
      if (auto it = std::find(params.begin(), params.end(), upper); it != params.end())
        return std::make_unique<ParamNode>(static_cast<int>(depth), static_cast<std::size_t>(it - params.begin()));
    }
    return std::make_unique<NameNode>(rt().variables.intern(upper));
  }

  NodePtr call(const std::string& name) {
    std::vector<NodePtr> args = arguments();
    if (name == "IF" || name == "IIF") {
      if (args.size() < 2 || args.size() > 3 || !args[0]) fault(name + "() takes a condition and two values");
      NodePtr otherwise = args.size() == 3 ? std::move(args[2]) : nullptr;
      return checked(std::make_unique<IfNode>(std::move(args[0]), std::move(args[1]), std::move(otherwise)));
    }
    return checked(std::make_unique<CallNode>(name, std::move(args)));
  }

  /// The arguments of a call, the "(" taken, through the ")"; a left-out one is null.
  std::vector<NodePtr> arguments() {
    Nesting nesting(*this);
    std::vector<NodePtr> args;
    if (accept(TokenKind::RightParen)) return args;
    do args.push_back(argument());
    while (accept(TokenKind::Comma));
    expect(TokenKind::RightParen, "\")\"");
    return args;
  }

  NodePtr argument() {
    if (is(TokenKind::Comma) || is(TokenKind::RightParen)) return nullptr;
    if (accept(TokenKind::At)) {
      NodePtr target =
          is(TokenKind::MacroName) ? primary() : variable(expect(TokenKind::Name, "a name after \"@\"").text);
      if (!target->referable()) fault("\"@\" before something that is not a variable");
      return std::make_unique<ReferenceNode>(std::move(target));
    }
    return expression();
  }

  /// After "{": a block, a hash or an array.
  NodePtr braced(std::size_t start) {
    Nesting nesting(*this);
    if (accept(TokenKind::Pipe)) return block(start);
    if (accept(TokenKind::HashArrow)) {
      expect(TokenKind::RightBrace, "\"}\" after \"{=>\"");
      return std::make_unique<HashNode>(std::vector<NodePtr>{}, std::vector<NodePtr>{});
    }
    std::vector<NodePtr> items;
    if (accept(TokenKind::RightBrace)) return std::make_unique<ArrayNode>(std::move(items));
    NodePtr first = is(TokenKind::Comma) ? nullptr : expression();
    if (first && accept(TokenKind::HashArrow)) return hash(std::move(first));
    items.push_back(std::move(first));
    while (accept(TokenKind::Comma))
      items.push_back(is(TokenKind::Comma) || is(TokenKind::RightBrace) ? nullptr : expression());
    expect(TokenKind::RightBrace, "\"}\"");
    return checked(std::make_unique<ArrayNode>(std::move(items)));
  }

  NodePtr hash(NodePtr first_key) {
    std::vector<NodePtr> keys;
    std::vector<NodePtr> values;
    keys.push_back(std::move(first_key));
    values.push_back(expression());
    while (accept(TokenKind::Comma)) {
      keys.push_back(expression());
      expect(TokenKind::HashArrow, "\"=>\"");
      values.push_back(expression());
    }
    expect(TokenKind::RightBrace, "\"}\"");
    return checked(std::make_unique<HashNode>(std::move(keys), std::move(values)));
  }

  /// "{|a, b| body}", the "{|" taken.
  NodePtr block(std::size_t start) {
    std::vector<std::string> params;
    if (!accept(TokenKind::Pipe)) {
      do {
        std::string name = ascii_upper(expect(TokenKind::Name, "a parameter name").text);
        if (std::find(params.begin(), params.end(), name) != params.end()) fault("parameter " + name + " twice");
        params.push_back(std::move(name));
      } while (accept(TokenKind::Comma));
      expect(TokenKind::Pipe, "\"|\" after the parameters");
    }
    auto code = std::make_shared<BlockCode>();
    code->params = params.size();
    scopes_.push_back(std::move(params));
    code->body = list_until(TokenKind::RightBrace);
    scopes_.pop_back();
    const std::size_t end = expect(TokenKind::RightBrace, "\"}\"").position + 1;
    code->source = std::string(text_.substr(start, end - start));
    return checked(std::make_unique<BlockNode>(std::move(code)));
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int nesting_ = 0;
  std::vector<std::vector<std::string>> scopes_;  ///< parameters of the enclosing blocks, innermost last
};

}  // namespace

NodePtr parse(std::string_view text) {
  if (text.size() > kMaxExpressionLength) throw SyntaxError{"expression too long", 0};
  return Parser(text).run();
}

}  // namespace xb::expr
