// What differs between the two systems in plain constants, so that shared code and tests
// ask instead of testing the platform themselves.
#pragma once

#include <string_view>

namespace xb::os {

#ifdef _WIN32
inline constexpr bool is_windows = true;
inline constexpr char path_separator = '\\';
inline constexpr std::string_view executable_suffix = ".exe";
inline constexpr std::string_view native_line_end = "\r\n";
#else
inline constexpr bool is_windows = false;
inline constexpr char path_separator = '/';
inline constexpr std::string_view executable_suffix;
inline constexpr std::string_view native_line_end = "\n";
#endif

/// Whether the character separates folders in a path; both '/' and '\' do on both systems,
/// because the framework's paths may come written for the other one.
constexpr bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace xb::os
