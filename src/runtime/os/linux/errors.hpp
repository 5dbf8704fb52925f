// errno in the DOS numbering that the framework's messages use.
#pragma once

namespace xb::os {

int dos_error(int errno_value);

}  // namespace xb::os
