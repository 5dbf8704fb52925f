// Code pages: case conversion, letter tests and the ordering of texts.
//
// The framework selects a terminal and a host code page (RO852, ROWIN, HU852, HUWIN, by
// the environment); texts in tables and scripts are in the host page, and text keys and
// comparisons order by its weights.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

struct CodePage {
  std::string name;
  std::array<std::uint8_t, 256> upper{};    ///< the upper-case form of each byte
  std::array<std::uint8_t, 256> lower{};    ///< the lower-case form of each byte
  std::array<std::uint16_t, 256> weight{};  ///< sort weight; equal weights order by byte
  std::array<bool, 256> alpha{};            ///< a letter

  /// Plain ASCII: letters a-z, byte order.
  static const CodePage& ascii();

  std::string to_upper(std::string_view s) const;
  std::string to_lower(std::string_view s) const;
  /// Orders two texts by weight, then by byte; the shorter first when one begins the other.
  int collate(std::string_view a, std::string_view b) const;
};

/// The selected host code page of the current runtime.
const CodePage& host_code_page();

}  // namespace xb
