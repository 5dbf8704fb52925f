// Processes: running an operating-system command line and waiting for it, and the program's
// own location.
#pragma once

#include <string>
#include <string_view>

namespace xb::os {

/// The exit code of a command that could not be started at all.
inline constexpr int kCommandNotStarted = -1;

/// Runs the command line through the system's command interpreter (/bin/sh on Linux,
/// COMSPEC or cmd.exe on Windows), sharing this console, and waits for its end. Gives its
/// exit code (on Linux 128 + the signal for a command killed by one), or kCommandNotStarted.
int run_command(std::string_view command_line);

/// The full path of the running executable.
std::string executable_path();

}  // namespace xb::os
