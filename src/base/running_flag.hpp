// A flag that says a piece of work is running, for as long as the work lasts: the way a
// function that a block it runs may call again refuses to be entered twice.
#pragma once

namespace qkit {

/// Sets the flag while it lives and clears it when the work ends, by any way out.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace qkit
