/*
 * Checks the functions that join a type, a name and control codes into one stored string of
 * comma-separated hex bytes, and split it again. The helpers merge and split call them by name
 * through xb::call_function and hand over shared cells by reference for the results. Split results
 * come back filled with spaces, names to 50 characters and codes to 200, so expected values pass
 * through padded. The last test tries the conversions between hex and readable form on their own,
 * with the inputs they refuse.
 */
#include "base/init_string.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {
namespace {

struct Parts {
  std::string type, name, codes;
  bool p = false;
};

Parts split(const std::string& mode, const std::string& stored) {
  const auto type = std::make_shared<xb::Value>();
  const auto name = std::make_shared<xb::Value>();
  const auto codes = std::make_shared<xb::Value>();
  const auto p = std::make_shared<xb::Value>();
  xb::call_function("X_SPLIT_SINI", {xb::Value(mode), xb::Value(stored), xb::Value::reference(type),
                                     xb::Value::reference(name), xb::Value::reference(codes), xb::Value::reference(p)});
  return {type->text(), name->text(), codes->text(), p->logical()};
}

std::string merge(const std::string& mode, const Parts& parts) {
  const auto stored = std::make_shared<xb::Value>();
  xb::call_function("X_MERGE_SINI", {xb::Value(mode), xb::Value::reference(stored), xb::Value(parts.type),
                                     xb::Value(parts.name), xb::Value(parts.codes), xb::Value(parts.p)});
  return stored->text();
}

// Needs width >= text.size(): the subtraction is unsigned, so a longer text would wrap round to a
// huge count and the string constructor would throw.
std::string padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

class InitStringTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(InitStringTest, APrinterTypeJoinsAndSplitsBack) {
  const std::string stored = merge("M", {"DOS", "HP", "Esc,E", false});
  // 1B,44,4F,53 is Esc with DOS; 1B,64 opens the name because p is false (1B,70 if true); 48,50 is
  // HP, closed by 00; 1B,45 are the codes.
  EXPECT_EQ(stored, "1B,44,4F,53,1B,64,48,50,00,1B,45");
  const Parts parts = split("M", stored);
  EXPECT_EQ(parts.type, "DOS");
  EXPECT_EQ(parts.name, padded("HP", 50));
  EXPECT_EQ(parts.codes, padded("Esc,E", 200));
  EXPECT_FALSE(parts.p);
  EXPECT_EQ(split("", stored).codes, padded("1B,45", 200)) << "hex unless readable is asked for";
}

TEST_F(InitStringTest, SplittingHeadersNamesAndMarks) {
  struct Case {
    const char* stored;
    const char* type;
    const char* name;
    const char* codes;
    bool p;
  };
  // Without a type header everything is codes. A mark followed directly by Esc opens no name and
  // stays in the codes, a comma byte (2C) inside a name is dropped, and a name without its 00 runs
  // to the end.
  const std::vector<Case> cases = {
      {"1B,70,41,00,1B,45", "   ", "", "Esc,p,A,00,Esc,E", false},
      {"1B,57,49,4E,1B,64,1B,45", "WIN", "", "Esc,d,Esc,E", false},
      {"1B,57,49,53,1B,70,4C,50,00,0D", "WIS", "LP", "0D", true},
      {"1B,44,4F,53,1B,70,41,2C,42,00,0C", "DOS", "AB", "0C", true},
      {"1B,44,4F,53,1B,64,48,50", "DOS", "HP", "", false},
      {"", "   ", "", "", false},
  };
  for (const Case& c : cases) {
    const Parts parts = split("M", c.stored);
    EXPECT_EQ(parts.type, c.type) << c.stored;
    EXPECT_EQ(parts.name, padded(c.name, 50)) << c.stored;
    EXPECT_EQ(parts.codes, padded(c.codes, 200)) << c.stored;
    EXPECT_EQ(parts.p, c.p) << c.stored;
  }
}

// With no type the mark is left out even though p is true, so nothing tells the name from the
// codes when splitting.
TEST_F(InitStringTest, ANameWithoutTypeHasNoMarkAndSplitsAsControlCodes) {
  const std::string stored = merge("M", {"", "HP", "Esc,E", true});
  EXPECT_EQ(stored, "48,50,00,1B,45");
  EXPECT_EQ(split("M", stored).codes, padded("H,P,00,Esc,E", 200));
}

TEST_F(InitStringTest, HexAndReadableForms) {
  struct Case {
    const char* hex;
    const char* readable;
  };
  // A comma stays 2C in readable form because a bare one separates items. A final space item is
  // data (20), yet the padding after it is ignored.
  for (const Case& c : {Case{"1B,45,7F,FF,20", "Esc,E,7F,FF, "}, Case{"2C,41", "2C,A"}, Case{"0D,0A", "0D,0A"}}) {
    std::string readable;
    ASSERT_TRUE(hex_to_readable(c.hex, readable)) << c.hex;
    EXPECT_EQ(xb::trim_right(readable), xb::trim_right(c.readable)) << c.hex;
    std::string hex;
    ASSERT_TRUE(readable_to_hex(std::string(c.readable) + "     ", hex)) << c.readable;
    EXPECT_EQ(xb::trim_right(hex), c.hex) << "read back: " << c.readable;
  }
  const auto out = std::make_shared<xb::Value>();
  // Refused in turn: lower-case digits, a missing separator, an empty item, half a byte.
  for (const char* bad : {"1b,45", "1B45", "1B,,45", "1B,4"}) {
    EXPECT_FALSE(xb::call_function("X_SHEX2SCAR", {xb::Value(bad), xb::Value::reference(out)}).logical()) << bad;
    EXPECT_EQ(out->text(), bad) << "the input unchanged";
  }
  for (const char* bad : {"Esc,,E", "ABC", "e1"}) {
    EXPECT_FALSE(xb::call_function("X_SCAR2SHEX", {xb::Value(bad), xb::Value::reference(out)}).logical()) << bad;
    EXPECT_EQ(out->text(), bad);
  }
  EXPECT_TRUE(xb::call_function("X_SCAR2SHEX", {xb::Value("esc,a     "), xb::Value::reference(out)}).logical());
  EXPECT_EQ(out->text(), "1B,61     ") << "padded to the input's length";
}

}  // namespace
}  // namespace qkit
