/*
 * Evaluates the tree nodes for calls, IIF(), subscripts, members and methods by running their
 * child nodes and acting on the values. Subscripts go through element(), members through
 * read_member() and write_member(), so reading, assigning and modifying share the same look-up
 * rules. A failed look-up goes to raise_error(), whose answer stands for the result of a read and
 * is dropped by an assignment. stop_if_probing() comes before those raises and before assignments,
 * so a probe by type_of() ends without reaching them.
 */
#include "runtime/expr/call_nodes.hpp"

#include <array>
#include <cmath>

#include "runtime/expr/literal_nodes.hpp"
#include "runtime/expr/operators.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"

namespace xb::expr {

namespace {

/// Calls with this many arguments or fewer take them from the stack.
constexpr std::size_t kInlineArguments = 8;

// A read outside the bounds has no constant here: it keeps the sub-code that ErrorInfo::bound()
// gives it.
constexpr int kSubCodeArrayAccess = 1068;
constexpr int kSubCodeArrayAssign = 1069;
constexpr int kSubCodeBoundAssign = 1133;

/// What a value is called in messages about members it lacks.
std::string kind_name(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return "LOGICAL";
    case Type::Number: return "NUMERIC";
    case Type::Date: return "DATE";
    case Type::Text: return "CHARACTER";
    case Type::Array: return "ARRAY";
    case Type::Hash: return "HASH";
    case Type::Block: return "BLOCK";
    case Type::Object: return v.object_ptr()->class_name();
    // A reference is named after the value it leads to, so messages speak of that value's type.
    case Type::Reference: return kind_name(v.deref());
  }
  return "NIL";
}

std::string_view access_name(bool assigning) { return assigning ? "array assign" : "array access"; }

// Used when the container is neither an array nor a hash, whatever the index is.
Value not_indexable(const Value& container, const Value& index, bool assigning) {
  ErrorInfo e = ErrorInfo::argument(access_name(assigning), {container, index});
  e.sub_code = assigning ? kSubCodeArrayAssign : kSubCodeArrayAccess;
  return raise_error(std::move(e));
}

Value out_of_bounds(const Value& container, const Value& index, bool assigning) {
  ErrorInfo e = ErrorInfo::bound(access_name(assigning), {container, index});
  if (assigning) e.sub_code = kSubCodeBoundAssign;
  return raise_error(std::move(e));
}

/// The element that "container[index]" names; null after the error handler has had the
/// fault, its answer in `substitute`. Assigning to a missing hash key adds it.
Value* element(const Context& cx, const Value& container, const Value& index, bool assigning, Value& substitute) {
  if (container.is_array()) {
    auto& items = container.items();
    // The range is tested on the double before the cast, so NaN and huge numbers never reach the
    // conversion. A fraction is cut off: with 3 items, 3.7 passes (below 4) and gives offset 2,
    // while 0.5 and 4 are out of bounds.
    if (index.is_number() && index.num() >= 1 && index.num() < static_cast<double>(items.size()) + 1)
      return &items[static_cast<std::size_t>(index.num()) - 1];
  } else if (container.is_hash()) {
    HashData& hash = *container.hash_ptr();
    if (Value* found = hash.get(index)) return found;
    // A key that is_hash_key() refuses is not added; it ends as an out-of-bounds fault, as does
    // reading a missing key.
    if (assigning && is_hash_key(index)) {
      hash.pairs.emplace_back(index, Value());
      return &hash.pairs.back().second;
    }
  } else {
    stop_if_probing(cx, ProbeStop::Unknown);
    substitute = not_indexable(container, index, assigning);
    return nullptr;
  }
  stop_if_probing(cx, ProbeStop::Unknown);
  substitute = out_of_bounds(container, index, assigning);
  return nullptr;
}

/// A hash's member "h:NAME": the text key of that name, case ignored.
Value* hash_member(HashData& hash, std::string_view name) {
  // The pairs are walked in order and the first match wins, so of the keys "Name" and "NAME" the
  // one added earlier answers.
  for (auto& [key, value] : hash.pairs)
    if (key.is_text() && iequals(key.text(), name)) return &value;
  return nullptr;
}

Value no_member(const Context& cx, const Value& target, std::string_view member) {
  stop_if_probing(cx, ProbeStop::Unknown);
  return raise_error(ErrorInfo::no_member(kind_name(target), member));
}

/// "target:member" of an object or a hash; the error handler's answer when there is none.
Value read_member(const Context& cx, const Value& target, const std::string& member) {
  if (target.is_object()) return target.object_ptr()->get(member);
  if (target.is_hash()) {
    if (const Value* found = hash_member(*target.hash_ptr(), member)) return *found;
  }
  return no_member(cx, target, member);
}

/// "target:member := value"; a hash without the member gains it under the upper-case name.
void write_member(const Context& cx, const Value& target, const std::string& member, Value value) {
  if (target.is_object()) return target.object_ptr()->set(member, std::move(value));
  if (!target.is_hash()) {
    // A failed assignment is reported with an underscore before the member's name, which tells it
    // from a failed read. The handler's answer has nowhere to go and is dropped.
    no_member(cx, target, "_" + member);
    return;
  }
  // A key that is already there keeps its own spelling; only its value is replaced.
  if (Value* found = hash_member(*target.hash_ptr(), member))
    *found = std::move(value);
  else
    target.hash_ptr()->pairs.emplace_back(Value(member), std::move(value));
}

}  // namespace

void eval_arguments(Context& cx, const std::vector<NodePtr>& args, Value* out) {
  // The caller must provide args.size() slots in `out`. Arguments run from left to right, so the
  // side effects of one are seen by the next.
  for (std::size_t i = 0; i < args.size(); ++i) out[i] = args[i] ? args[i]->eval(cx) : Value();
}

Value CallNode::eval(Context& cx) const {
  // Only a successful look-up is kept, so a function registered after a failed call is found by
  // the next one.
  if (!function_) function_ = rt().functions.find(name_);
  if (!function_) {
    stop_if_probing(cx, ProbeStop::Unknown);
    return raise_error(ErrorInfo::no_function(name_));
  }
  // This stands before the arguments are evaluated, so a probe doesn't run the arguments of an
  // impure function. An unknown name was already answered above as Unknown, not Indeterminate.
  if (!function_->traits.pure) stop_if_probing(cx, ProbeStop::Indeterminate);
  if (auto refused = call_depth_exceeded(name_)) return *refused;
  // Up to 8 arguments need no heap block for the list. The view passed on covers args_.size()
  // values, so a call with 2 arguments shows the function 2 and not the 6 unused slots.
  if (args_.size() <= kInlineArguments) {
    std::array<Value, kInlineArguments> values;
    eval_arguments(cx, args_, values.data());
    return function_->invoke(Args(values.data(), args_.size()));
  }
  std::vector<Value> values(args_.size());
  eval_arguments(cx, args_, values.data());
  return function_->invoke(Args(values));
}

Value IfNode::eval(Context& cx) const {
  // The branch is bound by reference and run only after the choice, so the other one has no
  // effects. With the last argument left out, a false condition gives NIL.
  const NodePtr& branch = logical_operand("IIF", condition_->eval(cx)) ? then_ : otherwise_;
  return branch ? branch->eval(cx) : Value();
}

Value IndexNode::eval(Context& cx) const {
  // The local value keeps a temporary container, such as an array literal, alive while element()'s
  // pointer into it is in use.
  const Value container = container_->eval(cx).deref();
  const Value index = index_->eval(cx).deref();
  Value substitute;
  const Value* found = element(cx, container, index, false, substitute);
  return found ? *found : substitute;
}

void IndexNode::assign(Context& cx, Value value) const {
  // Stopping before the operands are evaluated keeps a probe from running side effects inside the
  // container or index expression.
  stop_if_probing(cx, ProbeStop::Indeterminate);
  const Value container = container_->eval(cx).deref();
  const Value index = index_->eval(cx).deref();
  Value substitute;
  // The new value was worked out by the caller, before the container and the index are evaluated
  // here. After a fault it is discarded.
  if (Value* target = element(cx, container, index, true, substitute)) *target = std::move(value);
}

// Container and index are evaluated once, so a side effect in the subscript happens once although
// the element is looked up twice. With an element of 5 and a modifier that adds 1, `old` gets 5,
// and 6 is stored and returned.
Value IndexNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  stop_if_probing(cx, ProbeStop::Indeterminate);
  const Value container = container_->eval(cx).deref();
  const Value index = index_->eval(cx).deref();
  Value substitute;
  // This look-up is a read, so modifying a missing hash key is a fault and doesn't add the key.
  const Value* current = element(cx, container, index, false, substitute);
  if (!current) return substitute;
  if (old) *old = *current;
  Value updated = modifier.apply(*current);
  // The modifier may have run code that resized the array: find the element again.
  if (Value* target = element(cx, container, index, true, substitute)) *target = updated;
  // The new value is the result even if the second look-up failed; the handler's answer to that
  // fault is not used.
  return updated;
}

Value MemberNode::eval(Context& cx) const { return read_member(cx, object_->eval(cx).deref(), member_); }

void MemberNode::assign(Context& cx, Value value) const {
  stop_if_probing(cx, ProbeStop::Indeterminate);
  write_member(cx, object_->eval(cx).deref(), member_, std::move(value));
}

Value MemberNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  stop_if_probing(cx, ProbeStop::Indeterminate);
  const Value target = object_->eval(cx).deref();
  // A hash must already have the member, or the modifier doesn't run. Objects pass this test and
  // deal with an unknown member themselves in get().
  if (!target.is_object() && !(target.is_hash() && hash_member(*target.hash_ptr(), member_)))
    return no_member(cx, target, member_);
  // The value is copied and write_member() looks the member up again, so no pointer into the hash
  // is held while the modifier runs.
  const Value current = read_member(cx, target, member_);
  if (old) *old = current;
  Value updated = modifier.apply(current);
  write_member(cx, target, member_, updated);
  return updated;
}

Value MethodNode::eval(Context& cx) const {
  stop_if_probing(cx, ProbeStop::Indeterminate);
  const Value target = object_->eval(cx).deref();
  std::vector<Value> values(args_.size());
  eval_arguments(cx, args_, values.data());
  // Only objects have methods, so a hash is refused here too. The arguments have been evaluated by
  // now, and their side effects stand even when the call is refused.
  if (!target.is_object()) return no_member(cx, target, method_);
  if (auto refused = call_depth_exceeded(method_)) return *refused;
  return target.object_ptr()->call(method_, Args(values));
}

}  // namespace xb::expr
