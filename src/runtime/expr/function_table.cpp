/*
 * Registers native functions under upper-case names, finds them again and calls them, and checks
 * arguments for the binder.
 */
#include "runtime/expr/function_table.hpp"

#include <cmath>

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace xb {

std::string FunctionTable::normalised(std::string_view name) { return ascii_upper(name); }

void FunctionTable::add_native(std::string_view name, NativeFunction f, FunctionTraits traits) {
  std::string key = normalised(name);
  // Registering a name again overwrites the entry in place, so pointers that call nodes have kept
  // lead to the new function.
  functions_[key] = Function{key, f, traits};
}

const Function* FunctionTable::find(std::string_view name) const {
  auto it = functions_.find(normalised(name));
  return it == functions_.end() ? nullptr : &it->second;
}

Value call_function(std::string_view name, std::vector<Value> args) {
  const Function* f = rt().functions.find(name);
  if (!f) return raise_error(ErrorInfo::no_function(name));
  return f->invoke(Args(args));
}

namespace binder {

void argument_error(std::string_view function, Args args) {
  std::vector<Value> plain;
  for (const Value& a : args) plain.push_back(a.deref());
  fail(ErrorInfo::argument(function, std::move(plain)));
}

int Convert<int>::from(const Value& v, bool& ok) {
  // The range check comes before the cast, which is undefined for values that don't fit. Fractions
  // are cut towards zero: 3.9 gives 3 and -3.9 gives -3.
  ok = v.is_number() && std::isfinite(v.num()) && std::fabs(v.num()) < 2147483648.0;
  return ok ? static_cast<int>(v.num()) : 0;
}

long long Convert<long long>::from(const Value& v, bool& ok) {
  // The limit lies just under 2^63, about 9.22e18, so the cast fits.
  ok = v.is_number() && std::isfinite(v.num()) && std::fabs(v.num()) < 9.2e18;
  return ok ? static_cast<long long>(v.num()) : 0;
}

}  // namespace binder

}  // namespace xb
