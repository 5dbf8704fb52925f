// The get window: its making, its paint and destroy hooks, field statuses and their
// colours, the next field, and the functions that take the place of the runtime's.
#include "ui/get_window.hpp"

#include "base/quit.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/blocks.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::size_t kSayItemSlots = 4;

constexpr std::string_view kShiftF1Help = "Shift F1   - Ajutor documentatie si taste";
constexpr std::string_view kF1Help = "F1         - Ajutor: completare cimp";
constexpr std::string_view kEscHelp = "Esc        - Abandonare";
constexpr std::string_view kEnterHelp = "Enter      - Terminare (numai pe ultimul cimp)";
constexpr std::string_view kCtrlWHelp = "Ctrl W     - Terminare";

/// The bottom-line buttons of a form: {id, label}. The paste button "Lipire" comes with the
/// clipboard.
struct Button {
  std::string_view id;
  std::string_view label;
};
constexpr std::string_view kPasteZone = "P";
constexpr Button kButtons[] = {{"?", "Help"},  {"h", "F1"}, {"f", "Fx"}, {"A", "|<"},
                               {"u", "<"},     {"d", ">"},  {"Z", ">|"}, {kPasteZone, "Lipire"},
                               {"S", "Enter"}, {"x", "Esc"}};

xb::Screen& scr() { return xb::screen(); }

bool setting_on(xb::SetNumber number) {
  const Value& v = xb::rt().settings.others[static_cast<int>(number)];
  return v.is_logical() && v.logical();
}

/// The colour role that shows a field of this status.
ColourRole status_role(const GetCargo& cargo) {
  if (cargo.highlight()) return ColourRole::Blind;
  switch (cargo.status().get()) {
    case GetStatus::Disabled: return ColourRole::Locked;
    case GetStatus::Valid: return ColourRole::Unselected;
    default: return ColourRole::Selected;
  }
}

void recolour(xb::InputField& field) {
  const std::string colour = role_colours(role_number(status_role(cargo_of(field))));
  if (!colour.empty()) field.set_colours(colour + "," + colour);
}

/// The field of the value, or a fatal misuse for something else.
xb::InputFieldPtr field_or_active(const Value& given) {
  if (xb::InputFieldPtr field = xb::input_field_of(given.is_nil() ? read_state().active : given)) return field;
  return nullptr;
}

int form_size(const Window& w) { return static_cast<int>(form_of(w).size()); }

}  // namespace

bool paste_offered() { return scr().console().has_clipboard(); }

ReadState& read_state() { return xb::rt().state<ReadState>(); }

std::string standard_hint(std::string_view variable) { return xb::rt().variables.text_of(variable); }

xb::InputFieldPtr new_form_field(int row, int col, const xb::Cell& variable, std::string name, std::string picture,
                                 std::string hint, Value f1_block) {
  const Value access = xb::make_block([variable](xb::Args args) {
    if (!args.empty() && !args[0].deref().is_nil()) *variable = args[0].deref();
    return *variable;
  });
  auto field = std::make_shared<xb::InputField>(row, col, access, std::move(name), std::move(picture), "");
  field->cargo() = new_get_cargo(std::move(hint), std::move(f1_block));
  return field;
}

Value new_get_cargo(std::string hint, Value f1_block, GetStatus status) {
  return Value::array({Value(std::move(hint)), std::move(f1_block), Value(), Value(static_cast<int>(status)),
                       Value(false), Value::array(), Value()});
}

Value new_say_item(int row, int col, Value block) {
  return Value::array({Value(row), Value(col), std::move(block), Value()});
}

bool is_say_item(const Value& item) { return item.is_array() && item.items().size() == kSayItemSlots; }

GetCargo cargo_of(xb::InputField& field) {
  Value& cargo = field.cargo();
  if (!cargo.is_array()) {
    cargo = new_get_cargo("", Value());
  }
  GetCargo view(cargo.array_ptr());
  if (!view.status().raw().is_number()) view.status() = GetStatus::ToFill;
  return view;
}

std::vector<Value>& form_of(const Window& w) {
  Value& items = w.items().raw();
  if (!items.is_array()) items = Value::array();
  return items.items();
}

xb::InputFieldPtr field_number(const Window& w, int n) {
  const std::vector<Value>& form = form_of(w);
  if (n < 1 || n > static_cast<int>(form.size()) || is_say_item(form[n - 1])) return nullptr;
  return xb::input_field_of(form[n - 1]);
}

int NNEXTGET(int position, xb::ArrayPtr form) {
  const int size = static_cast<int>(form->items.size());
  for (int n = std::max(position, 0) + 1; n <= size; ++n)
    if (!is_say_item(form->items[n - 1])) return n;
  return size + 1;
}

int NFURTHERGET(int position, xb::ArrayPtr form) {
  for (int n = std::min(position, static_cast<int>(form->items.size()) + 1) - 1; n >= 1; --n)
    if (!is_say_item(form->items[n - 1])) return n;
  return 0;
}

void FIRSTLASTGET() {
  ReadState& state = read_state();
  const std::optional<Window> w = active_window();
  const int size = w ? form_size(*w) : 0;
  state.first = size + 1;
  state.last = 0;
  for (int n = 1; n <= size; ++n) {
    const xb::InputFieldPtr field = field_number(*w, n);
    if (!field || cargo_of(*field).status() == GetStatus::Disabled) continue;
    state.first = std::min(state.first, n);
    state.last = n;
  }
}

bool insert_on() { return setting_on(xb::SetNumber::Insert); }
bool exit_on() { return setting_on(xb::SetNumber::Exit); }

void SHOWSCOREBOARD() { scr().set_cursor_shape(insert_on() ? xb::CursorShape::Insert : xb::CursorShape::Normal); }

void paint_say_item(const Window& w, const SayItem& say) {
  const SelectedRole role(role_number(ColourRole::Normal));
  const Value value = say.block().raw().is_block() ? xb::eval_block(say.block().raw()) : Value();
  const Value& picture = say.picture().raw();
  const std::string text = xb::transform(value, xb::Picture::parse(picture.text_or_empty()));
  scr().write(w.client_row() + say.row(), w.client_column() + say.col(), text, scr().current_colour());
}

xb::ArrayPtr Q_NEWGETWINDOW(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                            Value palette, Value form, Value state) {
  std::string letters = type.value_or("");
  if (letters.find(type_letter::Get) == std::string::npos) letters += type_letter::Get;
  Window w(Q_NEWWINDOW(letters, std::move(top), std::move(left), std::move(bottom), std::move(right), std::move(title),
                       std::move(palette), std::move(form), std::move(state), function_block<Q_READ>()));
  w.paint_hook().raw() = function_block<CREATE2GETS>();
  w.destroy_hook().raw() = function_block<DESTROYGETS>();
  w.kind_data().raw() = Value::array({Value()});
  Q_SETFUNCKEY(w, new_key(key::ShiftF1, kShiftF1Help, function_block<GETSHF1HELP>()));
  Q_SETFUNCKEY(w, new_key(key::F1, kF1Help, function_block<GETF1HELP>()));
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  Q_SETEXITKEY(w, new_key(key::Enter, kEnterHelp, returns(true)));
  Q_SETEXITKEY(w, new_key(key::CtrlW, kCtrlWHelp, returns(true)));
  Q_SETEXITKEY(w, new_key(key::LeftDoubleClick, "", returns(true)));
  return w.array();
}

void CREATE2GETS(Window w) {
  bool editable = false;
  const int row = w.client_row(), col = w.client_column();
  for (const Value& item : form_of(w)) {
    if (is_say_item(item)) {
      paint_say_item(w, SayItem(item.array_ptr()));
      continue;
    }
    const xb::InputFieldPtr field = xb::input_field_of(item);
    if (!field) continue;
    const GetCargo cargo = cargo_of(*field);
    Q_SETGETSTATUS(item, static_cast<int>(cargo.status().get()), {true}, {true});
    field->set_row(field->row() + row);
    field->set_col(field->col() + col);
    const Value& compute = cargo.compute().raw();
    if (compute.is_block()) field->var_put(xb::eval_block(compute));
    field->display();
    if (cargo.status() != GetStatus::Disabled) editable = true;
  }
  if (!editable && !w.has_type(type_letter::CloseBox) && !w.has_type(type_letter::NoCloseBox))
    w.type() = w.type().get() + type_letter::NoCloseBox;

  w.mouse_zones().raw() = Value::array();
  if (Q_MPRESENT(Value())) {
    std::vector<Value> buttons;
    for (const Button& b : kButtons) {
      if (b.id == zone_id::Escape && w.has_type(type_letter::NoCloseBox)) continue;
      if (b.id == kPasteZone && !paste_offered()) continue;
      buttons.push_back(Value::array({Value(b.id), Value(b.label)}));
    }
    w.mouse_zones().raw() =
        Value(Q_BLD24MZONES(w.mouse_zones().raw().array_ptr(), Value::array(std::move(buttons)).array_ptr()));
  }
  add_close_box_zone(w);
}

void DESTROYGETS(Window w) {
  const int row = w.client_row(), col = w.client_column();
  for (const Value& item : form_of(w)) {
    if (is_say_item(item)) continue;
    if (const xb::InputFieldPtr field = xb::input_field_of(item)) {
      field->set_row(field->row() - row);
      field->set_col(field->col() - col);
    }
  }
}

Value Q_SETGETSTATUS(Value given, xb::Opt<int> status, xb::OrEmpty<bool> no_display, xb::OrEmpty<bool> force) {
  const xb::InputFieldPtr field = field_or_active(given);
  if (!field) return Value();
  const GetCargo cargo = cargo_of(*field);
  const Value before = cargo.status().raw();
  if (!status) return before;
  if (*status != static_cast<int>(cargo.status().get()) || *force) {
    cargo.status() = static_cast<GetStatus>(*status);
    recolour(*field);
  }
  if (!*no_display) field->display();
  FIRSTLASTGET();
  return before;
}

Value Q_SETNEXTGET(Value given) {
  const Window w = require_active_window();
  const xb::InputFieldPtr field = xb::input_field_of(given);
  if (!field) return Value();
  Value& next = w.kind_data().raw().items().at(0);
  const int before = next.is_number() ? static_cast<int>(next.num()) : 0;
  const std::vector<Value>& form = form_of(w);
  for (std::size_t i = 0; i < form.size(); ++i)
    if (xb::input_field_of(form[i]) == field) next = Value(static_cast<int>(i) + 1);
  const xb::InputFieldPtr was = field_number(w, before);
  return was ? Value(xb::ObjectPtr(was)) : Value();
}

Value Q__(Value value) { return value; }

bool GET_MOVE_RC(Window w, int rows, int cols) {
  for (const Value& item : form_of(w)) {
    if (is_say_item(item)) continue;
    if (const xb::InputFieldPtr field = xb::input_field_of(item)) {
      field->set_row(field->row() + rows);
      field->set_col(field->col() + cols);
    }
  }
  return true;
}

// --- In the place of the runtime's functions.

void __SETFORMAT(Value block) { read_state().format_block = block.is_block() ? block : Value(); }
void __KILLREAD() { read_state().kill = true; }
bool UPDATED() { return read_state().updated; }

bool READEXIT(xb::Opt<bool> on) {
  const bool before = exit_on();
  if (on) xb::rt().settings.others[static_cast<int>(xb::SetNumber::Exit)] = Value(*on);
  return before;
}

bool READINSERT(xb::Opt<bool> on) {
  const bool before = insert_on();
  if (on) xb::rt().settings.others[static_cast<int>(xb::SetNumber::Insert)] = Value(*on);
  return before;
}

Value GETACTIVE(Value field) {
  Value before = read_state().active;
  if (xb::input_field_of(field)) read_state().active = field;
  return before;
}

void register_get_window(xb::FunctionTable& table) {
  table.add<Q_NEWGETWINDOW>("Q_NEWGETWINDOW");
  table.add<Q_READ>("Q_READ");
  table.add<Q_SETGETSTATUS>("Q_SETGETSTATUS");
  table.add<Q_SETNEXTGET>("Q_SETNEXTGET");
  table.add<Q__>("Q__");
  table.add<GET_MOVE_RC>("GET_MOVE_RC");
  table.add<__SETFORMAT>("__SETFORMAT");
  table.add<__KILLREAD>("__KILLREAD");
  table.add<UPDATED>("UPDATED");
  table.add<READEXIT>("READEXIT");
  table.add<READINSERT>("READINSERT");
  table.add<GETACTIVE>("GETACTIVE");
}

XB_MODULE(register_get_window);

}  // namespace qkit
