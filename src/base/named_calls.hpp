// Calls into modules that stand beside the framework base and may not be in the program yet
// (the bottom message line, the key reader, the option dialog, the idle hook): by name through
// the function table, only when the function is registered.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/values/value.hpp"

namespace qkit {

/// The result of the named function, or nothing when no function of that name is registered.
std::optional<xb::Value> call_if_registered(std::string_view name, std::vector<xb::Value> args = {});

/// The bottom screen row, saved when made and put back once, by restore() or at the end of
/// its life; nothing is saved while the program has no screen functions.
class SavedBottomLine {
 public:
  SavedBottomLine();
  ~SavedBottomLine();
  SavedBottomLine(const SavedBottomLine&) = delete;
  SavedBottomLine& operator=(const SavedBottomLine&) = delete;

  void restore();

 private:
  std::optional<xb::Value> saved_;
  xb::Value row_;
  xb::Value last_column_;
};

}  // namespace qkit
