// The Linux program has no console window to title or size: its start-up sets the line
// end of written text lines to CR LF, as the files it shares with Windows stations have.
#include "base/startup.hpp"

namespace qkit {

void start_console(const std::string& /*base*/) { xb::rt().settings.eol = "\r\n"; }

}  // namespace qkit
