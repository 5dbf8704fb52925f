// The console without a terminal ("STD"): standard input or output is a pipe, a file or
// closed (a scheduled job). The screen is 80 by 25 and is not painted; console output goes
// to standard output; keys are read from standard input as a terminal would send them,
// and its end is the end of input.
#pragma once

#include <memory>

#include "runtime/screen/console.hpp"

namespace xb::os {

std::unique_ptr<Console> open_stream_console();

}  // namespace xb::os
