// The call stack as procedure names with line numbers, for the messages that end a program.
#pragma once

#include <string_view>
#include <vector>

namespace xb {

struct CallFrame {
  std::string_view name;  ///< procedure or function name, upper case; names live as long as the program
  int line = 0;           ///< line within a script, 0 for built-in functions
};

class CallStack {
 public:
  void push(std::string_view name, int line = 0) { frames_.push_back({name, line}); }
  void pop() { frames_.pop_back(); }
  std::size_t depth() const { return frames_.size(); }
  /// The frames from the innermost outward.
  std::vector<CallFrame> innermost_first() const { return {frames_.rbegin(), frames_.rend()}; }

 private:
  std::vector<CallFrame> frames_;
};

/// Pushes a frame for the lifetime of the guard.
class CallFrameGuard {
 public:
  CallFrameGuard(CallStack& stack, std::string_view name, int line = 0) : stack_(stack) { stack_.push(name, line); }
  ~CallFrameGuard() { stack_.pop(); }
  CallFrameGuard(const CallFrameGuard&) = delete;
  CallFrameGuard& operator=(const CallFrameGuard&) = delete;

 private:
  CallStack& stack_;
};

}  // namespace xb
