#include "ui/console_font.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qkit {

namespace {

// Slots of the font description, and of its cell size.
constexpr std::size_t kIndexSlot = 0;
constexpr std::size_t kSizeSlot = 1;
constexpr std::size_t kFamilySlot = 2;
constexpr std::size_t kWeightSlot = 3;
constexpr std::size_t kFaceSlot = 4;
constexpr std::size_t kWidthSlot = 0;
constexpr std::size_t kHeightSlot = 1;

const xb::Value* slot(const xb::Value& list, std::size_t at) {
  return list.is_array() && at < list.items().size() ? &list.items()[at] : nullptr;
}

int number_in(const xb::Value& list, std::size_t at) {
  const xb::Value* v = slot(list, at);
  if (!v || !v->is_number() || std::isnan(v->num())) return 0;
  // Kept within an int, so that any number a script gives converts.
  constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(v->num(), lowest, highest));
}

}  // namespace

xb::Value font_description(const ConsoleFont& font) {
  return xb::Value::array({xb::Value(font.index), xb::Value::array({xb::Value(font.width), xb::Value(font.height)}),
                           xb::Value(font.family), xb::Value(font.weight), xb::Value(font.face)});
}

std::optional<ConsoleFont> font_of_description(const xb::Value& description) {
  if (!description.is_array()) return std::nullopt;
  ConsoleFont font;
  font.index = number_in(description, kIndexSlot);
  if (const xb::Value* size = slot(description, kSizeSlot)) {
    font.width = number_in(*size, kWidthSlot);
    font.height = number_in(*size, kHeightSlot);
  }
  font.family = number_in(description, kFamilySlot);
  font.weight = number_in(description, kWeightSlot);
  if (const xb::Value* face = slot(description, kFaceSlot); face && face->is_text())
    font.face = face->text().substr(0, kLongestFaceName);
  return font;
}

}  // namespace qkit
