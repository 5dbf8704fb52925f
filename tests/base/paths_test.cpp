/*
 * Exercises the path functions: validation, splitting, joining, making absolute, and filling file
 * name templates. Most are plain functions that receive the rules of a system as an argument, so
 * Windows and Linux syntax are both checked on whatever machine runs the tests. The current folder
 * is passed in as well, which keeps the expected paths fixed. Only Q_ABSPATH and Q_TRSFFNAME are
 * called as script functions, and these need the fixture's runtime.
 */
#include "base/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/end_capture.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using testing::run_to_end;

const PathRules kWindows = rules_of(PathSystem::Windows);
const PathRules kLinux = rules_of(PathSystem::Linux);

class PathsTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(PathsTest, ValidatesTheSyntaxOfBothSystems) {
  struct Case {
    // A reference suffices, as both rule sets live at namespace scope and outlast the cases.
    const PathRules& rules;
    const char* path;
    bool wildcards;
    bool valid;
    int depth;
  };
  // Depth counts the folder levels below a root, and stays 0 for relative and for invalid paths. A
  // ".." may not climb above the root: in C:\a\..\.. the first returns to level 0 and the second
  // makes the path invalid, while ..\..\x has no known root and passes. Wildcards are accepted
  // only on request and only in the last part.
  const Case cases[] = {
      {kWindows, "", false, false, 0},
      {kWindows, "C:", false, true, 0},
      {kWindows, "C:\\", false, true, 0},
      {kWindows, "\\", false, true, 0},
      {kWindows, "\\\\srv", false, true, 0},
      {kWindows, "\\\\srv\\", false, true, 0},
      {kWindows, "\\\\srv\\share\\x", false, true, 2},
      {kWindows, " C:\\a\\b\\ ", false, true, 2},
      {kWindows, "C:\\a\\..", false, true, 0},
      {kWindows, "..\\..\\x", false, true, 0},
      {kWindows, "C:x", false, true, 0},
      {kWindows, "C:..\\x", false, true, 0},
      {kWindows, ".git\\a..b\\...", false, true, 0},
      {kWindows, "C:\\..", false, false, 0},
      {kWindows, "\\..", false, false, 0},
      {kWindows, "C:\\a\\..\\..", false, false, 0},
      {kWindows, "a\\\\b", false, false, 0},
      {kWindows, "\\\\\\x", false, false, 0},
      {kWindows, "\\\\", false, false, 0},
      {kWindows, "ab:c", false, false, 0},
      {kWindows, "a/b", false, false, 0},
      {kWindows, "a*b", false, false, 0},
      {kWindows, "C:\\x\\*.DBF", false, false, 0},
      {kWindows, "C:\\x\\*.DBF", true, true, 2},
      {kWindows, "C:\\*\\a.DBF", true, false, 0},
      {kLinux, "a:b/c", false, true, 0},
      {kLinux, "/a/b", false, true, 2},
      {kLinux, "/", false, true, 0},
      {kLinux, "/x/*.txt", true, true, 2},
      {kLinux, "//srv/x", false, false, 0},
      {kLinux, "a\\b", false, false, 0},
      {kLinux, "/a/../..", false, false, 0},
      {kLinux, "C:\\x", false, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1, a value no case expects, so the check proves that depth is written for invalid
    // paths too.
    int depth = -1;
    EXPECT_EQ(path_valid(c.rules, c.path, c.wildcards, depth), c.valid) << c.path;
    EXPECT_EQ(depth, c.depth) << c.path;
  }
}

TEST_F(PathsTest, SplitsAndJoinsNames) {
  EXPECT_EQ(file_name_of(kWindows, "C:x.txt"), "x.txt");
  EXPECT_EQ(file_name_of(kWindows, "C:\\x\\"), "");
  // Linux has no drives, so the colon is an ordinary character of the name.
  EXPECT_EQ(file_name_of(kLinux, "C:x.txt"), "C:x.txt");
  EXPECT_EQ(extension_of(kWindows, "d\\a.b.c"), "c");
  // The dot belongs to the folder; only one after the last separator starts an extension.
  EXPECT_EQ(extension_of(kWindows, "d.x\\abc"), "");
  EXPECT_EQ(base_name_of(kWindows, "a.b.c"), "a.b");
  // A path with a wildcard is not valid here, and the folder comes back empty.
  EXPECT_EQ(folder_of(kWindows, "C:\\x\\*.DBF"), "");
  EXPECT_EQ(folder_of(kWindows, " C:\\x\\a.txt"), "C:\\x\\");
  EXPECT_EQ(drive_of(kWindows, " c:\\x"), "c:");
  EXPECT_EQ(drive_of(kLinux, "c:/x"), "");
  EXPECT_EQ(drive_of(kWindows, "1:\\x"), "");
  // No separator is put after a bare drive, because C:x and C:\x are different places. Under Linux
  // rules "C:" is a plain folder name and does get one.
  EXPECT_EQ(add_path(kWindows, "x", "C:", false), "C:x");
  // A name that has its own root or drive replaces the folder instead of being appended to it.
  EXPECT_EQ(add_path(kWindows, "\\y\\x", "C:\\a", false), "\\y\\x");
  EXPECT_EQ(add_path(kWindows, "D:y", "C:\\a", false), "D:y");
  EXPECT_EQ(add_path(kWindows, "", "", false), "");
  // The last argument asks for a closing separator; blanks around both parts are dropped.
  EXPECT_EQ(add_path(kWindows, " b ", " C:\\a ", true), "C:\\a\\b\\");
  EXPECT_EQ(add_path(kLinux, "x", "C:", false), "C:/x");
  EXPECT_EQ(add_path(kLinux, "/y", "/a", false), "/y");
  EXPECT_EQ(add_separator(kWindows, "C:"), "C:");
  EXPECT_EQ(add_separator(kWindows, "C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(cut_separator(kWindows, "C:\\a\\ "), "C:\\a");
  EXPECT_TRUE(is_resource(kWindows, "\\\\srv\\share"));
  EXPECT_FALSE(is_resource(kWindows, "\\srv\\share"));
  EXPECT_FALSE(is_resource(kLinux, "//srv/share"));
  EXPECT_TRUE(file_name_valid(kLinux, "a:b"));
  EXPECT_FALSE(file_name_valid(kWindows, "a:b"));
  EXPECT_FALSE(file_name_valid(kLinux, "a?b"));
  EXPECT_FALSE(file_name_valid(kLinux, "  "));
  EXPECT_EQ(all_files_mask(kWindows), "*.*");
}

TEST_F(PathsTest, MakesPathsAbsoluteAndCollapsesParents) {
  // The function gives the current folder of a drive without the drive and without a leading
  // separator. Every drive but D: answers with an empty text, its root, so C:x becomes C:\x.
  const CurrentFolder windows{"D:", [](std::string_view drive) { return drive == "D:" ? "work\\db" : ""; }};
  const CurrentFolder linux_home{"", [](std::string_view) { return "home/u"; }};
  const CurrentFolder linux_root{"", [](std::string_view) { return ""; }};
  struct Case {
    const PathRules& rules;
    const CurrentFolder& current;
    const char* path;
    const char* absolute;
    const char* normal;
  };
  // Making a path absolute changes slashes to the system's separator but keeps ".."; only
  // true_path removes it together with the folder before it. A single "." stays in both. In the
  // last case the three parents take away x, u and home, which leaves "/".
  const Case cases[] = {
      {kWindows, windows, "x", "D:\\work\\db\\x", "D:\\work\\db\\x"},
      {kWindows, windows, "", "D:\\work\\db\\", "D:\\work\\db\\"},
      {kWindows, windows, " \\x ", "D:\\x", "D:\\x"},
      {kWindows, windows, "C:x", "C:\\x", "C:\\x"},
      {kWindows, windows, "C:", "C:\\", "C:\\"},
      {kWindows, windows, "a/b", "D:\\work\\db\\a\\b", "D:\\work\\db\\a\\b"},
      {kWindows, windows, "..\\x", "D:\\work\\db\\..\\x", "D:\\work\\x"},
      {kWindows, windows, "C:\\a\\.\\b\\..\\c", "C:\\a\\.\\b\\..\\c", "C:\\a\\.\\c"},
      {kWindows, windows, "C:\\a\\..", "C:\\a\\..", "C:\\"},
      {kWindows, windows, "\\\\srv\\s\\x\\..", "\\\\srv\\s\\x\\..", "\\\\srv\\s"},
      {kLinux, linux_home, "x", "/home/u/x", "/home/u/x"},
      {kLinux, linux_root, "x", "/x", "/x"},
      {kLinux, linux_home, "", "/home/u/", "/home/u/"},
      {kLinux, linux_home, "a\\b", "/home/u/a/b", "/home/u/a/b"},
      {kLinux, linux_home, "/a/../b", "/a/../b", "/b"},
      {kLinux, linux_home, "/a/..", "/a/..", "/"},
      {kLinux, linux_home, "x/../../..", "/home/u/x/../../..", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(absolute_path(c.rules, c.path, c.current), c.absolute) << c.path;
    EXPECT_EQ(true_path(c.rules, c.path, c.current), c.normal) << c.path;
  }
  // A network path stays as it is; on Linux it is not a valid path.
  EXPECT_EQ(absolute_path(kLinux, "//srv/x", linux_home), "//srv/x");
  // The script function reads the process's current folder.
  const std::string here = std::filesystem::current_path().string();
  const std::string separator(1, xb::os::path_separator);
  // At the root the current folder is already the separator itself, so it is dropped to avoid
  // doubling it.
  EXPECT_EQ(xb::call_function("Q_ABSPATH", {xb::Value("x")}).text(), (here == separator ? "" : here) + separator + "x");
}

TEST_F(PathsTest, FillsFileNameTemplates) {
  // The fiscal code comes with its RO prefix, and the file name must take only the digits: "RO123"
  // fills "cif" as 123.
  runtime.functions.add_native("X_SOCDATA",
                               [](xb::Args args) { return xb::Value(args[0].text() == "COD_FISCAL" ? "RO123" : "?"); });
  runtime.functions.add_native("Q_STATID", [](xb::Args) { return xb::Value("07"); });
  runtime.variables.declare_public("DATAAPPL", xb::Value(xb::Date::from_ymd(2024, 3, 15)));
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("D394_cif_aaaall")}).text(), "D394_123_202403");
  // The four-letter year has to be filled before the two-letter one. The other way round, "aaaa"
  // would be read as "aa" twice and give 2424 instead of 2024.
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("aa_ss_aaaa"), xb::Value::array()}).text(), "24_07_2024");

  // The caller's own pairs replace every occurrence of the first text by the second, after
  // trimming both. Untrimmed, " x " would not be found in "axbx".
  xb::Value pairs = xb::Value::array({xb::Value::array({xb::Value(" x "), xb::Value(" 1 ")})});
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("axbx"), pairs}).text(), "a1b1");
  EXPECT_EQ(pairs.items()[0].items()[0].text(), "x");  // trimmed in place
  expect_end("Q_TRSFFNAME", {xb::Value("a"), xb::Value("x")}, 1, "tip parametru eronat in q_TrsfFname()");
  // The array is of the right type, but its pair lacks the second item, which has a message of its
  // own.
  expect_end("Q_TRSFFNAME", {xb::Value("a"), xb::Value::array({xb::Value::array({xb::Value("a")})})}, 1,
             "parametru eronat in q_TrsfFname()");
}

}  // namespace
}  // namespace qkit
