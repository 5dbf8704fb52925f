// The pick lists of code tables: a file window over the table, modal, each column with a
// prefix filter and the F1 page of code filters. The applications table and the general
// commands here, and the printer and paper types of the printing, differ only in their
// columns, titles and answers.
#include "browse/pick_lists.hpp"

#include "base/safe_text.hpp"
#include "browse/column_blocks.hpp"
#include "browse/file_window.hpp"
#include "browse/pick_answers.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kWindowType = "O";
constexpr std::string_view kEnterHelp = "Enter      - Revenire cu selectie";
constexpr std::string_view kEscHelp = "Esc        - Revenire fara selectie";
constexpr std::string_view kDisplayNames = "Q_USERNAMES";
constexpr std::string_view kColourTitle = "Alegere fisier culori";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kOwnPalette = "*";
constexpr std::string_view kApplications = "apl";
constexpr std::string_view kCommands = "gcmd";
constexpr std::string_view kFileWindowVariable = "X_WFILE";
constexpr int kCommandListHeight = 20;
constexpr int kCommandNameWidth = 30;
/// The cursor of the command list starts this many rows above its bottom.
constexpr int kCommandCursorAboveBottom = 9;

xb::Tables& tables() { return xb::rt().tables(); }

bool begins_with(const Value& value, const std::string& text) {
  return value.is_text() && value.text().starts_with(text);
}

Value code_page_help() {
  return xb::make_block([](xb::Args) { return xb::call_function("Q_HCODE", {Value(), Value()}); });
}

Value pick_column(std::string_view heading, Value value, std::string_view picture, std::string_view flags, Value filter,
                  std::string_view filter_text, Value order, Value f1) {
  return Value(Q_NEWFCOLUMN(Value(heading), std::move(value), Value(picture), Value(flags), std::move(filter),
                            Value(filter_text), std::move(order), std::move(f1)));
}

/// A code column: a field, a prefix filter, the natural order for seeking and the code page.
Value code_column(std::string_view heading, const std::string& field, std::string_view picture,
                  std::string_view flags = "") {
  return pick_column(heading, field_block(field), picture, flags, prefix_filter(), "", Value(0), code_page_help());
}

std::string display_name(int area, std::string_view alias) {
  const xb::Cell names = xb::rt().variables.find(kDisplayNames);
  if (names && names->is_array() && area >= 1 && static_cast<std::size_t>(area) <= names->items().size() &&
      names->items()[static_cast<std::size_t>(area) - 1].is_text())
    return names->items()[static_cast<std::size_t>(area) - 1].text();
  return std::string(alias);
}

/// What a pick list is made of.
struct PickList {
  Value top, left, bottom;
  std::string title;
  std::string_view palette;
  std::vector<Value> columns;
  int cursor_row = 1;
  Value enter_action;
};

/// The file window of a pick list over the selected area.
Window pick_window(const PickList& list) {
  xb::DbfArea* table = dynamic_cast<xb::DbfArea*>(tables().current());
  const Value state =
      Value::array({Value(tables().selected()), Value(1), Value(list.cursor_row), Value(table ? table->order() : 0)});
  Window w(Q_NEWFILEWINDOW(std::string(kWindowType), list.top, list.left, list.bottom, Value(), Value(list.title),
                           Value(list.palette), Value::array(list.columns), state));
  Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, list.enter_action.is_nil() ? returns(true) : list.enter_action));
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  return w;
}

bool chosen(const Value& result) { return result.is_logical() && result.logical(); }

bool confirm_on() {
  const auto& others = xb::rt().settings.others;
  const auto found = others.find(static_cast<int>(xb::SetNumber::Confirm));
  return found != others.end() && found->second.is_logical() && found->second.logical();
}

/// Remembers the selected area and the record of the table picked from.
class PickPlace {
 public:
  explicit PickPlace(std::string_view alias) : previous_(tables().selected()) {
    if (xb::WorkArea* area = tables().find_alias(alias)) tables().select(area->number());
    table_ = dynamic_cast<xb::DbfArea*>(tables().current());
    record_ = table_ ? table_->record_number() : 0;
  }
  ~PickPlace() { tables().select(previous_); }
  PickPlace(const PickPlace&) = delete;
  PickPlace& operator=(const PickPlace&) = delete;
  xb::DbfArea* table() const { return table_; }
  void back() const {
    if (table_) table_->go_to(record_);
  }

 private:
  int previous_;
  xb::DbfArea* table_ = nullptr;
  std::uint32_t record_ = 0;
};

std::string text_field(xb::DbfArea& table, std::string_view name) {
  const int position = table.field_position(name);
  const Value value = position > 0 ? table.get_field(position) : Value();
  return value.text_or_empty();
}

/// What the user was editing where F1 asked for the list: the current column of a file
/// window or the active field of a get window; empty when the list came another way.
std::string typed_value() {
  const std::optional<Window> active = active_window();
  if (!active || active->last_key().get() != key::F1) return {};
  Value value;
  if (active->has_type(type_letter::File)) {
    if (const std::optional<FColumn> column = FileWindow(*active).current_column()) value = column->current_value();
  } else if (active->has_type(type_letter::Get)) {
    if (const xb::InputFieldPtr field = xb::input_field_of(read_state().active)) {
      value = field->var_get();
    } else {
      // The active field's value, through the name of the variable it edits.
      const Value name = xb::call_function("READVAR");
      if (name.is_text() && !name.text().empty()) value = xb::evaluate(name.text());
    }
  }
  return value.text_or_empty();
}

/// The first character of what the user had typed where F1 asked for the list.
std::string typed_start() { return typed_value().substr(0, 1); }

/// Enter takes the row the window shows once it has settled.
Value settled_enter(const xb::Cell& file_window) {
  return xb::make_block([file_window](xb::Args) {
    if (const std::optional<Window> w = window_of(*file_window)) QF_STABILIZE(*w, Value(false));
    return Value(true);
  });
}

/// Turns SOFTSEEK on for the positioning and gives the previous setting back.
class SoftSeekOn {
 public:
  SoftSeekOn() : previous_(xb::rt().settings.soft_seek) { xb::rt().settings.soft_seek = true; }
  ~SoftSeekOn() { restore(); }
  SoftSeekOn(const SoftSeekOn&) = delete;
  SoftSeekOn& operator=(const SoftSeekOn&) = delete;
  void restore() { xb::rt().settings.soft_seek = previous_; }

 private:
  bool previous_;
};

/// The command list's columns: the enabled commands under the typed prefix (hidden), the code
/// (or what `code` shows for it) and the name, each with its filter.
std::vector<Value> command_columns(const std::string& wanted, xb::Opt<xb::BlockPtr> code) {
  const Value enabled_prefix = xb::make_block([](xb::Args args) {
    auto* commands = dynamic_cast<xb::DbfArea*>(tables().current());
    const int enabled = commands ? commands->field_position("DESCH") : 0;
    const Value open = enabled > 0 ? commands->get_field(enabled) : Value();
    return Value(args.size() > 1 && begins_with(args[0].deref(), args[1].deref().text()) && open.is_logical() &&
                 open.logical());
  });
  const Value name_contains = xb::make_block([](xb::Args args) {
    const Value upper = xb::call_function("UPPER", {args[0].deref()});
    return Value(args.size() > 1 && upper.is_text() && upper.text().find(args[1].deref().text()) != std::string::npos);
  });
  const Value shown_code = code ? Value(*code) : field_block("COD");
  return {pick_column(" ", field_block("COD"), "", "N", enabled_prefix, wanted, Value(), Value()),
          pick_column("Cod", shown_code, "", "", prefix_filter(), "", Value(), code_page_help()),
          pick_column(Q_PADC(Value("Denumire"), kCommandNameWidth, {}), field_block("NUME"), "", "", name_contains, "",
                      Value(), xb::make_block([](xb::Args) {
                        return xb::call_function("Q_HNAME", {Value(), Value()});
                      }))};
}

/// Where the caller gave no place, the command list takes its usual height and stands centred
/// over the width of its columns.
void place_command_list(Value& top, Value& left, Value& bottom, const std::vector<Value>& columns) {
  if (top.is_nil() || bottom.is_nil()) {
    top = Value(Q_WTOP(kCommandListHeight));
    bottom = Value(Q_WBOTTOM(kCommandListHeight));
  }
  if (left.is_nil()) {
    int headings = 0;
    for (const Value& c : columns) headings += FColumn(c.array_ptr()).width();
    left = Value(Q_WLEFT(headings));
  }
}

/// Types the picked command's code: with Enter after it when `mode` is true, as a value otherwise.
void answer_command(xb::DbfArea& table, const Value& mode) {
  const std::string cod = text_field(table, "COD");
  if (mode.is_logical() && mode.logical()) {
    type_answer(cod, false);
  } else {
    type_value(cod);
  }
}

}  // namespace

bool HLP_APL(Value top, Value left, Value bottom, Value enter, xb::OrEmpty<bool> colour) {
  const PickPlace place(kApplications);
  if (!place.table()) return false;
  PickList list{top, left, bottom, "", kHelpPalette, {}, 1, Value()};
  if (*colour) {
    list.title = kColourTitle;
    list.palette = kOwnPalette;
    list.columns.push_back(code_column(" Fisier culori ", "COLOR", "@!"));
  } else {
    list.title = display_name(place.table()->number(), kApplications);
  }
  list.columns.push_back(code_column(" Cod ", "CODE", "", "C"));
  list.columns.push_back(code_column("  Nume DOS     ", "EXE_FILE", "@!"));
  const bool picked = chosen(Q_POPUPWINDOW(pick_window(list), std::nullopt));
  if (picked && !*colour) {
    const bool confirm = (!enter.is_logical() || enter.logical()) && confirm_on();
    type_answer(text_field(*place.table(), "CODE"), confirm);
  }
  if (!picked) place.back();
  return picked;
}

Value HLP_GCMD(Value top, Value left, Value bottom, Value prefix, xb::Opt<xb::BlockPtr> code, Value mode) {
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::Cell file_window = xb::rt().variables.declare_private(kFileWindowVariable);
  const bool soft_seek = xb::rt().settings.soft_seek;
  xb::rt().settings.soft_seek = true;
  const std::string start = typed_start();
  const PickPlace place(kCommands);
  xb::DbfArea* table = place.table();
  if (!table) {
    xb::rt().settings.soft_seek = soft_seek;
    return mode.is_nil() ? Value(false) : Value();
  }
  const std::string wanted = prefix.text_or_empty();
  // A blank start is nothing typed: the list opens where the table stands.
  if (!xb::trim(start).empty()) xb::call_function("VF_GCMD", {Value(wanted + start)});
  xb::rt().settings.soft_seek = soft_seek;

  std::vector<Value> columns = command_columns(wanted, code);
  place_command_list(top, left, bottom, columns);
  PickList list{top,
                left,
                bottom,
                display_name(table->number(), kCommands),
                kHelpPalette,
                std::move(columns),
                static_cast<int>(bottom.num() - top.num()) - kCommandCursorAboveBottom,
                settled_enter(file_window)};
  Window w = pick_window(list);
  *file_window = w.value();
  const bool picked = chosen(Q_POPUPWINDOW(w, std::nullopt)) && FileWindow(w).caller().row() > 0;
  if (picked && !mode.is_nil()) answer_command(*table, mode);
  if (!picked && mode.is_nil()) place.back();
  if (!mode.is_nil()) return Value();
  return Value(picked);
}

bool pick_table_code(const CodeTablePick& pick, Value top, Value left, Value bottom, Value enter) {
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::Cell file_window = xb::rt().variables.declare_private(kFileWindowVariable);
  SoftSeekOn soft_seek;
  const PickPlace place(pick.alias);
  xb::DbfArea* table = place.table();
  if (!table) return false;
  if (const std::string typed = typed_value(); !xb::trim(typed).empty() && pick.open_on) pick.open_on(typed);
  soft_seek.restore();

  PickList list{top,          left, bottom, display_name(table->number(), pick.alias),
                kHelpPalette, {},   1,      settled_enter(file_window)};
  for (const PickColumn& column : pick.columns)
    list.columns.push_back(code_column(column.heading, std::string(column.field), "", column.flags));
  Window w = pick_window(list);
  *file_window = w.value();
  const bool picked = chosen(Q_POPUPWINDOW(w, std::nullopt)) && FileWindow(w).caller().row() > 0;
  if (picked) {
    const bool confirm = !(enter.is_logical() && !enter.logical()) && confirm_on();
    type_answer(text_field(*table, pick.code_field), confirm);
  } else {
    place.back();
  }
  return picked;
}

void register_pick_lists(xb::FunctionTable& table) {
  table.add<HLP_APL>("HLP_APL");
  table.add<HLP_GCMD>("HLP_GCMD");
}

XB_MODULE(register_pick_lists);

}  // namespace qkit
