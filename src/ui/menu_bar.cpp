// The menu bar: a row of command items in a frame, each item's label parted from the next by
// a line that meets the frame in joints. Its run loop, which runs the items' actions and
// opens their pulldowns, is RUNMENUBAR.
#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/menu_kinds.hpp"
#include "ui/menus.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kHint = "Shift F1-ajutor, ENTER-acceptare, ESC-revenire";
constexpr std::string_view kRunLoop = "RUNMENUBAR";
constexpr int kDefaultTop = 1;
constexpr char kItemLine = '\xB3';
constexpr char kTitleLineJoint = '\xC2';
/// Rows below the top: the label row and the bottom frame, both two lower with a title.
constexpr int kLabelRow = 1;
constexpr int kBottomRow = 2;
constexpr int kTitleRows = 2;
// The joints of the frame texts: on the top line, the right side, the bottom line, the left side.
constexpr std::size_t kTopJoint = 0;
constexpr std::size_t kRightJoint = 1;
constexpr std::size_t kBottomJoint = 2;
constexpr std::size_t kLeftJoint = 3;
constexpr std::size_t kJointCount = 4;
// Elements of the kind data {columns, label row, polling flag}.
constexpr std::size_t kColumns = 0;
constexpr std::size_t kRow = 1;
constexpr std::size_t kPolling = 2;

xb::Screen& scr() { return xb::screen(); }

/// The kind data of a bar.
struct BarPlace {
  std::vector<int> columns;
  int row = 0;
};

BarPlace bar_place(const Window& w) {
  BarPlace place;
  const Value& data = w.kind_data().raw();
  if (!data.is_array() || data.array_ptr()->items.size() <= kRow) return place;
  const std::vector<Value>& parts = data.array_ptr()->items;
  if (parts[kColumns].is_array())
    for (const Value& col : parts[kColumns].array_ptr()->items)
      place.columns.push_back(col.is_number() ? static_cast<int>(col.num()) : 0);
  if (parts[kRow].is_number()) place.row = static_cast<int>(parts[kRow].num());
  return place;
}

std::vector<std::string> labels_of(const Window& w) {
  std::vector<std::string> labels;
  const List<CommandItem> items = items_of(w);
  for (std::size_t i = 1; i <= items.size(); ++i) labels.push_back(items[i].label().get());
  return labels;
}

void layout_bar(Window w) {
  const std::vector<std::string> labels = labels_of(w);
  const int top = w.top().get().value_or(kDefaultTop);
  const int extra = w.titled() ? kTitleRows : 0;
  w.top() = top;
  w.bottom() = top + kBottomRow + extra;
  const std::optional<int> left = w.left().get();
  std::vector<Value> columns;
  int col = left.value_or(0) + 1;
  int end = col;
  for (const std::string& label : labels) {
    columns.emplace_back(col);
    end = col + static_cast<int>(label.size());
    col = end + 1;
  }
  if (!left) {
    const int centred = (scr().max_col() - end - 1) / 2;
    w.left() = centred;
    w.right() = centred + end;
    for (Value& c : columns) c = Value(static_cast<int>(c.num()) + centred);
  } else {
    w.right() = std::max(w.right().get().value_or(0), end);
  }
  w.kind_data().raw() = Value::array({Value::array(std::move(columns)), Value(top + kLabelRow + extra), Value(false)});

  const Value& state = w.caller_state().raw();
  if (state.is_array()) {
    std::vector<Value>& parts = state.array_ptr()->items;
    if (parts.empty()) parts.emplace_back();
    const int count = static_cast<int>(labels.size());
    const int current = parts[0].is_number() ? static_cast<int>(parts[0].num()) : 1;
    parts[0] = Value(std::clamp(current, std::min(1, count), std::max(count, 0)));
  }
}

void paint_bar(Window w) {
  follow_enter_with(w, {key::LeftDoubleClick, key::LeftDown}, returns(true));
  const List<CommandItem> items = items_of(w);
  const BarPlace place = bar_place(w);
  const int current = current_item(w);
  const xb::Rect area = w.rect();
  bool polling = false;
  clear_zones(w);
  for (std::size_t i = 1; i <= items.size() && i <= place.columns.size(); ++i) {
    const int col = place.columns[i - 1];
    if (i > 1) {
      write_in(role_number(ColourRole::Border), place.row, col - 1, std::string(1, kItemLine));
      if (w.titled())
        write_in(role_number(ColourRole::Border), place.row - 1, col - 1, std::string(1, kTitleLineJoint));
    }
    const std::string label = items[i].label().get();
    const bool reaches_frame = i == items.size() && w.framed();
    const int width = reaches_frame ? area.right - col : static_cast<int>(label.size());
    const ColourRole role = static_cast<int>(i) == current ? ColourRole::Selected : ColourRole::Normal;
    write_in(role_number(role), place.row, col, fitted(label, width));
    add_item_zone(w, {place.row - 1, col, place.row + 1, col + width - 1}, static_cast<int>(i));
    if (items[i].extra().raw().is_block()) polling = true;
  }
  w.kind_data().raw().array_ptr()->items[kPolling] = Value(polling);
  add_bottom_buttons(w, {kHelpButton, kFxButton, kEscButton});
  w.bottom_line() = std::string(kHint);
}

/// The frame of a bar: the box, the joints of the title line, and those of the lines
/// between the items. The bar never takes the alternative joints, nor a close box.
void frame_bar(const Window& w, std::string_view box, std::string_view joints) {
  const xb::Rect area = w.rect();
  const xb::Attribute colour = scr().current_colour();
  scr().box(area, box, colour);
  if (joints.size() < kJointCount) return;
  const auto joint = [&joints](std::size_t at) { return std::string(1, joints[at]); };
  if (w.titled()) {
    const int title_line = area.top + kTitleRows;
    scr().write(title_line, area.left, joint(kLeftJoint), colour);
    scr().write(title_line, area.right, joint(kRightJoint), colour);
  }
  const BarPlace place = bar_place(w);
  for (std::size_t i = 1; i < place.columns.size(); ++i) {
    const int line = place.columns[i] - 1;
    if (!w.titled()) scr().write(area.top, line, joint(kTopJoint), colour);
    scr().write(area.bottom, line, joint(kBottomJoint), colour);
  }
}

/// The bar keeps the standard joints whether it is active or not.
void frame_bar_hook(const Window& w, const FrameTexts& texts) { frame_bar(w, texts.box, texts.standard_joints); }

void destroy_bar(Window w) { w.kind_data().raw() = Value(); }

Value run_bar(Window w) { return xb::call_function(kRunLoop, {w.value()}); }

}  // namespace

xb::ArrayPtr Q_NEWBCMD(Value label, Value action, Value spare, Value entry) {
  return Value::array({std::move(label), std::move(action), std::move(spare), std::move(entry)}).array_ptr();
}

xb::ArrayPtr Q_NEWMENUBAR(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                          Value palette, Value items, Value state) {
  Window w = new_kind_window(type_letter::Bar, {type, top.is_nil() ? Value(kDefaultTop) : top, left, bottom, right,
                                                title, palette, items, state});
  w.frame_hook().raw() = frame_block(frame_bar_hook);
  w.layout_hook().raw() = hook_block(layout_bar);
  w.paint_hook().raw() = hook_block(paint_bar);
  w.run_hook().raw() = run_block(run_bar);
  w.destroy_hook().raw() = hook_block(destroy_bar);
  give_menu_keys(w);
  return w.array();
}

void register_menu_bar(xb::FunctionTable& table) {
  table.add<Q_NEWBCMD>("Q_NEWBCMD");
  table.add<Q_NEWMENUBAR>("Q_NEWMENUBAR");
}

XB_MODULE(register_menu_bar);

}  // namespace qkit
