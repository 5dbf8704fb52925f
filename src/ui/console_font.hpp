// The console font as scripts exchange it: the font description {font index, {cell width,
// cell height}, family, weight, face name}. The Windows console keeps a face name in 32
// 16-bit units ending with a 0 unit, one character a unit, so a name keeps at most 31
// characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/values/value.hpp"

namespace qkit {

inline constexpr std::size_t kFaceNameUnits = 32;
inline constexpr std::size_t kLongestFaceName = kFaceNameUnits - 1;

struct ConsoleFont {
  int index = 0;
  int width = 0;   ///< of a character cell
  int height = 0;  ///< of a character cell
  int family = 0;
  int weight = 0;
  std::string face;  ///< one byte a character, at most kLongestFaceName of them
};

/// The font description of a font.
xb::Value font_description(const ConsoleFont& font);

/// The font that a description gives, its face name cut to kLongestFaceName characters;
/// numbers that are missing or of another type count as 0, a face name that is no text as
/// empty. Nothing when the description is no array.
std::optional<ConsoleFont> font_of_description(const xb::Value& description);

}  // namespace qkit
