// The runtime's name and version text, as the framework's build text shows them.
#pragma once

#include <string_view>

namespace xb {

inline constexpr std::string_view kRuntimeName = "RVRT";
inline constexpr std::string_view kRuntimeVersionText = "RVRT 1.0 C++20";
/// Whether the runtime runs scripts on several threads.
inline constexpr bool kRuntimeMultithreaded = false;

}  // namespace xb
