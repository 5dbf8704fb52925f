// On Linux a print device beginning with "|" is a command that reads the list: it has no
// folder to check. The port names are ordinary names here.
#include "print/print_device.hpp"

namespace qkit {

bool spool_device_needs_no_folder(std::string_view name) { return !name.empty() && name.front() == '|'; }

}  // namespace qkit
