/*
 * Sorts print target names into printer ports, the null device and commands, by spelling alone and
 * without touching a device.
 */
#include "runtime/os/print_target.hpp"

#include "runtime/os/platform.hpp"

namespace xb::os {

namespace {

constexpr int kLastPort = 9;
constexpr char kCommandMark = '|';

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Raises just name to upper case, so word must be given in capitals.
bool same_word(std::string_view name, std::string_view word) {
  if (name.size() != word.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != word[i]) return false;
  return true;
}

}  // namespace

int printer_port_number(std::string_view name) {
  if (same_word(name, "PRN")) return 1;
  if (name.size() != 4 || !same_word(name.substr(0, 3), "LPT")) return 0;
  // "lpt3" gives 3; "LPT0" and "LPTX" give 0, which means no port.
  const int digit = name[3] - '0';
  return (digit >= 1 && digit <= kLastPort) ? digit : 0;
}

bool is_null_device(std::string_view name) { return same_word(name, "NUL"); }

bool is_command_device(std::string_view name) { return !is_windows && !name.empty() && name.front() == kCommandMark; }

}  // namespace xb::os
