// The button window: a one-row list of command items run by the pulldown's loop. It has no
// paint of its own and no mouse zones; its current item shows on its row.
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/menu_kinds.hpp"
#include "ui/window_kinds.hpp"

namespace qkit {

namespace {

int middle_row(int /*height*/) { return xb::screen().max_row() / 2; }

void layout_buttons(Window w) { lay_out_list(w, {middle_row, true}); }

}  // namespace

xb::ArrayPtr Q_NEWBUTTON(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                         Value palette, Value items, Value state) {
  Window w = new_kind_window(type_letter::Button, {type, top, left, bottom, right, title, palette, items, state});
  w.layout_hook().raw() = hook_block(layout_buttons);
  w.run_hook().raw() = run_block(pulldown_loop);
  return w.array();
}

void register_buttons(xb::FunctionTable& table) { table.add<Q_NEWBUTTON>("Q_NEWBUTTON"); }

XB_MODULE(register_buttons);

}  // namespace qkit
