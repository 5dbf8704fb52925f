// Processes on Linux: the command line goes to /bin/sh -c, started with posix_spawn.
#include "runtime/os/process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>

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
  // As the C library's system(): an interrupt typed while the command runs in our terminal
  // is the command's, and must not end this program in the middle of its work.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved_interrupt {
  }, saved_quit{};
  ::sigaction(SIGINT, &ignore, &saved_interrupt);
  ::sigaction(SIGQUIT, &ignore, &saved_quit);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const bool started = ::posix_spawn(&child, shell, nullptr, &attributes, argv, environ) == 0;
  ::posix_spawnattr_destroy(&attributes);
  int status = 0;
  bool waited = started;
  while (waited && ::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) waited = false;
  }
  ::sigaction(SIGINT, &saved_interrupt, nullptr);
  ::sigaction(SIGQUIT, &saved_quit, nullptr);
  if (!waited) return kCommandNotStarted;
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
