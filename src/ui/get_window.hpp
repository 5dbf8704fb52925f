// Input forms: the get window (kind "g"), its READ engine and the functions that take the
// place of the runtime's own read machinery.
//
// A form list holds input fields (each carrying its GET cargo) and SAY items, in field
// order; an item is a SAY item exactly when it is an array of four elements. Rows and
// columns are relative to the window's client origin, and made absolute for the fields
// while the window exists. The READ moves between the fields, edits the active one key by
// key, validates each field as it is left, refreshes the fields that depend on it and will
// not end while a field is unfilled or invalid, unless Esc, the close box or __KILLREAD
// ends it. When no field lets itself be entered the READ ends instead of going round.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/screen/input_field.hpp"
#include "ui/window.hpp"

namespace qkit {

/// The status of a field (GET cargo slot 4).
enum class GetStatus { ToFill = 1, Invalid = 2, Valid = 3, Disabled = 4 };

/// The GET cargo: {hint, F1 block, error text, status, highlight flag, dependents, compute block}.
class GetCargo : public xb::Record<7> {
 public:
  using Record::Record;
  Slot<std::string> hint() const { return Slot<std::string>(at(1)); }
  Slot<Value> f1_block() const { return Slot<Value>(at(2)); }
  Slot<Value> error_text() const { return Slot<Value>(at(3)); }
  Slot<GetStatus> status() const { return Slot<GetStatus>(at(4)); }
  Slot<bool> highlight() const { return Slot<bool>(at(5)); }
  Slot<Value> dependents() const { return Slot<Value>(at(6)); }
  Slot<Value> compute() const { return Slot<Value>(at(7)); }
};

/// A SAY item: {row, column, value block, picture}.
class SayItem : public xb::Record<4> {
 public:
  using Record::Record;
  Slot<int> row() const { return Slot<int>(at(1)); }
  Slot<int> col() const { return Slot<int>(at(2)); }
  Slot<Value> block() const { return Slot<Value>(at(3)); }
  Slot<Value> picture() const { return Slot<Value>(at(4)); }
};

/// Module-wide state of the forms.
struct ReadState {
  bool updated = false;
  Value format_block;
  bool kill = false;
  Value active;  ///< the field being edited
  int first = 0;
  int last = 0;
  std::vector<const xb::InputField*> refresh_path;
  int help_page = 1;
};
ReadState& read_state();

/// The framework's standard hints of a field, public variables made at start-up.
inline constexpr std::string_view kHintEsc = "Q_MESESC";
inline constexpr std::string_view kHintF1Esc = "Q_MESF1ESC";
/// The text of one of those variables, empty when it is not there.
std::string standard_hint(std::string_view variable);

/// A field of a form made in C++: at (row, col) relative to the window's client origin,
/// reading and writing `variable`, with the cargo {hint, F1 block, NIL, to fill, false,
/// {}, NIL}.
xb::InputFieldPtr new_form_field(int row, int col, const xb::Cell& variable, std::string name, std::string picture,
                                 std::string hint, Value f1_block = Value());

/// A fresh GET cargo with the hint, the F1 block and the status: no error text, not
/// highlighted, no dependents and no compute block.
Value new_get_cargo(std::string hint, Value f1_block, GetStatus status = GetStatus::ToFill);

/// A SAY item at (row, col) showing what the block gives, without a picture.
Value new_say_item(int row, int col, Value block);

/// Whether the item of a form list is a SAY item.
bool is_say_item(const Value& item);
/// The cargo of a field, made with the usual defaults when the field has none.
GetCargo cargo_of(xb::InputField& field);
/// The form list of a window, and its field number n (1-based; null for a SAY item).
std::vector<Value>& form_of(const Window& w);
xb::InputFieldPtr field_number(const Window& w, int n);
/// The number of the next field after position n (list length + 1 past the end), of the
/// previous one (0 before the start), skipping SAY items.
int NNEXTGET(int position, xb::ArrayPtr form);
int NFURTHERGET(int position, xb::ArrayPtr form);
/// The first and last editable field of the active get window, into the module state.
void FIRSTLASTGET();
/// Writes a SAY item at its place relative to the window's client origin, in colour role 2.
void paint_say_item(const Window& w, const SayItem& say);
/// The cursor shape of the INSERT setting.
void SHOWSCOREBOARD();
bool insert_on();
/// Whether forms offer paste: where the console reaches the system's clipboard (the
/// Windows console); the Linux terminal has none, so its forms have no paste.
bool paste_offered();
bool exit_on();

xb::ArrayPtr Q_NEWGETWINDOW(xb::Opt<std::string> type, Value top, Value left, Value bottom, Value right, Value title,
                            Value palette, Value form, Value state);
Value Q_READ(Window w);
Value Q_SETGETSTATUS(Value given, xb::Opt<int> status, xb::OrEmpty<bool> no_display, xb::OrEmpty<bool> force);
Value Q_SETNEXTGET(Value given);
Value Q__(Value value);
bool GET_MOVE_RC(Window w, int rows, int cols);
void CREATE2GETS(Window w);
void DESTROYGETS(Window w);
void REFRESH(Value given, Value origin, xb::Out<bool> valid);
Value GETF1HELP();
Value GETSHF1HELP();

// In the place of the runtime's functions of the same names.
void __SETFORMAT(Value block);
void __KILLREAD();
bool UPDATED();
bool READEXIT(xb::Opt<bool> on);
bool READINSERT(xb::Opt<bool> on);
Value GETACTIVE(Value field);

// Field validators, for VALID blocks: a false verdict leaves its text in the active field's cargo.
bool Q_VALDATE(xb::Opt<xb::Date> date);
bool Q_VALRANGE(Value low, Value high);
bool Q_VALNAME(Value value);
bool Q_VALID(bool verdict, xb::TextOrEmpty message);

}  // namespace qkit
