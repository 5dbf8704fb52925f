// The runtime object: all module-wide state of the language and the platform.
//
// One Runtime is current at a time; functions reach it through rt(). A test starts clean by
// making a new one (its constructor makes it current, its destructor gives the previous
// one back). Framework modules keep their own module-wide state here too, through state<T>().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/call_stack.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/expr/variables.hpp"
#include "runtime/settings.hpp"
#include "runtime/values/error.hpp"

namespace xb {

namespace os {
class Clock;
}
class Tables;

/// Registers a module's functions; each module of the program has one.
using ModuleRegistration = void (*)(FunctionTable&);

/// Adds a module to those that every Runtime registers. Called by the start-up constructors
/// of the program's modules (see XB_MODULE), before main.
void add_module(ModuleRegistration registration);

/// The name of the program's start procedure, which the entry point calls with the
/// command-line arguments: "MAIN" unless the program names another one before main.
const std::string& start_procedure();
void set_start_procedure(std::string_view name);

/// The handler of run-time errors: receives the error object, answers as ERRORBLOCK's block
/// would (true retry, false default, another value substitute).
using ErrorHandler = std::function<Value(const ObjectPtr& error)>;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  FunctionTable functions;
  Variables variables;
  CallStack call_stack;
  Settings settings;
  /// The program's error handler; empty until the program installs one.
  ErrorHandler error_handler;
  /// The error block that scripts set with ERRORBLOCK; takes precedence when set.
  Value error_block;

  os::Clock& clock() { return *clock_; }
  /// Replaces the clock (tests use one that makes waits instant).
  void set_clock(std::unique_ptr<os::Clock> clock);

  Tables& tables();

  /// The module-wide state of type T, made on first use. Cheap enough for every call of a
  /// hot path: each type has its own slot number.
  template <class T>
  T& state() {
    static const std::size_t number = next_state_slot();
    if (number >= states_.size()) states_.resize(number + 1);
    auto& slot = states_[number];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unique_ptr<os::Clock> clock_;
  std::unique_ptr<Tables> tables_;
  /// A new slot number for a type of module state.
  static std::size_t next_state_slot();
  std::vector<std::shared_ptr<void>> states_;
  Runtime* previous_ = nullptr;
};

/// The current runtime.
Runtime& rt();

}  // namespace xb

/// Registers a module of the program at start-up: XB_MODULE(register_paths);
#define XB_MODULE(registration) static const bool registration##_added = (::xb::add_module(registration), true)
