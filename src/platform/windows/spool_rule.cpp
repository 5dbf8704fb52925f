// On Windows "PRN" and "LPT1" to "LPT99" (without leading zeros, any case) are the printer
// ports: they have no folder to check.
#include "print/print_device.hpp"

#include "runtime/values/text.hpp"

namespace qkit {

namespace {
constexpr int kLastPort = 99;
}

bool spool_device_needs_no_folder(std::string_view name) {
  if (xb::iequals(name, "PRN")) return true;
  if (name.size() < 4 || name.size() > 5 || !xb::iequals(name.substr(0, 3), "LPT") || name[3] == '0') return false;
  int port = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  return port >= 1 && port <= kLastPort;
}

}  // namespace qkit
