/*
 * Evaluates list, array, hash and block literals by running their child nodes in the given
 * context, left to right. A block literal only captures the current parameters; its body runs
 * later, in CompiledBlock::call, which checks the call depth, opens a frame and builds a fresh Env
 * whose parent is the captured one.
 */
#include "runtime/expr/literal_nodes.hpp"

#include "runtime/expr/limits.hpp"
#include "runtime/runtime.hpp"

namespace xb::expr {

namespace {

/// The call-stack name of a block's frame.
constexpr std::string_view kBlockFrameName = "(b)";

}  // namespace

Value ListNode::eval(Context& cx) const {
  Value last;
  for (const NodePtr& item : items_) last = item->eval(cx);
  return last;
}

Value ArrayNode::eval(Context& cx) const {
  std::vector<Value> items;
  items.reserve(items_.size());
  // deref() stores the value itself, so an element does not stay tied to the variable it was read
  // from.
  for (const NodePtr& item : items_) items.push_back(item ? item->eval(cx).deref() : Value());
  return Value::array(std::move(items));
}

HashNode::HashNode(std::vector<NodePtr> keys, std::vector<NodePtr> values)
    : Node(std::max(height_over(keys), height_over(values))), keys_(std::move(keys)), values_(std::move(values)) {}

Value HashNode::eval(Context& cx) const {
  auto hash = std::make_shared<HashData>();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Value key = keys_[i]->eval(cx).deref();
    Value value = values_[i]->eval(cx).deref();
    // The error handler's answer gets one chance to serve as the key. If it cannot be a key
    // either, the pair is dropped, although its value has been evaluated by then.
    if (!is_hash_key(key)) {
      key = raise_error(ErrorInfo::argument("=>", {key}));
      if (!is_hash_key(key)) continue;
    }
    hash->set(key, std::move(value));
  }
  return Value(std::move(hash));
}

Value BlockNode::eval(Context& cx) const {
  // The block takes a share in the enclosing parameters, so they outlive the call that created
  // them.
  std::shared_ptr<Env> outer = cx.env ? cx.env->shared_from_this() : nullptr;
  return Value(BlockPtr(std::make_shared<CompiledBlock>(code_, std::move(outer))));
}

Value CompiledBlock::call(Args args) {
  // Checked before the frame is opened, so a refused call adds nothing to the stack.
  if (auto refused = call_depth_exceeded(kBlockFrameName)) return *refused;
  FunctionFrame frame(kBlockFrameName);
  auto env = std::make_shared<Env>(outer_, code_->params);
  for (std::size_t i = 0; i < code_->params && i < args.size(); ++i) env->params[i] = args[i];
  if (!code_->body) return {};
  Context cx{env.get()};
  return code_->body->eval(cx);
}

bool is_hash_key(const Value& key) { return key.is_text() || key.is_number() || key.is_date() || key.is_logical(); }

std::optional<Value> call_depth_exceeded(std::string_view operation) {
  if (rt().call_stack.depth() < kMaxCallDepth) return std::nullopt;
  return raise_error(ErrorInfo::limit(operation, "Call stack too deep"));
}

}  // namespace xb::expr
