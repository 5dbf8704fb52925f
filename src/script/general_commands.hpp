// General commands: named scripts kept per company database in the table gcmd, run by code.
//
// One command is active at a time; beginning another one saves the active command's context
// on a stack and ending it brings that context back, so commands nest. When the database
// has no gcmd table (FIL_GCMD empty), the caller hands in the name, the explanation lines
// and the script text itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "script/gcmd_table.hpp"

namespace qkit {

/// The context of the active command.
struct CommandContext {
  std::string code;  ///< padded to six characters and upper-cased; empty when none is active
  std::string name;
  Explanations explanations;
  std::string text;
  std::optional<std::string> section;    ///< the section last run
  std::string section_text;              ///< its text, read once
  xb::Value confirm = xb::Value(false);  ///< false, true, "D" (ask always) or "E" (ask when explained)
  bool wait = false;                     ///< show the wait text before the script starts

  bool active() const { return !code.empty(); }
};

struct CommandState {
  CommandContext active;
  std::vector<CommandContext> saved;  ///< the contexts of the commands that began before it
};

CommandState& command_state();

bool GCMD_BEGIN(xb::TextOrEmpty code, xb::Value name, xb::Value explanations, xb::Value text, xb::Value confirm,
                xb::Value wait);
bool GCMD_RUN(xb::TextOrEmpty section, xb::Out<std::string> code);
bool GCMD_END();
bool GCMD_EXEC(xb::TextOrEmpty code, xb::TextOrEmpty section, xb::Out<std::string> result);
xb::Value GCMD_LIST(xb::TextOrEmpty prefix, xb::Value code, xb::Value name, xb::Value explanations);
std::string GCMD_GETCMD(xb::Value code);
xb::Value GCMD_DESCR();
std::string GCMD_GETSECTION(xb::TextOrEmpty name);
bool GCMD_EXSECT(xb::TextOrEmpty name);
bool GCMD_ESC(xb::Value on);

void register_general_commands(xb::FunctionTable& table);

}  // namespace qkit
