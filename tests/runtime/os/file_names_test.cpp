/*
 * Checks two pure functions on file names: one changes the case of a name, the other compares a
 * name with a mask of stars and question marks. Neither needs a file on disk, so plain tables of
 * inputs and results cover them.
 */
#include "runtime/os/file_names.hpp"

#include <gtest/gtest.h>

#include "runtime/os/folders.hpp"

namespace xb::os {
namespace {

TEST(FileCase, ConvertsTheLastComponentOnly) {
  struct Case {
    const char* name;
    FileCase file_case;
    const char* expected;
  };
  // Both "/" and "\" end a folder part, on every system. A name that ends in a separator has an
  // empty last component and stays unchanged.
  const Case cases[] = {
      {"data/sub/Stoc.dbf", FileCase::Upper, "data/sub/STOC.DBF"},
      {"Data\\Sub\\stoc.ntx", FileCase::Upper, "Data\\Sub\\STOC.NTX"},
      {"/home/u/Stoc.DBF", FileCase::Lower, "/home/u/stoc.dbf"},
      {"mixed/Case.Txt", FileCase::AsWritten, "mixed/Case.Txt"},
      {"folder/", FileCase::Upper, "folder/"},
      {"plain.txt", FileCase::Upper, "PLAIN.TXT"},
      {"", FileCase::Upper, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_file_case(c.name, c.file_case), c.expected) << c.name;
}

TEST(FolderMasks, MatchStarsAndQuestionMarks) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "NODOT", true},
      {"*.*", "A.DBF", true},
      {"*", ".hidden", true},
      {"*.DBF", "STOC.DBF", true},
      {"*.DBF", "STOC.NTX", false},
      {"*.DBF", "STOC.DBFX", false},
      {"ST??.DBF", "STOC.DBF", true},
      {"ST??.DBF", "STO.DBF", false},
      {"S*C*.D?F", "SAUCE.DBF", true},
      {"A*B*C", "AXBYBC", true},
      {"A*B*C", "AXBYC", true},
      {"A*B*C", "AXCB", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mask_matches(c.mask, c.name, false), c.matches) << c.mask << " " << c.name;
  // The last argument says whether case is ignored.
  EXPECT_FALSE(mask_matches("*.dbf", "STOC.DBF", false));
  EXPECT_TRUE(mask_matches("*.dbf", "STOC.DBF", true));
}

}  // namespace
}  // namespace xb::os
