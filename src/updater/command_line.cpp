#include "updater/command_line.hpp"

#include <array>

namespace updater {

namespace {

constexpr std::array<std::string_view, 2> kSilentSwitches = {"/S", "/s"};
constexpr std::string_view kMaskCharacters = "*?";
constexpr char kSlash = '/';

bool is_switch(const std::string& argument, bool slash_paths, const FolderTest& is_folder) {
  bool looks_like_switch = false;
  for (std::string_view prefix : kSilentSwitches) looks_like_switch = looks_like_switch || argument.starts_with(prefix);
  if (!looks_like_switch) return false;
  if (!slash_paths) return true;
  return argument.find(kSlash, 1) == std::string::npos && !is_folder(argument);
}

}  // namespace

CommandLine read_command_line(const std::string& first, const std::string& second, bool slash_paths,
                              const FolderTest& is_folder) {
  CommandLine line;
  const bool first_switch = is_switch(first, slash_paths, is_folder);
  const bool second_switch = is_switch(second, slash_paths, is_folder);
  line.silent = first_switch || second_switch;
  if (!first.empty() && !first_switch) {
    line.target = first;
  } else if (!second_switch) {
    line.target = second;
  }
  const bool mask = line.target.find_first_of(kMaskCharacters) != std::string::npos;
  line.mode = line.target.empty() || mask ? RunMode::Walk : RunMode::Single;
  return line;
}

}  // namespace updater
