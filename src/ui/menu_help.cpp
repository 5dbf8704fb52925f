// The help of menus: the help menu over a menu's exit keys, its navigation page and its
// function keys. The navigation page says what the arrows, Home, End and Enter do in a bar
// or a pulldown.
#include "runtime/runtime.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/menu_kinds.hpp"
#include "ui/menus.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

// Both texts form the page title in WINHLPMENU; the second is appended when in_menu is not NIL.
constexpr std::string_view kTitle = "Taste de navigare si selectare";
constexpr std::string_view kInMenuTitle = " in meniu";

// The arrow glyphs of code page 437.
constexpr std::string_view kRightLeft = "\x1A , \x1B";
constexpr std::string_view kUpDown = "\x18 , \x19";

std::string right_left_line() { return key_line(kRightLeft, "comanda dreapta, stinga"); }
std::string up_down_line() { return key_line(kUpDown, "optiune sus, jos"); }
std::string commands_line() { return key_line("Home, End", "prima, ultima comanda"); }
std::string options_line() { return key_line("Home, End", "prima, ultima optiune"); }
std::string enter_line(std::string_view does) { return key_line("Enter", does); }

/// What the window is, for its navigation page.
struct MenuShape {
  bool bar = false;
  bool has_pulldown = false;
  bool polling = false;
};

MenuShape shape_of(const Window& w) {
  // For a window that is not a bar, has_pulldown tells whether it is itself a pulldown, which
  // matters only to the in_menu page.
  if (!w.has_type(type_letter::Bar)) return {false, w.has_type(type_letter::Pulldown), false};
  MenuShape shape{true, false, false};
  const List<CommandItem> items = items_of(w);
  const int current = current_item(w);
  // Items count from 1 and current is 0 when there are none, so the test keeps the lookup inside
  // the list. An array as action is a list of pulldown items; an action block leaves has_pulldown
  // false.
  if (current >= 1) shape.has_pulldown = items[static_cast<std::size_t>(current)].action().raw().is_array();
  const Value& data = w.kind_data().raw();
  constexpr std::size_t kPolling = 2;
  // kPolling counts from 0, so the data needs at least three elements before this one is read. A
  // value that is not logical leaves polling false.
  if (data.is_array() && data.array_ptr()->items.size() > kPolling) {
    const Value& polling = data.array_ptr()->items[kPolling];
    shape.polling = polling.is_logical() && polling.logical();
  }
  return shape;
}

// The order of the tests matters: in_menu overrides the rest of the page choice, and polling
// counts only for a bar whose current item has a pulldown.
std::vector<std::string> navigation_lines(const MenuShape& shape, bool in_menu) {
  if (in_menu) {
    return {right_left_line(), enter_line(shape.has_pulldown ? "meniu" : "acceptare comanda")};
  }
  if (!shape.bar) return {up_down_line(), options_line(), enter_line("acceptare optiune")};
  if (!shape.has_pulldown) return {right_left_line(), commands_line(), enter_line("acceptare comanda")};
  if (shape.polling) return {right_left_line(), commands_line(), enter_line("meniu")};
  return {right_left_line(), up_down_line(), options_line(), enter_line("acceptare comanda+optiune")};
}

void menu_help() { Q_HLPMENU(std::nullopt); }

}  // namespace

xb::ArrayPtr WINHLPMENU(std::optional<Window> given, Value in_menu) {
  const std::optional<Window> w = given ? given : active_window();
  // With no window given and none active, the default shape has bar false, so the page describes a
  // pulldown.
  const MenuShape shape = w ? shape_of(*w) : MenuShape{};
  // Any value but NIL marks the menu bar of a file window, even a logical false.
  const bool menu_of_file = !in_menu.is_nil();
  const std::string title = std::string(kTitle) + (menu_of_file ? std::string(kInMenuTitle) : std::string());
  return help_page(title, navigation_lines(shape, menu_of_file)).array_ptr();
}

Value Q_HLPMENU(std::optional<Window> menu) {
  const Value pages = Value::array({Q_HLPEXITKEYS(menu), Value(WINHLPMENU(menu, Value())), Q_HLPFUNCKEYS(menu)});
  // The stored row goes into help_menu and its result replaces it, so the next menu help starts
  // from that value.
  help_rows().menus = help_menu(pages.array_ptr(), help_rows().menus);
  return Value();
}

Value make_menu_help_action() { return action_block(menu_help); }

void register_menu_help(xb::FunctionTable& table) {
  table.add<Q_HLPMENU>("Q_HLPMENU");
  table.add<WINHLPMENU>("WINHLPMENU");
}

XB_MODULE(register_menu_help);

}  // namespace qkit
