// The file picker: its path and mask, its columns and keys, reading a folder, the title, and
// its run loop.
#include "browse/file_picker.hpp"

#include <algorithm>

#include "base/directory_tables.hpp"
#include "base/files.hpp"
#include "base/paths.hpp"
#include "base/safe_text.hpp"
#include "browse/file_window.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kParent = "..";
constexpr std::string_view kCurrent = ".";
constexpr char kFolderAttribute = 'D';
constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kHelpTopic = "wmenubar";
constexpr std::string_view kOwnPalette = "*";
constexpr std::string_view kWindowsHint = "Shift F1-ajutor, Ctrl Enter sau Enter-acceptare, ESC-revenire";
constexpr std::string_view kLinuxHint = "Shift F1-ajutor, Alt Enter sau Enter-acceptare, ESC-revenire";
// The columns beside the name: size, date and time with their separators, and the frame.
constexpr int kOtherColumns = 25;
constexpr int kSeparators = 3;
constexpr int kFrame = 3;
constexpr int kSizeWidth = 8;
constexpr std::size_t kTimeWidth = 5;
// Entries as the listing gives them: {name, size, date, time, attributes}.
constexpr std::size_t kName = 0;
constexpr std::size_t kSize = 1;
constexpr std::size_t kAttributes = 4;
constexpr std::size_t kDate = 2;
constexpr std::size_t kTime = 3;
// The caller state's slots of the path and of the chosen name.
constexpr std::size_t kPathSlot = 4;
constexpr std::size_t kChosenSlot = 5;
// Sort groups: the parent, other folders, files.
constexpr char kParentGroup = 'A';
constexpr char kFolderGroup = 'B';
constexpr char kFileGroup = 'C';

xb::Screen& scr() { return xb::screen(); }

/// Module-wide: set by the accepting keys' actions, so that the run loop tells them from Esc.
struct PickerFlags {
  bool accept_requested = false;
};
PickerFlags& picker_flags() { return xb::rt().state<PickerFlags>(); }

PickerState state_of(const Window& w) { return PickerState(w.kind_data().raw().array_ptr()); }
PickerCallerState caller_of(const Window& w) { return PickerCallerState(w.caller_state().raw().array_ptr()); }

std::vector<Value> entries_of(const Window& w) {
  const Value& entries = state_of(w).entries().raw();
  return entries.is_array() ? entries.items() : std::vector<Value>();
}

/// The entry of an item, when the item is one.
std::optional<Value> entry(const Window& w, int item) {
  const std::vector<Value> entries = entries_of(w);
  if (item < 1 || static_cast<std::size_t>(item) > entries.size()) return std::nullopt;
  return entries[static_cast<std::size_t>(item) - 1];
}

std::string entry_name(const Value& e) { return e.items()[kName].text_or_empty(); }
bool is_folder(const Value& e) {
  const Value& a = e.items()[kAttributes];
  return a.is_text() && a.text().find(kFolderAttribute) != std::string::npos;
}

bool has_wildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

/// The folder (absolute, with separator) and mask of the caller's path; an invalid one falls
/// back to the current folder and all files, without message.
std::pair<std::string, std::string> folder_and_mask(std::string_view path) {
  const std::string given(xb::trim(path));
  const std::string all = Q_ALLF();
  std::string folder = Q_ABSPATH({""});
  std::string mask = all;
  if (!given.empty()) {
    const std::string name = Q_FILENAME(Value(given));
    std::string wanted_folder = given;
    std::string wanted_mask = all;
    if (has_wildcard(name)) {
      wanted_mask = xb::ascii_lower(name);
      wanted_folder = given.substr(0, given.size() - name.size());
    }
    std::string plain = wanted_mask;
    std::replace_if(
        plain.begin(), plain.end(), [](char c) { return c == '*' || c == '?'; }, '_');
    if (Q_VALFNAME(Value(plain)) && Q_PATHVALID(Value(wanted_folder), xb::Out<int>(nullptr), {""})) {
      folder = Q_TRUEPATH({Q_ABSPATH({wanted_folder})});
      mask = wanted_mask;
    }
  }
  return {Q_ADDSL(Value(folder)), mask};
}

std::string name_shown(const std::string& name, int width) {
  if (static_cast<int>(name.size()) <= width) return name;
  const int tail = std::max(width - static_cast<int>(kEllipsis.size()), 0);
  return std::string(kEllipsis) + name.substr(name.size() - static_cast<std::size_t>(tail));
}

/// A column over the entries' field, turned into the shown value by `show`.
template <class Show>
Value entry_column(Value heading, Value picture, const Window& w, Show show) {
  const xb::ArrayPtr& window = w.array();
  return Value(Q_NEWLCOLUMN(std::move(heading), xb::make_block([window, show](xb::Args args) {
                              const int item = args.empty() ? 0 : static_cast<int>(args[0].deref().num());
                              const std::optional<Value> e = entry(Window(window), item);
                              return e ? show(*e) : Value();
                            }),
                            std::move(picture)));
}

Value picker_columns(const Window& w, int name_width) {
  return Value::array(
      {entry_column(Value(Q_PADC(Value("Nume"), name_width, {})), Value(), w,
                    [name_width](const Value& e) { return Value(name_shown(entry_name(e), name_width)); }),
       entry_column(Value(" Dimens."), Value(), w,
                    [](const Value& e) {
                      if (is_folder(e)) return Value("dir");
                      return xb::call_function("STR", {e.items()[kSize], Value(kSizeWidth)});
                    }),
       entry_column(Value("   Data   "), Value("@D"), w, [](const Value& e) { return e.items()[kDate]; }),
       entry_column(Value(" Ora "), Value(), w, [](const Value& e) {
         const Value& t = e.items()[kTime];
         return Value(t.is_text() ? t.text().substr(0, kTimeWidth) : std::string());
       })});
}

Value accepting_action() {
  return xb::make_block([](xb::Args) {
    picker_flags().accept_requested = true;
    return Value(true);
  });
}

bool is_root(const std::string& folder) {
  Value found;
  Q_PATHVALID(Value(folder), xb::Out<int>(&found), {""});
  const int depth = found.is_number() ? static_cast<int>(found.num()) : 0;
  return depth == 0 || (Q_RESOURCE(Value(folder)) && depth <= 1);
}

std::string sort_key(const Value& e) {
  const std::string name = entry_name(e);
  const char group = name == kParent ? kParentGroup : is_folder(e) ? kFolderGroup : kFileGroup;
  return group + xb::ascii_upper(Q_ALIGNEXT({name}));
}

/// The entries of the folder: its sub-folders and the plain files that match the mask.
std::vector<Value> folder_entries(const std::string& folder, const std::string& mask) {
  const bool root = is_root(folder);
  const auto kept = [root](const std::string& name) { return !(root && name.starts_with(kParent)); };
  std::vector<Value> entries;
  const Value all = Q_DIRECTORY({folder + Q_ALLF()}, {"D"});
  for (const Value& e : all.is_array() ? all.items() : std::vector<Value>()) {
    if (!e.is_array() || e.items().size() <= kAttributes) continue;
    const std::string name = entry_name(e);
    if (name == kCurrent || !kept(name)) continue;
    if (is_folder(e) || xb::os::mask_matches(mask, name, true)) entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Value& a, const Value& b) { return sort_key(a) < sort_key(b); });
  if (!root && (entries.empty() || entry_name(entries.front()) != kParent))
    entries.insert(entries.begin(), Value::array({Value(kParent), Value(0), Value(xb::Date()), Value(""), Value("D")}));
  return entries;
}

std::string title_of(const Window& w) {
  const PickerState s = state_of(w);
  const std::string folder = s.folder();
  const std::string mask = s.mask();
  const int width = w.rect().right - w.rect().left - 1;
  if (static_cast<int>(folder.size() + mask.size()) <= width) return folder + mask;
  const int room = std::max(width - static_cast<int>(kEllipsis.size() + mask.size()), 0);
  std::string tail = folder.substr(folder.size() - std::min(folder.size(), static_cast<std::size_t>(room)));
  const std::size_t at = tail.find(build_rules().separator);
  if (at != std::string::npos) tail = tail.substr(at);
  return std::string(kEllipsis) + tail + mask;
}

void read_folder(Window w) {
  SavedBottomRow bottom;
  Q_MESHLP({std::string(wait_text())}, std::nullopt);
  PickerState s = state_of(w);
  std::vector<Value> entries = folder_entries(s.folder(), s.mask());
  PickerCallerState caller = caller_of(w);
  if (caller.multiple().raw().is_logical() && caller.multiple().get())
    for (Value& e : entries) e.array_ptr()->items.emplace_back("");
  const int count = static_cast<int>(entries.size());
  s.entries().raw() = Value::array(std::move(entries));
  ListCallerState list(w.caller_state().raw().array_ptr());
  list.item() = count > 0 ? 1 : 0;
  list.row() = count > 0 ? 1 : 0;
  list.count() = count;
  w.title().raw() = Value(title_of(w));
}

void write_title(const Window& w, ColourRole role) {
  const xb::Rect area = w.rect();
  const int width = area.right - area.left - 1;
  write_in(role_number(role), area.top + 1, area.left + 1, Q_PADC(w.title().raw(), width, {}));
}

void layout_picker(Window w) {
  layout_list_window(w);
  w.title().raw() = Value(title_of(w));
}

void paint_picker(Window w) {
  read_folder(w);
  paint_list_window(w);
  drop_bottom_buttons(w);
  add_bottom_buttons(w, {kHelpButton,
                         kFxButton,
                         {"A", "|<"},
                         {"U", "<<"},
                         {"u", "<"},
                         {"d", ">"},
                         {"D", ">>"},
                         {"Z", ">|"},
                         {"S", "Enter"},
                         {"s", "Alege"},
                         kEscButton});
  if (Q_MPRESENT(Value())) Q_PMESSMZONE(w.mouse_zones().raw());
}

/// Opens the folder of the current entry, or chooses the entry: true when chosen.
bool open_or_choose(Window w, const Value& e, bool opens_folders) {
  PickerState s = state_of(w);
  const std::string name = entry_name(e);
  if (is_folder(e) && opens_folders) {
    s.folder() = name == kParent ? Q_ADDSL(Value(Q_TRUEPATH({s.folder().get() + std::string(kParent)})))
                                 : Q_ADDSL(Value(s.folder().get() + name));
    read_folder(w);
    write_title(w, ColourRole::Title);
    QL_REFRALL(w);
    return false;
  }
  caller_of(w).chosen() = s.folder().get() + name;
  return true;
}

class PickerRun {
 public:
  explicit PickerRun(Window w) : lw_(std::move(w)) {}

  Value run() {
    if (!Q_MPRESENT(Value())) Q_MESHLP({std::string(xb::os::is_windows ? kWindowsHint : kLinuxHint)}, std::nullopt);
    while (true) {
      const int code = Q_INKEY(0.0, std::nullopt);
      if (std::optional<Value> result = handle(code)) return *result;
      drag_.after_key();
    }
  }

 private:
  std::optional<Value> handle(int code) {
    Window& w = lw_.w;
    if (is_exit_key(w, code)) {
      Value result = exit_key_result(w, code);
      if (!picker_flags().accept_requested) return result;
      picker_flags().accept_requested = false;
    }
    if (clicked_on(w, code, zone_id::CloseBox) || clicked_on(w, code, zone_id::Escape)) return Value(false);
    if (clicked_on(w, code, zone_id::Help)) return Q_LWINHELP(), std::nullopt;
    if (clicked_on(w, code, zone_id::FunctionKeys)) return Q_FX(w), std::nullopt;
    if (code == key::WheelForward) return QL_UP(w), std::nullopt;
    if (code == key::WheelBackward) return QL_DOWN(w), std::nullopt;
    if (drag_.follow(lw_, code)) return std::nullopt;
    if (list_move_key(w, code)) return std::nullopt;
    const bool double_click = code == key::LeftDoubleClick && clicked_on(w, code, "L");
    const bool enter_like = code == key::Enter || double_click || clicked_on(w, code, "S");
    if (enter_like || code == key::CtrlEnter || code == key::AltEnter || clicked_on(w, code, "s")) {
      if (lw_.caller().count() <= 0) return refuse(), std::nullopt;
      if (double_click) move_to_mouse_row(lw_);
      const std::optional<Value> e = entry(w, lw_.caller().item());
      if (e && open_or_choose(w, *e, enter_like)) return Value(true);
      return std::nullopt;
    }
    if (code == key::MouseMove) return hover_.follow(w, code), std::nullopt;
    if (code != key::TimedOut) refuse();
    return std::nullopt;
  }

  ListWindow lw_;
  ListDrag drag_;
  Hover hover_;
};

Value run_picker(Window w) {
  const HelpTopic topic(w, kHelpTopic);
  return PickerRun(std::move(w)).run();
}

}  // namespace

xb::ArrayPtr Q_NEWFILEMAN(xb::Opt<std::string> flags, Value top, Value left, Value bottom, Value right,
                          Value /*ignored*/, Value palette, Value /*ignored2*/, Value state) {
  if (!state.is_array()) state = Value::array();
  std::vector<Value>& slots = state.array_ptr()->items;
  if (slots.size() < kChosenSlot) slots.resize(kChosenSlot);
  const Value& path = slots[kPathSlot - 1];
  const auto [folder, mask] = folder_and_mask(path.text_or_empty());
  slots[kChosenSlot - 1] = Value("");

  Window w(Q_NEWLISTWINDOW(flags, std::move(top), left, std::move(bottom), Value(), Value(), std::move(palette),
                           Value::array(), state));
  w.type() = w.type().get() + type_letter::FilePicker;
  const int left_edge = left.is_number() ? static_cast<int>(left.num()) : 0;
  const int name_width = right.is_number()
                             ? static_cast<int>(right.num()) - left_edge - 1 - kOtherColumns - kSeparators - kFrame
                             : scr().max_col() - kOtherColumns - kSeparators - kFrame;
  w.items().raw() = picker_columns(w, std::max(name_width, 1));

  const Value accept = accepting_action();
  Q_SETEXITKEY(w, new_key(key::Esc, "Esc        Revenire fara selectie", returns(false)));
  Q_SETEXITKEY(w, new_key(key::CtrlEnter, "Ctrl Enter Revenire cu selectie", accept));
  Q_SETEXITKEY(w, new_key(key::AltEnter, "Alt Enter  Revenire cu selectie", accept));
  Q_SETEXITKEY(
      w, new_key(key::Enter, "Enter      -pe fisier: revenire cu select.; -pe catalog: vizualiz.catalog", accept));
  w.layout_hook().raw() = hook_block(layout_picker);
  w.paint_hook().raw() = hook_block(paint_picker);
  w.run_hook().raw() = run_block(run_picker);
  w.kind_data().raw() = Value::array({Value(), Value(), Value(folder), Value(mask)});
  return w.array();
}

std::string Q_FILEMAN(Value top, Value left, Value bottom, xb::TextOrEmpty path_mask) {
  const Value state = Value::array({Value(1), Value(1), Value(), Value(*path_mask)});
  const Window w(Q_NEWFILEMAN({""}, std::move(top), std::move(left), std::move(bottom), Value(), Value(),
                              Value(kOwnPalette), Value(), state));
  Q_POPUPWINDOW(w, std::nullopt);
  const PickerCallerState caller(state.array_ptr());
  return caller.chosen().raw().is_text() ? caller.chosen().get() : std::string();
}

void Q_RESCANFMAN(Window w) {
  const ActiveForWork active(w);
  read_folder(w);
  write_title(w, ColourRole::Bright);
  QL_REFRALL(w);
}

void register_file_picker(xb::FunctionTable& table) {
  table.add<Q_FILEMAN>("Q_FILEMAN");
  table.add<Q_NEWFILEMAN>("Q_NEWFILEMAN");
  table.add<Q_RESCANFMAN>("Q_RESCANFMAN");
}

XB_MODULE(register_file_picker);

}  // namespace qkit
