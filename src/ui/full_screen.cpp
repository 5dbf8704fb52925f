// The full-screen window: the background that dialogs stand on. It covers the screen (every
// row but the message line, unless told otherwise) with one pattern character, may show a
// title centred in the top row, and draws a line just above the message line. It is only
// created and destroyed, as the background window of a run, never activated.
#include "base/quit.hpp"
#include "base/safe_text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/dialogs.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kCannotActivate = "Fereastra de tip ECRAN nu poate fi activata !";
/// The title always stands in these columns of row 0, whatever the screen's width.
constexpr int kTitleRow = 0;
constexpr int kTitleLeft = 20;
constexpr int kTitleWidth = 40;
// Elements of the item list and of the kind data.
constexpr std::size_t kFillElement = 0;
constexpr std::size_t kTitleElement = 1;
constexpr std::size_t kSavedTitleElement = 0;

xb::Screen& scr() { return xb::screen(); }

xb::Rect title_area() { return {kTitleRow, kTitleLeft, kTitleRow, kTitleLeft + kTitleWidth - 1}; }

const Value& element(const Value& list, std::size_t at) {
  static const Value nil;
  if (!list.is_array() || list.array_ptr()->items.size() <= at) return nil;
  return list.array_ptr()->items[at];
}

std::uint8_t fill_character(const Window& w) {
  const Value& fill = element(w.items().raw(), kFillElement);
  return fill.is_text() && !fill.text().empty() ? static_cast<std::uint8_t>(fill.text()[0]) : ' ';
}

const Value& title_of(const Window& w) { return element(w.items().raw(), kTitleElement); }

void save_title_area(Window& w) { w.kind_data().raw() = Value::array({Value(scr().save(title_area()))}); }

void show_title(const Window& w) {
  const SelectedRole role(role_number(ColourRole::Title));
  scr().write(kTitleRow, kTitleLeft, Q_PADC(title_of(w), kTitleWidth, {}), scr().current_colour());
}

void paint_screen(Window w) {
  w.bottom_line().raw() = Value(bottom_row_cells());
  const bool titled = !title_of(w).is_nil();
  if (titled) save_title_area(w);
  const xb::Rect area = w.rect();
  scr().fill(area, scr().current_colour(), fill_character(w));
  if (area.bottom == scr().max_row() - 1) {
    scr().box({area.bottom, area.left, area.bottom, area.right}, kSingleBox, scr().current_colour());
  }
  // Written over the fill, so that a window reaching up to row 0 shows its title too.
  if (titled) show_title(w);
}

void destroy_screen(Window w) {
  const Value& title = element(w.kind_data().raw(), kSavedTitleElement);
  if (title.is_text()) {
    scr().restore(title_area(), title.text());
    w.kind_data().raw() = Value::array({Value()});
  }
  const Value& line = w.bottom_line().raw();
  if (line.is_text()) put_bottom_row(line.text());
}

void refuse_activation(Window) { Q_END(Level::Misuse, kCannotActivate); }

/// The caller's items (one blank when there are none) with the title after them.
Value screen_items(const Value& items, const Value& title) {
  std::vector<Value> list;
  if (items.is_array()) list = items.array_ptr()->items;
  if (list.empty()) list.emplace_back(" ");
  list.push_back(title);
  return Value::array(std::move(list));
}

}  // namespace

xb::ArrayPtr Q_NEWSCREEN(xb::Opt<std::string> type, Value top, Value /*left*/, Value bottom, Value /*right*/,
                         Value title, Value palette, Value items) {
  KindArgs args{type,
                top.is_nil() ? Value(1) : top,
                Value(0),
                bottom.is_nil() ? Value(scr().max_row() - 1) : bottom,
                Value(scr().max_col()),
                Value(),
                palette,
                screen_items(items, title),
                Value()};
  Window w = new_kind_window(type_letter::FullScreen, args);
  w.kind_data().raw() = Value::array({Value()});
  w.frame_hook().raw() = Value();
  w.paint_hook().raw() = hook_block(paint_screen);
  w.destroy_hook().raw() = hook_block(destroy_screen);
  w.activate_hook().raw() = hook_block(refuse_activation);
  w.deactivate_hook().raw() = hook_block(refuse_activation);
  return w.array();
}

void register_full_screen(xb::FunctionTable& table) { table.add<Q_NEWSCREEN>("Q_NEWSCREEN"); }

XB_MODULE(register_full_screen);

}  // namespace qkit
