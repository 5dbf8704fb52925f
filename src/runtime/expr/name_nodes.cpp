/*
 * Reads, writes and references the places that names stand for: memory variables, block parameters
 * and fields of work areas. A bare name is looked up afresh on each use, so the same node can
 * reach another place once a different area is selected. Assignments and modifications call
 * refuse_in_probe before anything else, and failed lookups call stop_if_probing before raising
 * their error, so a probe by TYPE() ends in a throw and not in the error handler. Qualified fields
 * go through AreaRef::resolve and then a field position, where 0 means that there is no such
 * field.
 */
#include "runtime/expr/name_nodes.hpp"

#include <limits>

#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"

namespace xb::expr {

namespace {

constexpr int kSubCodeNoAlias = 1002;
constexpr int kSubCodeNoTable = 1003;

WorkArea* current_area() { return rt().tables().current(); }

/// The position of a field of the current work area, 0 when there is none.
std::pair<WorkArea*, int> current_field(std::string_view name) {
  WorkArea* area = current_area();
  // Callers test only the position: above 0 it also promises that the area is not null.
  if (!area) return {nullptr, 0};
  return {area, area->field_position(name)};
}

// The probe has to end before the error is raised. Outside a probe the error handler's answer is
// returned and stands for the variable's value.
Value no_variable(const Context& cx, const Symbol* symbol) {
  stop_if_probing(cx, ProbeStop::Unknown);
  return raise_error(ErrorInfo::no_variable(symbol->name));
}

Value no_alias(const Context& cx, std::string_view alias) {
  stop_if_probing(cx, ProbeStop::Unknown);
  ErrorInfo e;
  e.code = ErrorCode::NoAlias;
  e.sub_code = kSubCodeNoAlias;
  e.description = "Alias does not exist";
  e.operation = std::string(alias);
  return raise_error(std::move(e));
}

Value no_table(const Context& cx, std::string_view field) {
  stop_if_probing(cx, ProbeStop::Unknown);
  ErrorInfo e;
  e.code = ErrorCode::NoTable;
  e.sub_code = kSubCodeNoTable;
  e.description = "Workarea not in use";
  e.operation = ascii_upper(field);
  return raise_error(std::move(e));
}

/// Assignments are side effects, which TYPE() never runs.
void refuse_in_probe(const Context& cx) { stop_if_probing(cx, ProbeStop::Indeterminate); }

/// A memory variable's cell, declared private in the innermost frame when none is visible.
Cell visible_or_new(Symbol* symbol) {
  // Gives a share in the cell, which a reference needs to keep; store() below gets by without one.
  if (const Cell& cell = symbol->visible()) return cell;
  return rt().variables.declare_private(symbol);
}

/// Stores into the variable of that name, declaring a private when none is visible. The
/// value has been computed already, so the cell is not held: this is the assignment of
/// every script line, and it saves taking a share in the cell and giving it back.
void store(Symbol* symbol, Value value) {
  if (const Cell& cell = symbol->visible()) {
    *cell = std::move(value);
  } else {
    *rt().variables.declare_private(symbol) = std::move(value);
  }
}

Value modify_cell(const Context& cx, const Symbol* symbol, const Modifier& modifier, Value* old) {
  // Held by value, unlike in store(): the modifier may evaluate the right side of a compound
  // assignment, and the cell has to stay alive until the new value is written.
  const Cell cell = symbol->visible();
  if (!cell) return no_variable(cx, symbol);
  if (old) *old = *cell;
  Value updated = modifier.apply(*cell);
  *cell = updated;
  return updated;
}

Value modify_field(WorkArea* area, int position, const Modifier& modifier, Value* old) {
  // Read, apply, write, in that order. For a field holding 5 and "+= 2" this stores 7 and returns
  // 7; the result is the modifier's answer, not the field read back.
  const Value current = area->get_field(position);
  if (old) *old = current;
  Value updated = modifier.apply(current);
  area->put_field(position, updated);
  return updated;
}

}  // namespace

Value NameNode::eval(Context& cx) const {
  // Field positions start at 1, so a 0 falls through to the variable.
  if (auto [area, position] = current_field(symbol_->name); position > 0) return area->get_field(position);
  if (const Cell& cell = symbol_->visible()) return copy_of(*cell);
  return no_variable(cx, symbol_);
}

void NameNode::assign(Context& cx, Value value) const {
  refuse_in_probe(cx);
  if (auto [area, position] = current_field(symbol_->name); position > 0) return area->put_field(position, value);
  store(symbol_, std::move(value));
}

Value NameNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  refuse_in_probe(cx);
  if (auto [area, position] = current_field(symbol_->name); position > 0)
    return modify_field(area, position, modifier, old);
  return modify_cell(cx, symbol_, modifier, old);
}

Value NameNode::reference(Context& cx) const {
  // Declaring a private is a side effect, so a probe stops before visible_or_new can do it. Fields
  // are not looked at here: "@name" means the variable even where eval would give a field of that
  // name.
  if (!symbol_->visible()) stop_if_probing(cx, ProbeStop::Unknown);
  return Value::reference(visible_or_new(symbol_));
}

bool NameNode::defined() const { return current_field(symbol_->name).second > 0 || symbol_->visible(); }

Value MemvarNode::eval(Context& cx) const {
  if (const Cell& cell = symbol_->visible()) return copy_of(*cell);
  return no_variable(cx, symbol_);
}

void MemvarNode::assign(Context& cx, Value value) const {
  refuse_in_probe(cx);
  store(symbol_, std::move(value));
}

Value MemvarNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  refuse_in_probe(cx);
  return modify_cell(cx, symbol_, modifier, old);
}

Value MemvarNode::reference(Context& cx) const {
  if (!symbol_->visible()) stop_if_probing(cx, ProbeStop::Unknown);
  return Value::reference(visible_or_new(symbol_));
}

Env& ParamNode::env(const Context& cx) const {
  Env* env = cx.env;
  // Each step goes one block outward: depth 0 is the running call, depth 1 the call that made its
  // block. The chain must be at least depth_ long, as no link is tested for null.
  for (int i = 0; i < depth_; ++i) env = env->parent.get();
  return *env;
}

void ParamNode::assign(Context& cx, Value value) const {
  refuse_in_probe(cx);
  // Dereferencing first makes the write land in the caller's variable when the argument came by
  // reference; assigning to the slot itself would cut that link.
  slot(cx).deref() = std::move(value);
}

Value ParamNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  refuse_in_probe(cx);
  // A copy, because the modifier may change this same parameter. With a = 5, "a += (a := 3)" reads
  // 5, sets a to 3 and then stores 5 + 3 = 8.
  const Value current = slot(cx).deref();
  if (old) *old = current;
  Value updated = modifier.apply(current);
  slot(cx).deref() = updated;
  return updated;
}

Value ParamNode::reference(Context& cx) const {
  Env& call = env(cx);
  Value& target = call.params[index_];
  // A parameter that is a reference already is passed on as it stands, so a chain of "@" calls
  // leads to the first variable and not to a reference to a reference.
  if (target.is_reference()) return target;
  // The cell shares the ownership of the whole call's parameters.
  return Value::reference(Cell(call.shared_from_this(), &target));
}

AreaRef AreaRef::named(std::string alias) {
  AreaRef ref;
  // The alias must not be empty, since an empty one means the current area.
  ref.alias_ = ascii_upper(alias);
  return ref;
}

AreaRef AreaRef::computed(NodePtr expression) {
  AreaRef ref;
  // Taken before the move, which leaves `expression` null. The plain pointer stays valid because
  // expression_ owns the node.
  ref.bare_name_ = dynamic_cast<const NameNode*>(expression.get());
  ref.expression_ = std::move(expression);
  return ref;
}

WorkArea* AreaRef::resolve(Context& cx, Value& substitute) const {
  Tables& tables = rt().tables();
  if (!expression_) {
    // This may be null with `substitute` untouched; FieldNode::locate reports that case itself.
    if (alias_.empty()) return current_area();
    if (WorkArea* area = tables.find_alias(alias_)) return area;
    substitute = no_alias(cx, alias_);
    return nullptr;
  }
  // With a variable cust holding 3, "(cust)->" means area 3; only when nothing has the name does
  // the name serve as the alias.
  const Value which = bare_name_ && !bare_name_->defined() ? Value(bare_name_->name()) : expression_->eval(cx).deref();
  WorkArea* area = nullptr;
  // The range is tested before the cast, since converting a double that int cannot hold is
  // undefined. The fraction is cut off, so 2.9 means area 2, while 0.5 names no area.
  if (which.is_number() && which.num() >= 1 && which.num() <= std::numeric_limits<int>::max())
    area = tables.area(static_cast<int>(which.num()));
  else if (which.is_text())
    area = tables.find_alias(trim(which.text()));
  // A text is reported by its trimmed alias, any other value by "->".
  if (!area) substitute = no_alias(cx, which.is_text() ? std::string(trim(which.text())) : std::string("->"));
  return area;
}

WorkArea* FieldNode::locate(Context& cx, int& position, Value& substitute) const {
  WorkArea* area = area_.resolve(cx, substitute);
  if (!area) {
    // Only for the current area does resolve give null without raising an error. For the others
    // the handler has answered already, and a second error would overwrite that answer.
    if (area_.is_current()) substitute = no_table(cx, field_);
    return nullptr;
  }
  position = area->field_position(field_);
  if (position > 0) return area;
  stop_if_probing(cx, ProbeStop::Unknown);
  substitute = raise_error(ErrorInfo::no_variable(field_));
  return nullptr;
}

Value FieldNode::eval(Context& cx) const {
  int position = 0;
  Value substitute;
  WorkArea* area = locate(cx, position, substitute);
  return area ? area->get_field(position) : substitute;
}

void FieldNode::assign(Context& cx, Value value) const {
  refuse_in_probe(cx);
  int position = 0;
  Value substitute;
  if (WorkArea* area = locate(cx, position, substitute)) area->put_field(position, value);
}

Value FieldNode::modify(Context& cx, const Modifier& modifier, Value* old) const {
  refuse_in_probe(cx);
  int position = 0;
  Value substitute;
  WorkArea* area = locate(cx, position, substitute);
  return area ? modify_field(area, position, modifier, old) : substitute;
}

Value AliasedNode::eval(Context& cx) const {
  Value substitute;
  WorkArea* area = area_.resolve(cx, substitute);
  if (!area) return substitute;
  // A named object, so the area stays selected until the expression has been evaluated; bare names
  // inside it then look for their fields there.
  SelectedArea selected(area->number());
  return expression_->eval(cx);
}

}  // namespace xb::expr
