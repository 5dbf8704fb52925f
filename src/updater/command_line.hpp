// The command line: an optional switch for the update without questions, and an optional
// folder or mask, in either order.
//
// An argument that begins with "/S" or "/s" is the switch. Where paths begin with "/", an
// argument with a second "/", or one that names an existing folder (such as /srv/firme), is
// a folder and never the switch: taking it for the switch would update every database of the
// current folder without asking.
#pragma once

#include <functional>
#include <string>

namespace updater {

enum class RunMode {
  Walk,    ///< the sub-folders of the current folder, all of them or those of a mask
  Single,  ///< one database folder, named on the command line
};

struct CommandLine {
  bool silent = false;
  RunMode mode = RunMode::Walk;
  std::string target;  ///< the folder (single) or the mask (walk; empty: every entry)
};

/// Answers whether a name is an existing folder.
using FolderTest = std::function<bool(const std::string& name)>;

/// Reads the two arguments; `slash_paths` tells that paths begin with "/" on this system.
CommandLine read_command_line(const std::string& first, const std::string& second, bool slash_paths,
                              const FolderTest& is_folder);

}  // namespace updater
