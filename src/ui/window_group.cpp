// Window groups: several windows shown together, one active at a time, with Tab, Shift-Tab
// and the mouse moving between them.
#include <algorithm>

#include "runtime/runtime.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kTabHelp = "Tab        - Salt la fereastra urmatoare";
constexpr std::string_view kShiftTabHelp = "Shift Tab  - Salt la fereastra precedenta";
/// A group member activated by a click that its run loop must process first.
constexpr std::string_view kActivatedByClick = "A";

bool has_exit_key(const Window& w, int code) { return Q_ISEXITKEY(w, code, xb::Out<Value>(nullptr)); }

void add_exit_key(const Window& w, int code, std::string_view help) {
  Q_SETEXITKEY(w, new_key(code, help, returns(true)));
}

void remove_exit_key(const Window& w, int code) { Q_SETEXITKEY(w, new_key(code, "", Value())); }

/// The members of a running group and the moves between those that take part.
class Group {
 public:
  explicit Group(xb::ArrayPtr windows) : members_(std::move(windows)), count_(static_cast<int>(members_.size())) {}

  int count() const { return count_; }
  Window operator[](int position) const { return members_[position]; }
  bool takes_part(int position) const { return !members_[position].has_type(type_letter::Inactive); }
  int taking_part() const {
    int n = 0;
    for (int i = 1; i <= count_; ++i) n += takes_part(i);
    return n;
  }
  /// The next member that takes part, from `position` on (itself included), cyclically.
  int from(int position) const {
    for (int step = 0; step < count_; ++step, position = position % count_ + 1)
      if (takes_part(position)) return position;
    return 0;
  }
  int next(int position) const { return from(position % count_ + 1); }
  int previous(int position) const {
    for (int step = 0; step < count_; ++step) {
      position = position == 1 ? count_ : position - 1;
      if (takes_part(position)) return position;
    }
    return 0;
  }
  /// The next member that takes part after `position`, without going round; 0 when none.
  int next_before_end(int position) const {
    for (int i = position + 1; i <= count_; ++i)
      if (takes_part(i)) return i;
    return 0;
  }

 private:
  List<Window> members_;
  int count_;
};

/// The exit keys a group gives its members for moving between them, taken back afterwards.
class GroupKeys {
 public:
  explicit GroupKeys(const Group& group) : group_(group), added_(group.count() + 1) {
    const bool moves = group.taking_part() > 1;
    for (int i = 1; i <= group.count(); ++i) {
      const Window w = group[i];
      const bool own_tab = has_exit_key(w, key::Tab) || w.has_type(type_letter::Memo);
      const bool own_shift_tab = has_exit_key(w, key::ShiftTab);
      if (moves && !own_tab) {
        add_exit_key(w, key::Tab, kTabHelp);
        added_[i].tab = true;
      }
      if (moves && !own_shift_tab) {
        add_exit_key(w, key::ShiftTab, kShiftTabHelp);
        added_[i].shift_tab = true;
      }
      // The clicks stay after the group.
      for (int click : {key::LeftDown, key::LeftDoubleClick})
        if (!has_exit_key(w, click)) add_exit_key(w, click, "");
    }
  }
  void take_back() const {
    for (int i = 1; i <= group_.count(); ++i) {
      if (added_[i].tab) remove_exit_key(group_[i], key::Tab);
      if (added_[i].shift_tab) remove_exit_key(group_[i], key::ShiftTab);
    }
  }

 private:
  struct Added {
    bool tab = false;
    bool shift_tab = false;
  };
  const Group& group_;
  std::vector<Added> added_;
};

/// Where a click that ended member `position` leads: another member, the same one again,
/// or the end of the group (0).
int after_click(const Group& group, int position, int click, xb::ArrayPtr windows) {
  const Window member = group[position];
  if (const int other = Q_MMWIN(Value(windows), member); other > 0) {
    Window target = group[other];
    if (zone_under_mouse(target, zone_id::CloseBox)) return 0;
    if (group.takes_part(other)) {
      target.mouse_mark() = std::string(kActivatedByClick);
      target.last_key() = click;
      return other;
    }
    if (!member.has_type(type_letter::ErrorPalette)) Q_BEEPKEY(Value());
    return position;
  }
  if (Q_MOVERW(member) && !zone_under_mouse(member, zone_id::Item)) {
    Q_BEEPKEY(Value());
    return position;
  }
  return 0;
}

/// Runs the members until one ends the group; gives the last member run and its result.
std::pair<int, Value> run_members(const Group& group, int start, xb::ArrayPtr windows) {
  int position = group.from(start);
  int last = 0;
  Value result;
  while (position > 0) {
    const Window member = group[position];
    Q_ACTWINDOW(member);
    result = Q_RUNWINDOW();
    Q_DEACTWINDOW({true}, {false});
    last = position;
    if (result.is_logical() && !result.logical()) break;
    const int code = member.last_key().get().value_or(key::TimedOut);
    if (code == key::Enter) {
      position = group.next_before_end(position);
    } else if (code == key::Tab) {
      position = group.next(position);
    } else if (code == key::ShiftTab) {
      position = group.previous(position);
    } else if (key::is_click(code)) {
      position = after_click(group, position, code, windows);
    } else {
      position = 0;
    }
  }
  return {last, result};
}

}  // namespace

Value Q_MULTIWINDOW(xb::ArrayPtr windows, std::optional<Window> background, xb::Opt<double> start,
                    xb::Opt<xb::BlockPtr> end) {
  WindowManager& wm = window_manager();
  wm.groups.push_back(windows);
  const Group group(windows);
  const int first = std::clamp(start ? static_cast<int>(*start) : 1, 1, std::max(group.count(), 1));
  const Value previous = Q_DEACTWINDOW({false}, {false});
  if (background) Q_CREATEWINDOW(*background);
  const GroupKeys keys(group);
  for (int i = 1; i <= group.count(); ++i) Q_CREATEWINDOW(group[i]);

  auto [last, result] = group.count() > 0 ? run_members(group, first, windows) : std::pair<int, Value>{0, Value()};
  if (end) result = xb::eval_block(Value(*end), {Value(last), result});

  for (int i = 1; i <= group.count(); ++i) Q_DESTROYWINDOW(group[i]);
  keys.take_back();
  if (background) Q_DESTROYWINDOW(background);
  wm.groups.pop_back();
  if (const std::optional<Window> w = window_of(previous)) Q_ACTWINDOW(w);
  return result;
}

bool Q_INMULTIWINDOWL(Value w) {
  if (!w.is_array()) return false;
  for (const xb::ArrayPtr& members : window_manager().groups)
    for (const Value& member : members->items)
      if (member.is_array() && member.array_ptr() == w.array_ptr()) return true;
  return false;
}

void register_window_group(xb::FunctionTable& table) {
  table.add<Q_MULTIWINDOW>("Q_MULTIWINDOW");
  table.add<Q_INMULTIWINDOWL>("Q_INMULTIWINDOWL");
}

XB_MODULE(register_window_group);

}  // namespace qkit
