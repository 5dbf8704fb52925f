/*
 * Turns expression texts into shared, cached trees and evaluates them. The entry points go through
 * cached(), which parses on a miss, and differ in what they make of a SyntaxError: compile()
 * fails, try_compile() returns null and evaluate() returns the error handler's answer. type_of()
 * evaluates in a probing context with the runtime's error handling swapped out for the duration.
 */
#include "runtime/expr/compiler.hpp"

#include <functional>
#include <unordered_map>

#include "runtime/expr/lexer.hpp"
#include "runtime/expr/literal_nodes.hpp"
#include "runtime/expr/parser.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/error.hpp"

namespace xb {

namespace {

/// Compiled texts kept at most; the cache starts again when it is full.
constexpr std::size_t kMaxCachedTexts = 4096;

// With is_transparent here and std::equal_to<> in the map, find() takes a string_view without
// building a std::string for the look-up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// The runtime's compiled texts, by their text.
struct CompiledTexts {
  std::unordered_map<std::string, ExpressionPtr, TextHash, std::equal_to<>> by_text;
};

/// Compiles through the cache; throws SyntaxError.
ExpressionPtr cached(std::string_view text) {
  auto& cache = rt().state<CompiledTexts>().by_text;
  if (auto it = cache.find(text); it != cache.end()) return it->second;
  // Parsing comes before any change to the cache, so a text with a syntax error leaves it as it
  // was and is parsed again next time.
  auto compiled = std::make_shared<const Expression>(std::string(text), expr::parse(text));
  // Callers hold shared pointers, so expressions in use outlive the clearing. Text number 4097
  // empties the cache and becomes its only entry.
  if (cache.size() >= kMaxCachedTexts) cache.clear();
  cache.emplace(std::string(text), compiled);
  return compiled;
}

ErrorInfo syntax_error(std::string_view text, const expr::SyntaxError& error) {
  // Positions count from 0 and columns from 1: a fault at position 4 reads "(column 5)".
  return ErrorInfo::syntax(text, error.detail + " (column " + std::to_string(error.position + 1) + ")");
}

/// While TYPE() probes, an error of any kind ends the probe instead of reaching the
/// program's handler.
struct ProbeFault {};

class ProbeErrors {
 public:
  ProbeErrors() : block_(std::move(rt().error_block)), handler_(std::move(rt().error_handler)) {
    // Both error hooks are replaced, so neither the program's block nor its handler runs during a
    // probe. The destructor puts them back on every way out, exceptions included.
    rt().error_block = Value();
    rt().error_handler = [](const ObjectPtr&) -> Value { throw ProbeFault{}; };
  }
  ~ProbeErrors() {
    rt().error_block = std::move(block_);
    rt().error_handler = std::move(handler_);
  }
  ProbeErrors(const ProbeErrors&) = delete;
  ProbeErrors& operator=(const ProbeErrors&) = delete;

 private:
  Value block_;
  ErrorHandler handler_;
};

}  // namespace

Expression::Expression(std::string source, std::unique_ptr<expr::Node> root)
    : source_(std::move(source)), root_(std::move(root)) {}

// Defined here because the header only declares expr::Node, and unique_ptr needs the complete type
// to delete it.
Expression::~Expression() = default;

Value Expression::evaluate() const {
  expr::Context cx;
  return root_->eval(cx);
}

ExpressionPtr compile(std::string_view text) {
  try {
    return cached(text);
  } catch (const expr::SyntaxError& error) {
    fail(syntax_error(text, error));
  }
}

ExpressionPtr try_compile(std::string_view text, std::string* fault) {
  try {
    return cached(text);
  } catch (const expr::SyntaxError& error) {
    if (fault) *fault = error.detail;
    return nullptr;
  }
}

Value evaluate(std::string_view text) {
  // Only compiling is inside the try; what evaluation throws passes through to the caller.
  ExpressionPtr compiled;
  try {
    compiled = cached(text);
  } catch (const expr::SyntaxError& error) {
    return raise_error(syntax_error(text, error));
  }
  return compiled->evaluate();
}

BlockPtr compile_block(std::string_view text) {
  ExpressionPtr compiled = compile(text);
  // The bare text is compiled first, so a syntax error is reported with columns of the text as
  // given, not of the wrapped one.
  if (!dynamic_cast<const expr::BlockNode*>(&compiled->root())) compiled = compile("{|| " + std::string(text) + " }");
  return compiled->evaluate().block_ptr();
}

std::string type_of(std::string_view text) {
  ExpressionPtr compiled = try_compile(text);
  if (!compiled) return "UE";
  // Set up after compiling, since a syntax error is answered without the error handler.
  ProbeErrors probe_errors;
  try {
    // The second member turns on probing, which makes stop_if_probing() throw the ProbeStop caught
    // below.
    expr::Context cx{nullptr, true};
    return std::string(1, compiled->root().eval(cx).type_letter());
  } catch (expr::ProbeStop stop) {
    return stop == expr::ProbeStop::Indeterminate ? "UI" : "U";
  } catch (const ProbeFault&) {
    return "U";
  }
}

}  // namespace xb
