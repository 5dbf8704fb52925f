// Print targets on Windows: the system knows "NUL", "PRN" and the LPT ports as device
// names, so every target is a handle from CreateFileA.
#include "runtime/os/print_target.hpp"

#include <windows.h>

#include <string>

#include "runtime/os/windows/errors.hpp"

namespace xb::os {

namespace {

constexpr DWORD kLargestTransfer = 1u << 30;  // WriteFile takes 32-bit counts

// Owns the handle until close() or the destructor, whichever comes first. There is no buffer here:
// each write goes on at the position where the last one ended.
class HandleTarget : public PrintTarget {
 public:
  explicit HandleTarget(HANDLE handle) : handle_(handle) {}
  ~HandleTarget() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD wanted = static_cast<DWORD>(bytes.size() < kLargestTransfer ? bytes.size() : kLargestTransfer);
      DWORD written = 0;
      if (!::WriteFile(handle_, bytes.data(), wanted, &written, nullptr) || written == 0) {
        error_ = dos_error(::GetLastError());
        return false;
      }
      // WriteFile may take fewer bytes than offered; the rest goes out in the next round.
      bytes.remove_prefix(written);
    }
    return true;
  }
  bool close() override {
    const HANDLE handle = handle_;
    // Marked invalid before closing, so the destructor does not close the handle a second time,
    // even when CloseHandle fails.
    handle_ = INVALID_HANDLE_VALUE;
    if (::CloseHandle(handle)) return true;
    error_ = dos_error(::GetLastError());
    return false;
  }
  int last_error() const override { return error_; }

 private:
  HANDLE handle_;
  int error_ = 0;
};

// Both "PRN" and "LPT1" have port number 1 and so open as "LPT1".
std::string port_name(int port) { return "LPT" + std::to_string(port); }

}  // namespace

std::unique_ptr<PrintTarget> open_print_target(std::string_view name, bool append, int& error) {
  error = 0;
  const int port = printer_port_number(name);
  const std::string path = port ? port_name(port) : std::string(name);
  const bool device = port || is_null_device(name);
  // A device is already there and cannot be created or emptied. A file is made when missing;
  // CREATE_ALWAYS also empties one that exists.
  const DWORD disposition = device ? OPEN_EXISTING : (append ? OPEN_ALWAYS : CREATE_ALWAYS);
  // Others may read the file while it is being printed to, but not open it for writing.
  const HANDLE handle =
      ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = dos_error(::GetLastError());
    return nullptr;
  }
  // OPEN_ALWAYS starts at the first byte, so without this move appending would overwrite the
  // beginning.
  if (append && !device) ::SetFilePointer(handle, 0, nullptr, FILE_END);
  return std::make_unique<HandleTarget>(handle);
}

// Ready means that the port can be opened for writing; it is closed again at once and no byte is
// sent.
bool printer_port_ready(int port) {
  const HANDLE handle =
      ::CreateFileA(port_name(port).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

}  // namespace xb::os
