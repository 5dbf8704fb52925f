// The general-command table gcmd: its records, opened shared and read-only by alias for each
// look-up and closed again, so that other stations may edit commands meanwhile.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Codes are six characters.
inline constexpr std::size_t kCodeWidth = 6;
/// Explanation lines EXPL1 to EXPL4.
inline constexpr std::size_t kExplanationLines = 4;

using Explanations = std::array<std::string, kExplanationLines>;

/// A record of gcmd as the general commands read it.
struct CommandRecord {
  std::string code;
  std::string name;
  Explanations explanations;  ///< trailing blanks removed
  std::string text;
};

/// The code padded or cut to six characters.
std::string padded_code(std::string_view code);

/// The explanations of a script array: up to four texts, trailing blanks removed; what is
/// missing or not text is empty.
Explanations explanations_of(const xb::Value& lines);
xb::Value explanations_value(const Explanations& explanations);

/// The first usable record whose code is `code` exactly. A table that cannot be opened
/// breaks out to the caller's guarded sequence (xb::Break).
std::optional<CommandRecord> find_command(const std::string& code);

/// The usable records whose code begins with `prefix`, in table order; nothing when the
/// table cannot be opened.
std::vector<CommandRecord> list_commands(std::string_view prefix);

/// Looks a code up in the open gcmd table: by index order 1 when the table has an order
/// (soft seek as set), else by locating the first record whose code begins with `code`.
/// The nearest record's name, update counter and number come back when soft seek is on.
bool VF_GCMD(xb::TextOrEmpty code, xb::Out<std::string> name, xb::Out<xb::Value> updates, xb::Out<int> record);

void register_gcmd_table(xb::FunctionTable& table);

}  // namespace qkit
