#include "tools/operations_menu.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_entry.hpp"
#include "base/descriptors.hpp"
#include "base/operation_journal.hpp"
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "script/general_commands.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kOperationBlock = "X_OPBLOCK";
constexpr std::string_view kOperationCode = "X_OPER";
constexpr std::string_view kCommandOperation = "O";
constexpr std::string_view kFirmAlias = "firm";
constexpr std::string_view kMenuType = "O";
constexpr int kMenuTop = 4;
constexpr int kMenuRight = 72;
constexpr std::string_view kMenuTitle = "Operatii/";
constexpr std::string_view kMenuPalette = "*";
constexpr std::string_view kEnterHelp = "Enter      - Revenire cu selectie";
constexpr std::string_view kNoCommands = "Nu exista operatii definite pentru ";
constexpr std::string_view kMissingCommand = " - comanda generala inexistenta sau inchisa !";
constexpr std::string_view kJournalText = "Executare comanda generala: ";
constexpr std::string_view kRecordLock = "R";
constexpr std::string_view kStartEntry = "<";
constexpr std::string_view kEndEntry = ">";
constexpr char kLineCharacter = '\xC4';
/// Message waits: 0 waits for a key.
constexpr double kWaitForKey = 0;

/// Which work areas an item of the standard operations is for.
enum class ForAlias { Any, NotFirm, Firm };

/// A standard operation: offered when its letter is asked for, the alias fits and, where
/// needed, the window shows a record.
struct Operation {
  char letter;
  ForAlias alias;
  bool needs_record;
  std::string_view label;
  std::string_view operation;
  std::string_view variant;  ///< empty: X_OPBLOCK gets the operation letter alone
  int shortcut;              ///< 0: none
};

constexpr int kNoShortcut = 0;

constexpr Operation kOperations[] = {
    {'V', ForAlias::NotFirm, true, "Vizualizare            Alt V", "V", "", key::AltV},
    {'V', ForAlias::Firm, true, "Vizualizare            Alt V", "V", "F", key::AltV},
    {'V', ForAlias::Firm, true, "Vizualizare Observatii      ", "V", "O", key::AltV},
    {'V', ForAlias::Firm, true, "Pagina Web                  ", "V", "W", key::AltV},
    {'E', ForAlias::NotFirm, true, "Modificare             Alt M", "E", "", key::AltM},
    {'E', ForAlias::Firm, true, "Modificare             Alt M", "E", "F", key::AltM},
    {'E', ForAlias::Firm, true, "Modificare Observatii  Alt N", "E", "O", key::AltN},
    {'t', ForAlias::Any, true, "Modificare TVA         Alt T", "t", "", key::AltT},
    {'A', ForAlias::Any, false, "Adaugare               Alt A", "A", "", key::AltA},
    {'r', ForAlias::Any, false, "Adaugare               Alt A", "A", "r", key::AltA},
    {'R', ForAlias::Any, false, "Adaugare retur         Alt R", "A", "R", key::AltR},
    {'o', ForAlias::Any, true, "Copiere                Alt C", "A", "o", key::AltC},
    {'D', ForAlias::Any, true, "Stergere               Alt S", "D", "", key::AltS},
    {'d', ForAlias::Any, true, "Stergere toate              ", "d", "", kNoShortcut},
};

/// The current work area's alias in lower case ("" when nothing is open there).
std::string current_alias() {
  const xb::WorkArea* area = xb::rt().tables().current();
  return area ? xb::ascii_lower(area->alias()) : std::string();
}

/// The display name of the current work area's table, trimmed.
std::string current_table_name() {
  const DescriptorTable descriptors;
  const int number = xb::rt().tables().selected();
  if (!descriptors.contains(number)) return {};
  const std::string name = descriptors[number].user_name().get();
  return std::string(xb::trim(name));
}

bool fits(ForAlias wanted, bool firm) {
  switch (wanted) {
    case ForAlias::Any: return true;
    case ForAlias::NotFirm: return !firm;
    case ForAlias::Firm: return firm;
  }
  return false;
}

/// An action that evaluates the application's X_OPBLOCK with the operation's letters.
Value operation_action(const Operation& op) {
  const std::vector<Value> arguments = op.variant.empty() ? std::vector<Value>{Value(op.operation)}
                                                          : std::vector<Value>{Value(op.operation), Value(op.variant)};
  return xb::make_block([arguments](xb::Args) {
    const xb::Cell block = xb::rt().variables.find(kOperationBlock);
    if (!block || !block->is_block()) return Value();
    return xb::eval_block(*block, arguments);
  });
}

Value pulldown_item(std::string_view label, Value action, Value shortcut) {
  return Value(Q_NEWPCMD(Value(label), std::move(action), Value(), std::move(shortcut)));
}

std::vector<Value> standard_items(const std::string& letters, bool shows_record) {
  const bool firm = current_alias() == kFirmAlias;
  std::vector<Value> items;
  for (const Operation& op : kOperations) {
    if (letters.find(op.letter) == std::string::npos || !fits(op.alias, firm)) continue;
    if (op.needs_record && !shows_record) continue;
    items.push_back(pulldown_item(op.label, operation_action(op), op.shortcut ? Value(op.shortcut) : Value()));
  }
  return items;
}

/// Runs the menu of the items modally and evaluates the chosen action once it has closed;
/// whether an action ran.
bool run_menu(std::vector<Value> items) {
  const ChoiceState state(1);
  const Value list = Value::array(std::move(items));
  Window menu(Q_NEWPULLDOWN(std::string(kMenuType), Value(kMenuTop), Value(), Value(), Value(kMenuRight),
                            Value(std::string(kMenuTitle) + xb::ascii_lower(current_table_name())), Value(kMenuPalette),
                            list, state.value()));
  Q_SETEXITKEY(menu, new_key(key::Enter, kEnterHelp, returns(true)));
  const Value chosen = Q_POPUPWINDOW(menu, std::nullopt);
  if (!chosen.is_logical() || !chosen.logical()) return false;
  const Value& number = state.current().raw();
  if (!number.is_number()) return false;
  const std::size_t at = static_cast<std::size_t>(number.num());
  if (at < 1 || at > list.items().size() || !list.items()[at - 1].is_array()) return false;
  const Value action = CommandItem(list.items()[at - 1].array_ptr()).action().get();
  if (action.is_block()) xb::eval_block(action);
  return true;
}

/// The code, name and explanations of a general-command entry.
struct Entry {
  std::string code;
  Value name;
  Value explanations;
};

Entry entry_of(const Value& entry) {
  const CommandEntry listed{Value(entry)};
  const Value& code = listed.code().raw();
  return {code.text_or_empty(), listed.name().raw(), listed.explanations().raw()};
}

/// The name of a command entry without the blanks that pad the table's field.
std::string command_name(const Value& entry) { return CommandEntry{Value(entry)}.name_text(); }

bool explained(const Value& explanations) {
  const Explanations lines = explanations_of(explanations);
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return !xb::trim(line).empty(); });
}

bool succeeded(const Value& result) { return result.is_logical() && result.logical(); }

/// Ends the active general command when it goes out of scope, also on a break.
class ActiveCommand {
 public:
  ActiveCommand() = default;
  ~ActiveCommand() { GCMD_END(); }
  ActiveCommand(const ActiveCommand&) = delete;
  ActiveCommand& operator=(const ActiveCommand&) = delete;
};

}  // namespace

Value X_F10(xb::TextOrEmpty letters, Value extra_items) {
  const Window active = require_active_window();
  const bool file_window = active.has_type(type_letter::File);
  const bool shows_record = !file_window || FileWindow(active).caller().row().get() > 0;
  std::vector<Value> items = standard_items(*letters, shows_record);
  if (extra_items.is_array())
    for (const Value& item : extra_items.items()) items.push_back(item);
  if (!run_menu(std::move(items)) || !file_window) return Value();
  const xb::DbfArea* area = FileWindow(active).area();
  if (area) QF_REFRPOS(active, static_cast<int>(area->record_number()), Value());
  return Value();
}

bool X_EXECIEF10(xb::TextOrEmpty prefix, xb::TextOrEmpty table) {
  const Value items = X_READIEF10(prefix, table, {false});
  if (items.items().empty()) {
    Q_MESERR({std::string(kNoCommands) + current_table_name()}, kWaitForKey);
    return true;
  }
  run_menu(items.items());
  return true;
}

Value X_READIEF10(xb::TextOrEmpty prefix, xb::TextOrEmpty table, xb::OrEmpty<bool> separator) {
  const Value commands = GCMD_LIST({*prefix + xb::ascii_upper(*table)}, Value(), Value(), Value());
  std::vector<Value> items;
  if (!commands.is_array() || commands.items().empty()) return Value::array();
  if (*separator) {
    std::size_t longest = 0;
    for (const Value& command : commands.items()) longest = std::max(longest, command_name(command).size());
    items.push_back(pulldown_item(std::string(longest, kLineCharacter),
                                  xb::make_block([](xb::Args) { return Q_BEEPKEY(Value()); }), Value()));
  }
  for (const Value& command : commands.items())
    items.push_back(pulldown_item(command_name(command), BLD_OPBLOCK(command), Value()));
  return Value::array(std::move(items));
}

Value F10_EXEC(Value entry) {
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::rt().variables.declare_private(kOperationCode, Value(kCommandOperation));
  const Entry command = entry_of(entry);
  if (!GCMD_BEGIN({command.code}, command.name, command.explanations, Value(), Value(explained(command.explanations)),
                  Value())) {
    Q_MESERR({command.code + std::string(kMissingCommand)}, kWaitForKey);
    return Value(false);
  }
  const ActiveCommand ends_it;
  if (!Q_LOGLOCK({})) return Value();
  if (!succeeded(
          Q_LOG(Value(kStartEntry), Value(), Value(std::string(kJournalText) + command.code), Value(), Value()))) {
    Q_LOGUNLOCK();
    return Value();
  }
  Q_LOGUNLOCK();
  Value result_code;
  const bool ran = GCMD_RUN({}, xb::Out<std::string>(&result_code));
  if (Q_LOGLOCK({std::string(kRecordLock)})) {
    Q_LOG(Value(kEndEntry), Value(), Value(), Value(), Value());
    Q_LOGUNLOCK();
  }
  return Value(ran);
}

Value BLD_OPBLOCK(Value entry) {
  return xb::make_block([entry](xb::Args) { return F10_EXEC(entry); });
}

void register_operations_menu(xb::FunctionTable& table) {
  table.add<X_F10>("X_F10");
  table.add<X_EXECIEF10>("X_EXECIEF10");
  table.add<X_READIEF10>("X_READIEF10");
  table.add<F10_EXEC>("F10_EXEC");
  table.add<BLD_OPBLOCK>("BLD_OPBLOCK");
}

XB_MODULE(register_operations_menu);

}  // namespace qkit
