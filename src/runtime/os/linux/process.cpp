// Processes on Linux: the command line goes to /bin/sh -c, started with posix_spawn.
#include "runtime/os/process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

extern char** environ;

namespace xb::os {

namespace {
constexpr int kSignalExitBase = 128;  // the shells' convention for a command killed by a signal
}

int run_command(std::string_view command_line) {
  std::fflush(nullptr);  // what we printed comes before what the command prints
  std::string command(command_line);
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, command.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, shell, nullptr, nullptr, argv, environ) != 0) return kCommandNotStarted;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kCommandNotStarted;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
  return kCommandNotStarted;
}

std::string executable_path() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

}  // namespace xb::os
