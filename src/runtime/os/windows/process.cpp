// Processes on Windows: the command line goes to the command interpreter and shares the
// console with it.
#include "runtime/os/process.hpp"

#include <windows.h>

#include <cstdio>

#include "runtime/os/environment.hpp"

namespace xb::os {

int run_command(std::string_view command_line) {
  std::fflush(nullptr);  // what we printed comes before what the command prints
  const std::string interpreter = get_environment("COMSPEC").value_or("cmd.exe");
  // With /S the interpreter removes exactly the outer pair of quotes we add, so that the
  // caller's own quotes arrive as written.
  std::string command = "\"" + interpreter + "\" /S /C \"" + std::string(command_line) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return kCommandNotStarted;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  const BOOL known = ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return known ? static_cast<int>(exit_code) : kCommandNotStarted;
}

std::string executable_path() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, length);
}

}  // namespace xb::os
