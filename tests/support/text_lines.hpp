// The lines of the texts that the programs write with CR LF line ends (journals, logs, exports).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xb::test {

/// The lines of a text, each ended by CR LF; a last line without one is kept as it is.
std::vector<std::string> crlf_lines(std::string_view text);

}  // namespace xb::test
