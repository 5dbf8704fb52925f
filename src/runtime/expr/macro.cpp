/*
 * Compiles a macro's text when the node runs and hands the operation on to the root of the
 * resulting expression. The four place operations all begin with expand, which gives either a
 * compiled expression or null with the error handler's value in `substitute`. The root then runs
 * in a new context one macro level deeper.
 */
#include "runtime/expr/macro.hpp"

#include "runtime/expr/compiler.hpp"
#include "runtime/expr/limits.hpp"
#include "runtime/values/error.hpp"

namespace xb::expr {

namespace {

constexpr int kSubCodeMacroText = 1065;

// The probe flag is carried over so that TYPE() also stops inside the expansion. The level rises
// by one per nested macro, which is what expand measures against the limit.
Context expansion_context(const Context& cx) { return Context{nullptr, cx.probe, cx.macro_depth + 1}; }

Value not_a_place(const Context& cx, const Expression& expansion) {
  stop_if_probing(cx, ProbeStop::Unknown);
  return raise_error(ErrorInfo::syntax(expansion.source(), "not a variable, field, element or member"));
}

}  // namespace

std::shared_ptr<const Expression> MacroNode::expand(Context& cx, Value& substitute) const {
  // Tested before the source is evaluated: a macro whose text leads back to itself ends in a limit
  // error, not in endless recursion.
  if (cx.macro_depth >= kMaxMacroDepth) {
    stop_if_probing(cx, ProbeStop::Unknown);
    substitute = raise_error(ErrorInfo::limit("&", "Macros nested too deep"));
    return nullptr;
  }
  const Value text = source_->eval(cx).deref();
  if (!text.is_text()) {
    // While probing this throws, so the error handler is not reached.
    stop_if_probing(cx, ProbeStop::Unknown);
    ErrorInfo e = ErrorInfo::argument("&", {text});
    e.sub_code = kSubCodeMacroText;
    substitute = raise_error(std::move(e));
    return nullptr;
  }
  std::string fault;
  if (auto compiled = try_compile(text.text(), &fault)) return compiled;
  stop_if_probing(cx, ProbeStop::Unknown);
  substitute = raise_error(ErrorInfo::syntax(text.text(), fault));
  return nullptr;
}

Value MacroNode::eval(Context& cx) const {
  Value substitute;
  const auto expansion = expand(cx, substitute);
  if (!expansion) return substitute;
  Context inner = expansion_context(cx);
  return expansion->root().eval(inner);
}

void MacroNode::assign(Context& cx, Value value) const {
  Value substitute;
  const auto expansion = expand(cx, substitute);
  if (!expansion) return;
  // The macro node calls itself assignable because its text is unknown until now, so the real test
  // has to be made here, on the expansion.
  if (!expansion->root().assignable()) {
    // An assignment gives no value, so the error handler's answer is dropped.
    not_a_place(cx, *expansion);
    return;
  }
  Context inner = expansion_context(cx);
  expansion->root().assign(inner, std::move(value));
}

Value MacroNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  Value substitute;
  const auto expansion = expand(cx, substitute);
  if (!expansion) return substitute;
  if (!expansion->root().assignable()) return not_a_place(cx, *expansion);
  Context inner = expansion_context(cx);
  return expansion->root().modify(inner, modifier, old);
}

Value MacroNode::reference(Context& cx) const {
  Value substitute;
  const auto expansion = expand(cx, substitute);
  if (!expansion) return substitute;
  if (!expansion->root().referable()) return not_a_place(cx, *expansion);
  Context inner = expansion_context(cx);
  return expansion->root().reference(inner);
}

}  // namespace xb::expr
