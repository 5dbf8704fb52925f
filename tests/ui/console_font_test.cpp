/*
 * Converts a console font to its script array and back, checking that a full description survives
 * the round trip and that damaged ones fall back to defined values.
 */
#include "ui/console_font.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qkit {
namespace {

using xb::Value;

// The array holds index, {width, height}, family, weight and face, so the two sizes share one slot
// and six fields make five items.
TEST(ConsoleFontTest, ADescriptionComesBackAsItWent) {
  const ConsoleFont font{3, 8, 16, 54, 400, "Lucida Console"};
  const Value description = font_description(font);
  ASSERT_EQ(description.items().size(), 5u);
  EXPECT_EQ(description.items()[1].items()[1].num(), 16) << "{width, height} in the second slot";
  EXPECT_EQ(description.items()[4].text(), "Lucida Console");
  const std::optional<ConsoleFont> back = font_of_description(description);
  ASSERT_TRUE(back);
  EXPECT_EQ(font_description(*back).items()[0].num(), 3);
  EXPECT_EQ(back->width, 8);
  EXPECT_EQ(back->height, 16);
  EXPECT_EQ(back->family, 54);
  EXPECT_EQ(back->weight, 400);
  EXPECT_EQ(back->face, "Lucida Console");
}

// A face of 40 characters is cut to 31, and one of exactly 31 passes whole, which pins the limit
// from both sides.
TEST(ConsoleFontTest, AFaceNameKeepsThirtyOneCharactersForItsEndUnit) {
  const std::string long_face(40, 'F');
  const auto font = font_of_description(
      Value::array({Value(0), Value::array({Value(8), Value(12)}), Value(0), Value(400), Value(long_face)}));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->face, std::string(31, 'F'));
  EXPECT_EQ(font_of_description(Value::array({Value(0), Value(), Value(), Value(), Value(std::string(31, 'G'))}))->face,
            std::string(31, 'G'));
}

// Only a value that is no array gives no font. Within an array, absent or mistyped parts become 0
// or an empty face, and an index too large for an int, such as 1e30, is clamped to the largest
// int.
TEST(ConsoleFontTest, MissingOrWrongPartsCountAsEmpty) {
  EXPECT_FALSE(font_of_description(Value("Consolas")));
  EXPECT_FALSE(font_of_description(Value()));
  EXPECT_EQ(font_of_description(Value::array({Value(1e30)}))->index, std::numeric_limits<int>::max());
  const auto font = font_of_description(Value::array({Value("x"), Value(12), Value(2)}));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->index, 0);
  EXPECT_EQ(font->width, 0) << "a cell size that is no array";
  EXPECT_EQ(font->family, 2);
  EXPECT_EQ(font->weight, 0);
  EXPECT_EQ(font->face, "");
}

}  // namespace
}  // namespace qkit
