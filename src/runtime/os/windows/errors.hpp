// GetLastError() in the DOS numbering that the framework's messages use.
#pragma once

namespace xb::os {

/// Win32 codes below 100 are the DOS ones; the few newer ones we meet are mapped back.
int dos_error(unsigned long win32_error);

}  // namespace xb::os
