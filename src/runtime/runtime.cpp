#include "runtime/runtime.hpp"

#include <vector>

#include "runtime/expr/compiler.hpp"
#include "runtime/library/library.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

Runtime* current_runtime = nullptr;

std::vector<ModuleRegistration>& modules() {
  static std::vector<ModuleRegistration> registered;
  return registered;
}

std::string& start_procedure_name() {
  static std::string name = "MAIN";
  return name;
}

}  // namespace

void add_module(ModuleRegistration registration) { modules().push_back(registration); }

const std::string& start_procedure() { return start_procedure_name(); }

void set_start_procedure(std::string_view name) { start_procedure_name() = ascii_upper(name); }

Runtime::Runtime()
    : clock_(std::make_unique<os::SystemClock>()), tables_(std::make_unique<Tables>()), previous_(current_runtime) {
  current_runtime = this;
  tables_->set_compiler(compile_block);
  register_standard_library(functions);
  for (ModuleRegistration registration : modules()) registration(functions);
}

Runtime::~Runtime() {
  // Closed while the runtime still stands: closing writes records and evaluates index keys.
  try {
    tables_->close_all();
  } catch (...) {
    // Ignored: a destructor must not throw, and the tables are gone either way.
  }
  tables_.reset();
  current_runtime = previous_;
}

void Runtime::set_clock(std::unique_ptr<os::Clock> clock) { clock_ = std::move(clock); }

Tables& Runtime::tables() { return *tables_; }

std::size_t Runtime::next_state_slot() {
  static std::size_t slots = 0;
  return slots++;
}

Runtime& rt() { return *current_runtime; }

FunctionFrame::FunctionFrame(std::string_view name, int line) {
  current_runtime->call_stack.push(name, line);
  current_runtime->variables.open_frame();
}

FunctionFrame::~FunctionFrame() {
  current_runtime->variables.close_frame();
  current_runtime->call_stack.pop();
}

}  // namespace xb
