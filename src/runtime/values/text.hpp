// Small text helpers that need no code page.
#pragma once

#include <string>
#include <string_view>

namespace xb {

/// Upper-cases the ASCII letters only (names of variables, functions, fields, aliases).
std::string ascii_upper(std::string_view s);
std::string ascii_lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
/// One of the ten ASCII digits, whatever the code page or the C locale.
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

/// Removes trailing blanks, as RTRIM does.
std::string_view trim_right(std::string_view s);
/// Removes leading blanks, as LTRIM does.
std::string_view trim_left(std::string_view s);
std::string_view trim(std::string_view s);

}  // namespace xb
