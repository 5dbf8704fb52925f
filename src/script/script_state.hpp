// The interpreter's module-wide state: the include stack, the loop flags, the Esc flag and
// how deep runs, inclusions and blocks are nested.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/runtime.hpp"
#include "script/script_reader.hpp"

namespace qkit {

/// Deepest nesting of script runs, included texts and blocks together. Each level holds a
/// few frames of the machine stack (a nested run many more, through the expression that
/// started it), so a text that includes or runs itself without end stops here, well within
/// the smallest stack the programs run on.
inline constexpr int kMaxScriptNesting = 150;

struct ScriptState {
  /// The texts interrupted by "#DO" or "#SDO", innermost last.
  std::vector<ScriptCursor> includes;
  bool exit_flag = false;  ///< "#EXIT" ran; the enclosing loop consumes it
  bool loop_flag = false;  ///< "#LOOP" ran; the enclosing loop consumes it
  /// Esc interrupts a running script; general commands switch it off as they begin.
  bool escape_enabled = true;
  int nesting = 0;
};

inline ScriptState& script_state() { return xb::rt().state<ScriptState>(); }

/// One more level of nesting while it lives; past the limit a run-time error.
class NestingLevel {
 public:
  NestingLevel(ScriptState& state, std::string_view operation);
  ~NestingLevel() { --state_.nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  ScriptState& state_;
};

}  // namespace qkit
