// The help menu "Ajutor" that Shift-F1 opens in every window: the database's documentation
// general commands, when it has a general-command table, then one item per help page.
#include <algorithm>

#include "base/command_entry.hpp"
#include "base/open_alias.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kMenuType = "OHF";
constexpr std::string_view kMenuTitle = "Ajutor";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kEnterHelp = "Enter      - Afisare ferestra ajutor";
constexpr std::string_view kCommandTable = "gcmd";
constexpr std::string_view kCommandTableVariable = "FIL_GCMD";
constexpr char kSeparatorCharacter = '-';
/// The menu's frame and title rows, and the blank columns beside its labels.
constexpr int kMenuFrameRows = 4;
constexpr int kMenuSideColumns = 2;

/// The documentation commands the menu offers before the pages.
struct Documentation {
  std::string_view code;
  std::string_view label;
};
constexpr Documentation kUsage{"DOCUTI", "Documentatie utilizare"};
constexpr Documentation kOperation{"DOCOPE", "Documentatie operare"};
/// Every command whose code begins so is an item of its own, labelled with its name.
constexpr std::string_view kDocumentationPrefix = "DOCUM";

/// One item of the menu: a general command to run, the separator, or a page.
struct Entry {
  std::string label;
  std::string command;   ///< empty unless a general command
  std::size_t page = 0;  ///< the page's number in the list, 0 unless a page
};

std::vector<Value> command_list(std::string_view prefix) {
  const Value list = xb::call_function("GCMD_LIST", {Value(prefix)});
  return list.is_array() ? list.array_ptr()->items : std::vector<Value>{};
}

std::vector<Entry> documentation_entries() {
  std::vector<Entry> entries;
  for (const Documentation& d : {kUsage, kOperation})
    if (!command_list(d.code).empty()) entries.push_back({std::string(d.label), std::string(d.code)});
  for (const Value& command : command_list(kDocumentationPrefix)) {
    const CommandEntry listed(command);
    entries.push_back({listed.name_text(), listed.code_text()});
  }
  return entries;
}

bool has_command_table() {
  const xb::Cell number = xb::rt().variables.find(kCommandTableVariable);
  return number && number->is_number();
}

std::string page_title(const Value& page) {
  const std::optional<Window> w = window_of(page);
  if (!w) return {};
  const Value& title = w->title().raw();
  return title.text_or_empty();
}

std::vector<Entry> page_entries(const xb::ArrayPtr& pages) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < pages->items.size(); ++i)
    if (!pages->items[i].is_nil()) entries.push_back({page_title(pages->items[i]), {}, i + 1});
  return entries;
}

int longest_label(const std::vector<Entry>& entries) {
  std::size_t most = 0;
  for (const Entry& e : entries) most = std::max(most, e.label.size());
  return static_cast<int>(most);
}

/// The documentation entries, the separator when there are any, then the pages.
std::vector<Entry> menu_entries(std::vector<Entry> documentation, const std::vector<Entry>& pages) {
  std::vector<Entry> entries = std::move(documentation);
  const bool separated = !entries.empty();
  entries.insert(entries.end(), pages.begin(), pages.end());
  if (separated) {
    const std::size_t at = entries.size() - pages.size();
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at),
                   Entry{std::string(static_cast<std::size_t>(longest_label(entries)), kSeparatorCharacter)});
  }
  return entries;
}

Window menu_window(const std::vector<Entry>& entries, int row) {
  std::vector<Value> items;
  for (const Entry& e : entries) items.emplace_back(Q_NEWPCMD(Value(e.label), Value(), Value(), Value()));
  const int height = static_cast<int>(entries.size()) + kMenuFrameRows;
  Window menu(Q_NEWPULLDOWN(
      std::string(kMenuType), Value(Q_WTOP(height)), Value(Q_WLEFT(longest_label(entries) + kMenuSideColumns)), Value(),
      Value(), Value(kMenuTitle), Value(kHelpPalette), Value::array(std::move(items)), ChoiceState(row).value()));
  Q_SETEXITKEY(menu, new_key(key::Enter, kEnterHelp, returns(true)));
  set_help_key(menu, Value());
  return menu;
}

/// The row of the page's entry.
std::optional<int> row_of_page(const std::vector<Entry>& entries, int page) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (static_cast<int>(entries[i].page) == page) return static_cast<int>(i + 1);
  return std::nullopt;
}

/// Does what the chosen entry offers; gives the row to open on next time.
int choose(const std::vector<Entry>& entries, int chosen, const xb::ArrayPtr& pages) {
  const Entry& entry = entries[static_cast<std::size_t>(chosen - 1)];
  if (entry.page != 0) {
    const int shown = show_pages(pages, Value(static_cast<int>(entry.page)));
    return row_of_page(entries, shown).value_or(chosen);
  }
  if (!entry.command.empty()) {
    xb::call_function("GCMD_EXEC", {Value(entry.command)});
  } else {
    Q_BEEPKEY(Value());
  }
  return chosen;
}

}  // namespace

int help_menu(const xb::ArrayPtr& pages, int row) {
  const xb::SelectedArea area(xb::rt().tables().selected());
  const Value table_state = Value::array();
  const bool documented = has_command_table() && Q_USEALIAS(Value(kCommandTable), table_state, {}, std::nullopt);
  const std::vector<Entry> entries =
      menu_entries(documented ? documentation_entries() : std::vector<Entry>{}, page_entries(pages));
  Window menu = menu_window(entries, row);
  const Value chosen = Q_POPUPWINDOW(menu, std::nullopt);
  const Value item = ChoiceState(menu.caller_state().get().array_ptr()).current();
  if (chosen.is_logical() && chosen.logical() && item.is_number() && item.num() >= 1 &&
      item.num() <= static_cast<double>(entries.size())) {
    row = choose(entries, static_cast<int>(item.num()), pages);
  }
  if (documented) Q_CLOSEALIAS(Value(), table_state);
  return row;
}

int Q_PMESSAGES(xb::ArrayPtr pages, xb::Out<Value> row) {
  const Value given = row.given();
  const int next = help_menu(pages, given.is_number() ? static_cast<int>(given.num()) : 1);
  row = Value(next);
  return next;
}

void register_help_menu(xb::FunctionTable& table) { table.add<Q_PMESSAGES>("Q_PMESSAGES"); }

XB_MODULE(register_help_menu);

}  // namespace qkit
