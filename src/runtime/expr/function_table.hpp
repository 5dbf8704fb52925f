// The table of functions that scripts call by name.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "runtime/expr/binder.hpp"

namespace xb {

using NativeFunction = Value (*)(Args args);

struct FunctionTraits {
  /// Has no effect but its result: TYPE() may evaluate it (literals, operators and pure
  /// standard functions are the only things TYPE() runs).
  bool pure = false;
};

struct Function {
  std::string name;  ///< upper case
  NativeFunction invoke = nullptr;
  FunctionTraits traits;
};

class FunctionTable {
 public:
  /// Registers F, a C++ function with binder parameter types, under `name`.
  template <auto F>
  void add(std::string_view name, FunctionTraits traits = {}) {
    Thunk<F>::name = normalised(name);
    add_native(name, &Thunk<F>::invoke, traits);
  }
  void add_native(std::string_view name, NativeFunction f, FunctionTraits traits = {});

  /// The function of that name (any case), or null. Pointers stay valid while the table lives.
  const Function* find(std::string_view name) const;
  std::size_t size() const { return functions_.size(); }

  /// The name of the function being registered, for the thunks' argument errors.
  template <auto F>
  struct Thunk {
    static inline std::string name;
    static Value invoke(Args args);
  };

 private:
  static std::string normalised(std::string_view name);
  std::map<std::string, Function, std::less<>> functions_;
};

/// Calls a registered function by name with plain arguments; an unknown name is a
/// run-time error.
Value call_function(std::string_view name, std::vector<Value> args = {});

/// A frame of a called function: its call-stack entry and its private variables, in the
/// current runtime. Every bound function runs inside one.
class FunctionFrame {
 public:
  explicit FunctionFrame(std::string_view name, int line = 0);
  ~FunctionFrame();
  FunctionFrame(const FunctionFrame&) = delete;
  FunctionFrame& operator=(const FunctionFrame&) = delete;
};

template <auto F>
Value FunctionTable::Thunk<F>::invoke(Args args) {
  FunctionFrame frame(name);
  return binder::call_signature<F>(name, args, F);
}

}  // namespace xb
