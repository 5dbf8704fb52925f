#include "script/general_commands.hpp"

#include "base/named_calls.hpp"
#include "base/quit.hpp"
#include "runtime/library/arrays.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"
#include "script/command_sections.hpp"
#include "script/progress_window.hpp"
#include "script/script_interpreter.hpp"
#include "script/script_state.hpp"
#include "ui/window.hpp"

namespace qkit {

namespace {

constexpr std::string_view kTableVariable = "FIL_GCMD";
constexpr std::string_view kWaitVariable = "Q_MESWAIT";
constexpr std::string_view kWaitText = "Asteptati !";
constexpr std::string_view kMissing = " - comanda generala inexistenta sau inchisa !";
constexpr std::string_view kCodeArgument = "parametru gcmd_GetCmd()";
constexpr std::string_view kNotRun = "R";
constexpr std::string_view kNotBegun = " ";
constexpr int kWaitForKey = 0;

// The confirmation dialog.
constexpr std::string_view kAskAlways = "D";
constexpr std::string_view kAskWhenExplained = "E";
constexpr std::string_view kQuestion = "Executati ?";
constexpr std::string_view kYes = " Da ";
constexpr std::string_view kNo = " Nu ";
constexpr std::string_view kDialogType = "O";
constexpr std::string_view kDialogPalette = "*";
constexpr int kYesButton = 1;
constexpr int kNoButton = 2;

// Key-watch events around a run.
constexpr std::string_view kWatchOn = "+";
constexpr std::string_view kWatchOff = "|";

/// The context active before the last begin comes back (none when the stack is empty).
void restore_previous(CommandState& state) {
  if (state.saved.empty()) {
    state.active = CommandContext{};
    return;
  }
  state.active = std::move(state.saved.back());
  state.saved.pop_back();
}

bool asks_confirmation(const xb::Value& confirm) {
  if (confirm.is_logical()) return confirm.logical();
  return confirm.is_text() && (confirm.text() == kAskAlways || confirm.text() == kAskWhenExplained);
}

/// Asks whether to run the command; true when the user chose " Da " or nothing is asked.
bool confirmed(const CommandContext& command) {
  if (!asks_confirmation(command.confirm)) return true;
  std::vector<xb::Value> lines;
  for (const std::string& line : command.explanations)
    if (!line.empty()) lines.emplace_back(line);
  if (lines.empty() && command.confirm.is_text() && command.confirm.text() == kAskWhenExplained) return true;
  lines.emplace_back("");
  lines.emplace_back(kQuestion);
  const xb::Value options =
      xb::Value::array({xb::Value::array(std::move(lines)), xb::Value::array({xb::Value(kYes), xb::Value(kNo)})});
  const ChoiceState state(kNoButton);
  const std::optional<xb::Value> window = call_if_registered(
      "Q_NEWOPTIONS", {xb::Value(kDialogType), xb::Value(), xb::Value(), xb::Value(), xb::Value(),
                       xb::Value(xb::trim_right(command.name)), xb::Value(kDialogPalette), options, state.value()});
  if (!window) return false;
  const std::optional<xb::Value> answer = call_if_registered("Q_POPUPWINDOW", {*window});
  const xb::Value& chosen = state.current().raw();
  return answer && answer->is_logical() && answer->logical() && chosen.is_number() && chosen.num() == kYesButton;
}

void show_wait_text() {
  const xb::Cell text = xb::rt().variables.find(kWaitVariable);
  call_if_registered("Q_MESHLP", {text && text->is_text() ? *text : xb::Value(kWaitText)});
}

/// The script to run: the whole text, or the section, read once while it stays the same.
std::string script_of(CommandContext& command, const std::string& section) {
  if (section.empty()) return command.text;
  if (command.section != section) {
    command.section_text = section_text(command.text, section);
    command.section = section;
  }
  return command.section_text;
}

/// Fills the context from gcmd; a table that cannot be opened breaks out after the
/// context has been put back.
void read_command(CommandState& state, const std::string& code) {
  std::optional<CommandRecord> record;
  try {
    record = find_command(code);
  } catch (const xb::Break&) {
    restore_previous(state);
    throw;
  }
  if (!record) return;
  state.active.name = record->name;
  state.active.explanations = record->explanations;
  state.active.text = record->text;
}

/// The memory variable FIL_GCMD, which must exist.
xb::Value table_variable() {
  const xb::Cell cell = xb::rt().variables.find(kTableVariable);
  return cell ? *cell : xb::raise_error(xb::ErrorInfo::no_variable(kTableVariable));
}

xb::Value listed(const std::string& code, const std::string& name, xb::Value explanations) {
  return xb::Value::array({xb::Value(code), xb::Value(name), std::move(explanations)});
}

}  // namespace

CommandState& command_state() { return xb::rt().state<CommandState>(); }

bool GCMD_BEGIN(xb::TextOrEmpty code, xb::Value name, xb::Value explanations, xb::Value text, xb::Value confirm,
                xb::Value wait) {
  CommandState& state = command_state();
  if (state.active.active()) state.saved.push_back(state.active);
  state.active = CommandContext{};
  state.active.code = xb::UPPER(padded_code(*code));
  script_state().escape_enabled = false;
  if (xb::EMPTY(table_variable())) {
    state.active.name = name.text_or_empty();
    state.active.explanations = explanations_of(explanations);
    state.active.text = text.text_or_empty();
  } else {
    read_command(state, state.active.code);
  }
  state.active.confirm = confirm.is_logical() || confirm.is_text() ? confirm : xb::Value(false);
  state.active.wait = wait.is_logical() && wait.logical();
  if (state.active.name.empty() || state.active.text.empty()) {
    // The command does not exist for this application.
    restore_previous(state);
    return false;
  }
  return true;
}

bool GCMD_RUN(xb::TextOrEmpty section, xb::Out<std::string> code) {
  code = std::string(kNotRun);
  try {
    CommandContext& command = command_state().active;
    if (!command.active() || !confirmed(command)) return false;
    if (command.wait) show_wait_text();
    const std::string script = script_of(command, *section);
    INITMSG(xb::TextOrEmpty{command.name});
    call_if_registered("Q_WATCHKEY", {xb::Value(kWatchOn)});
    const bool ran = PRG_EXEC({script}, code);
    call_if_registered("Q_WATCHKEY", {xb::Value(kWatchOff)});
    return ran;
  } catch (const xb::Break&) {
    return false;
  }
}

bool GCMD_END() {
  restore_previous(command_state());
  return true;
}

bool GCMD_EXEC(xb::TextOrEmpty code, xb::TextOrEmpty section, xb::Out<std::string> result) {
  if (!GCMD_BEGIN(code, {}, {}, {}, {}, {})) {
    call_if_registered("Q_MESERR", {xb::Value(*code + std::string(kMissing)), xb::Value(kWaitForKey)});
    result = std::string(kNotBegun);
    return false;
  }
  xb::Value returned;
  const bool ran = GCMD_RUN(section, xb::Out<std::string>(&returned));
  GCMD_END();
  result = returned.text_or_empty();
  return ran;
}

xb::Value GCMD_LIST(xb::TextOrEmpty prefix, xb::Value code, xb::Value name, xb::Value explanations) {
  const xb::Cell table = xb::rt().variables.find(kTableVariable);
  std::vector<xb::Value> list;
  if (!table || !table->is_number()) {
    const std::string given = code.text_or_empty();
    if (!given.empty() && given.starts_with(*prefix))
      list.push_back(listed(padded_code(given), name.text_or_empty(),
                            explanations.is_nil() ? xb::Value("") : std::move(explanations)));
    return xb::Value::array(std::move(list));
  }
  for (const CommandRecord& record : list_commands(*prefix))
    list.push_back(listed(record.code, record.name, explanations_value(record.explanations)));
  return xb::Value::array(std::move(list));
}

std::string GCMD_GETCMD(xb::Value code) {
  if (!code.is_text()) Q_END(Level::Fatal, kCodeArgument);
  const std::optional<CommandRecord> record = find_command(padded_code(code.text()));
  if (!record) Q_END(Level::Fatal, code.text() + std::string(kMissing));
  return record->text;
}

xb::Value GCMD_DESCR() {
  const CommandContext& command = command_state().active;
  return xb::Value::array(
      {xb::Value(command.code), xb::Value(command.name), command.section ? xb::Value(*command.section) : xb::Value()});
}

std::string GCMD_GETSECTION(xb::TextOrEmpty name) { return section_text(command_state().active.text, *name); }

bool GCMD_EXSECT(xb::TextOrEmpty name) { return name->empty() || !GCMD_GETSECTION(name).empty(); }

bool GCMD_ESC(xb::Value on) {
  bool& enabled = script_state().escape_enabled;
  const bool previous = enabled;
  if (on.is_logical()) enabled = on.logical();
  return previous;
}

void register_general_commands(xb::FunctionTable& table) {
  table.add<GCMD_BEGIN>("GCMD_BEGIN");
  table.add<GCMD_RUN>("GCMD_RUN");
  table.add<GCMD_END>("GCMD_END");
  table.add<GCMD_EXEC>("GCMD_EXEC");
  table.add<GCMD_LIST>("GCMD_LIST");
  table.add<GCMD_GETCMD>("GCMD_GETCMD");
  table.add<GCMD_DESCR>("GCMD_DESCR");
  table.add<GCMD_GETSECTION>("GCMD_GETSECTION");
  table.add<GCMD_EXSECT>("GCMD_EXSECT");
  table.add<GCMD_ESC>("GCMD_ESC");
}

XB_MODULE(register_general_commands);

}  // namespace qkit
