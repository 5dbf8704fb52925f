// Print targets on Linux: files and the parallel-port devices through a descriptor, the
// null device in memory, and a command through a pipe to its standard input.
#include "runtime/os/print_target.hpp"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and the signal masks are POSIX
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/os/linux/errors.hpp"

namespace xb::os {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr std::string_view kPortDevicePrefix = "/dev/lp";

/// Writes all bytes to the descriptor; a reader that went away is an error, not a signal.
bool write_all(int fd, std::string_view bytes, int& error) {
  // The action is the whole process's, so it is changed just for the loop and then put back. While
  // SIGPIPE is ignored, a write to a closed pipe fails with EPIPE and takes the error path below.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  bool written = true;
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A count of 0 sets no errno, so it is reported as a full device.
      error = dos_error(count < 0 ? errno : ENOSPC);
      written = false;
      break;
    }
    // A short write leaves the rest for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  return written;
}

// Owns the descriptor. fd_ becomes -1 at close, so that the destructor does not close a number the
// system may have given out again.
class DescriptorTarget : public PrintTarget {
 public:
  explicit DescriptorTarget(int fd) : fd_(fd) {}
  ~DescriptorTarget() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(std::string_view bytes) override { return write_all(fd_, bytes, error_); }
  bool close() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return true;
    error_ = dos_error(errno);
    return false;
  }
  int last_error() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

class NullTarget : public PrintTarget {
 public:
  bool write(std::string_view) override { return true; }
  bool close() override { return true; }
  int last_error() const override { return 0; }
};

/// A command reading the bytes on its standard input; closing waits for its end.
class CommandTarget : public PrintTarget {
 public:
  CommandTarget(int fd, pid_t child) : fd_(fd), child_(child) {}
  ~CommandTarget() override {
    // A target dropped without close() still ends the pipe and collects the child; the result is
    // lost.
    if (fd_ >= 0) close();
  }
  bool write(std::string_view bytes) override { return write_all(fd_, bytes, error_); }
  // Closing the pipe gives the command its end of input, so it has to come before the wait: a
  // command that reads to the end would otherwise not finish, and waitpid would block.
  bool close() override {
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0) {
      if (errno != EINTR) {
        error_ = dos_error(errno);
        return false;
      }
    }
    // An exit status other than 0 and an end by a signal both count as a broken pipe.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error_ = dos_error(EPIPE);
    return false;
  }
  int last_error() const override { return error_; }

 private:
  int fd_;
  pid_t child_;
  int error_ = 0;
};

std::unique_ptr<PrintTarget> open_descriptor(const std::string& path, int flags, int& error) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    error = open_error(path);
    return nullptr;
  }
  return std::make_unique<DescriptorTarget>(fd);
}

std::unique_ptr<PrintTarget> start_command(std::string_view command_line, int& error) {
  int ends[2];
  // Both ends close on exec, but the copy made by dup2 as standard input stays open. If the
  // command inherited the writing end, it would hold its own input open and see no end.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = dos_error(errno);
    return nullptr;
  }
  // Buffered output of this program goes out before the command can print.
  std::fflush(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // argv wants writable, terminated texts, hence the copy here and the arrays below.
  std::string command(command_line);
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, command.data(), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, shell, &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (spawned != 0) {
    ::close(ends[1]);
    // posix_spawn returns its error number, so errno is not consulted.
    error = dos_error(spawned);
    return nullptr;
  }
  return std::make_unique<CommandTarget>(ends[1], child);
}

// Ports count from 1 and devices from 0: port 1 is /dev/lp0.
std::string port_device(int port) { return std::string(kPortDevicePrefix) + std::to_string(port - 1); }

}  // namespace

std::unique_ptr<PrintTarget> open_print_target(std::string_view name, bool append, int& error) {
  error = 0;
  if (is_null_device(name)) return std::make_unique<NullTarget>();
  if (is_command_device(name)) return start_command(name.substr(1), error);
  // Without O_CREAT a missing port device is an error and no plain file appears under /dev.
  if (const int port = printer_port_number(name)) return open_descriptor(port_device(port), O_WRONLY, error);
  return open_descriptor(std::string(name), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), error);
}

// Asks whether the device exists and may be written; the printer itself is not asked.
bool printer_port_ready(int port) { return ::access(port_device(port).c_str(), W_OK) == 0; }

}  // namespace xb::os
