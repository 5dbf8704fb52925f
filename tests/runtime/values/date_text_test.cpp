/*
 * Checks the conversion of dates to text and back under a format such as "dd/mm/yyyy", plus the
 * British variant of a format and the clock text of a number of seconds. Reading takes an epoch
 * that places two-digit years in a century, and text that forms no real date gives the empty date.
 */
#include "runtime/values/date_text.hpp"

#include <gtest/gtest.h>

namespace xb {
namespace {

// Two-digit years fall in the hundred years from here: 50 reads as 1950, 49 as 2049.
constexpr int kEpoch = 1950;

TEST(DateText, WritesByTheFormat) {
  const Date d = Date::from_ymd(2024, 3, 5);
  EXPECT_EQ(date_to_text(d, "dd/mm/yyyy"), "05/03/2024");
  EXPECT_EQ(date_to_text(d, "MM-DD-YY"), "03-05-24");
  EXPECT_EQ(date_to_text(d, "yyyy.mm.dd"), "2024.03.05");
  EXPECT_EQ(date_to_text(Date::from_ymd(987, 12, 31), "dd/mm/yyyy"), "31/12/0987");
  EXPECT_EQ(date_to_text(Date(), "dd/mm/yyyy"), "  /  /    ");
  EXPECT_EQ(date_to_text(Date(), "yyyy.mm.dd"), "    .  .  ");
}

struct ReadCase {
  const char* text;
  const char* format;
  int year, month, day;  // 0 for the empty date
};

TEST(DateText, ReadsByTheOrderOfTheFormat) {
  const ReadCase cases[] = {
      {"05/03/2024", "dd/mm/yyyy", 2024, 3, 5},
      {"5/3/2024", "dd/mm/yyyy", 2024, 3, 5},
      {"05/03/24", "dd/mm/yyyy", 2024, 3, 5},
      {"05/03/50", "dd/mm/yyyy", 1950, 3, 5},
      {"05/03/49", "dd/mm/yyyy", 2049, 3, 5},
      {"03-05-1999", "mm-dd-yyyy", 1999, 3, 5},
      {"2024.03.05", "yyyy.mm.dd", 2024, 3, 5},
      {"05032024", "ddmmyyyy", 2024, 3, 5},
      {"29/02/2023", "dd/mm/yyyy", 0, 0, 0},
      {"31/04/2024", "dd/mm/yyyy", 0, 0, 0},
      {"  /  /    ", "dd/mm/yyyy", 0, 0, 0},
      {"05/03", "dd/mm/yyyy", 0, 0, 0},
      {"", "dd/mm/yyyy", 0, 0, 0},
      {"00/00/0000", "dd/mm/yyyy", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Date d = text_to_date(c.text, c.format, kEpoch);
    // Year 0 in a case selects the empty date, because no valid case uses that year.
    EXPECT_EQ(d, c.year ? Date::from_ymd(c.year, c.month, c.day) : Date()) << c.text << " " << c.format;
  }
  // With epoch 1920, 30 is already past the start and gives 1930, while 19 wraps to 2019.
  EXPECT_EQ(text_to_date("01/01/30", "dd/mm/yyyy", 1920), Date::from_ymd(1930, 1, 1));
  EXPECT_EQ(text_to_date("01/01/19", "dd/mm/yyyy", 1920), Date::from_ymd(2019, 1, 1));
}

TEST(DateText, BritishFormatAndTime) {
  EXPECT_EQ(british_format("mm/dd/yyyy"), "dd/mm/yyyy");
  EXPECT_EQ(british_format("yy.mm.dd"), "dd/mm/yy");
  EXPECT_EQ(time_text(0), "00:00:00");
  EXPECT_EQ(time_text(13 * 3600 + 7 * 60 + 9.99), "13:07:09");
  // The fraction is cut, not rounded, which keeps the last half second of the day from showing as
  // 24:00:00.
  EXPECT_EQ(time_text(86399.5), "23:59:59");
}

}  // namespace
}  // namespace xb
