/*
 * Redisplays a form in one walk over its list: SAY items are painted into the active window, input
 * fields pass through their compute blocks and are shown. A flag in the runtime's state, held by a
 * guard object for the whole walk, makes a nested call return true at once.
 */
#include "tools/form_refresh.hpp"

#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "ui/get_window.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

/// Set while a redisplay runs: a compute block that asks for one gets none.
struct FormRefreshState {
  bool running = false;
};

/// Marks the redisplay as running for its length.
class Running {
 public:
  // Takes no account of an earlier true, and the destructor clears the flag outright, so test the
  // flag before building the guard.
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};

void refresh_field(xb::InputField& field) {
  const Value compute = cargo_of(field).compute().raw();
  if (compute.is_block()) field.var_put(xb::eval_block(compute));
  field.display();
}

}  // namespace

bool X_REFRESH(xb::Value form) {
  bool& running = xb::rt().state<FormRefreshState>().running;
  if (running || !form.is_array()) return true;
  const Running guard(running);
  const std::optional<Window> w = active_window();
  for (const Value& item : form.items()) {
    if (is_say_item(item)) {
      // Without an active window SAY items are skipped, but fields are still computed and shown.
      if (w) paint_say_item(*w, SayItem(item.array_ptr()));
    } else if (const xb::InputFieldPtr field = xb::input_field_of(item)) {
      refresh_field(*field);
    }
  }
  return true;
}

void register_form_refresh(xb::FunctionTable& table) { table.add<X_REFRESH>("X_REFRESH"); }

XB_MODULE(register_form_refresh);

}  // namespace qkit
