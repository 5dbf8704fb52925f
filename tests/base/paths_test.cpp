#include "base/paths.hpp"

#include <gtest/gtest.h>

#include "runtime/os/environment.hpp"

#include <cstdlib>

#include "base/end_capture.hpp"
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
    const PathRules& rules;
    const char* path;
    bool wildcards;
    bool valid;
    int depth;
  };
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
    int depth = -1;
    EXPECT_EQ(path_valid(c.rules, c.path, c.wildcards, depth), c.valid) << c.path;
    EXPECT_EQ(depth, c.depth) << c.path;
  }
}

TEST_F(PathsTest, TheScriptFunctionFollowsTheBuildAndGivesTheDepthByReference) {
  auto depth = std::make_shared<xb::Value>(xb::Value(7));
  EXPECT_TRUE(xb::call_function("Q_PATHVALID", {xb::Value("/a/b/"), xb::Value::reference(depth)}).logical());
  EXPECT_EQ(depth->num(), 2);
  EXPECT_FALSE(xb::call_function("Q_PATHVALID", {xb::Value("/x/*.c"), xb::Value::reference(depth)}).logical());
  EXPECT_EQ(depth->num(), 0);
  EXPECT_TRUE(xb::call_function("Q_PATHVALID", {xb::Value("/x/*.c"), xb::Value(), xb::Value("G")}).logical());
  EXPECT_FALSE(xb::call_function("Q_PATHVALID", {xb::Value(5)}).logical());
}

TEST_F(PathsTest, SplitsAndJoinsNames) {
  EXPECT_EQ(file_name_of(kWindows, "C:x.txt"), "x.txt");
  EXPECT_EQ(file_name_of(kWindows, "C:\\x\\"), "");
  EXPECT_EQ(file_name_of(kLinux, "C:x.txt"), "C:x.txt");
  EXPECT_EQ(extension_of(kWindows, "d\\a.b.c"), "c");
  EXPECT_EQ(extension_of(kWindows, "d.x\\abc"), "");
  EXPECT_EQ(base_name_of(kWindows, "a.b.c"), "a.b");
  EXPECT_EQ(folder_of(kWindows, "C:\\x\\*.DBF"), "");
  EXPECT_EQ(folder_of(kWindows, " C:\\x\\a.txt"), "C:\\x\\");
  EXPECT_EQ(drive_of(kWindows, " c:\\x"), "c:");
  EXPECT_EQ(drive_of(kLinux, "c:/x"), "");
  EXPECT_EQ(drive_of(kWindows, "1:\\x"), "");
  EXPECT_EQ(add_path(kWindows, "x", "C:", false), "C:x");
  EXPECT_EQ(add_path(kWindows, "\\y\\x", "C:\\a", false), "\\y\\x");
  EXPECT_EQ(add_path(kWindows, "D:y", "C:\\a", false), "D:y");
  EXPECT_EQ(add_path(kWindows, "", "", false), "");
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

TEST_F(PathsTest, ScriptFunctionsTakeAnyTypeAndUseTheSeparatorOfTheRun) {
  struct Case {
    const char* function;
    std::vector<xb::Value> args;
    const char* result;
  };
  const Case cases[] = {
      {"Q_FILENAME", {xb::Value("/a/b.txt")}, "b.txt"},
      {"Q_FILE", {xb::Value("b.txt")}, "b.txt"},
      {"Q_FILENAME", {xb::Value(1)}, ""},
      {"Q_FILEFNAME", {xb::Value("/a/b.tar.gz")}, "b.tar"},
      {"Q_FILEEXT", {xb::Value("/a/b.tar.gz")}, "gz"},
      {"Q_PATH", {xb::Value("/a/b.txt")}, "/a/"},
      {"Q_DRIVE", {xb::Value("C:x")}, ""},
      {"Q_ADDSL", {xb::Value("/a")}, "/a/"},
      {"Q_ADDSL", {xb::Value()}, ""},
      {"Q_CUTSL", {xb::Value("/a/")}, "/a"},
      {"Q_ADDPATH", {xb::Value("x"), xb::Value(3)}, "x"},
      {"Q_ADDPATH", {xb::Value("x"), xb::Value("/d"), xb::Value(true)}, "/d/x/"},
      {"Q_ALLF", {}, "*"},
      {"Q_DELTODIGIT", {xb::Value("RO 1234")}, "1234"},
      {"Q_DELTODIGIT", {xb::Value("fara cifre")}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(xb::call_function(c.function, c.args).text(), c.result) << c.function;
  // A run that declares another separator is followed.
  runtime.variables.declare_public("Q_OSPATHS", xb::Value("\\"));
  EXPECT_EQ(xb::call_function("Q_ADDSL", {xb::Value("a")}).text(), "a\\");
  EXPECT_FALSE(xb::call_function("Q_RESOURCE", {xb::Value("\\\\srv\\x")}).logical());
}

TEST_F(PathsTest, MakesPathsAbsoluteAndCollapsesParents) {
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
}

TEST_F(PathsTest, AnInvalidNormalFormEndsTheProgramAsAProgrammingError) {
  const CurrentFolder windows{"D:", [](std::string_view) { return ""; }};
  const auto ended = run_to_end([&] { true_path(kWindows, "C:\\..", windows); });
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.message, "EROARE: Catalog eronat C:\\.. ! ");
  expect_end("Q_TRUEPATH", {xb::Value("/a/../..")}, 2, "Catalog eronat /a/../.. ! ");
}

TEST_F(PathsTest, ExpandsALeadingEnvironmentVariable) {
  xb::os::set_environment("QKIT_TEST_DATE", "D:\\BAZE  ");  // QKIT_TEST_UNSET is never set
  struct Case {
    const char* path;
    const char* result;
    const char* error;
  };
  const Case cases[] = {
      {"%QKIT_TEST_DATE%\\X", "D:\\BAZE\\X", ""},
      {"%A-B%\\x", "%A-B%\\x", "Variabila de mediu incorecta la mapare: %A-B%"},
      {"%QKIT_TEST_UNSET%\\x", "%QKIT_TEST_UNSET%\\x", "Variabila de mediu: QKIT_TEST_UNSET nu este definita !"},
      {"%abc", "%abc", ""},
      {"a%b%", "a%b%", ""},
  };
  for (const Case& c : cases) {
    auto error = std::make_shared<xb::Value>(xb::Value("old"));
    const xb::Value r =
        xb::call_function("Q_MAPPATH", {xb::Value(c.path), xb::Value(true), xb::Value::reference(error)});
    EXPECT_EQ(r.text(), c.result) << c.path;
    EXPECT_EQ(error->text(), c.error) << c.path;
  }
  // Q_OSPATH maps and converts to the build's separators.
  EXPECT_EQ(xb::call_function("Q_OSPATH", {xb::Value("%QKIT_TEST_DATE%\\X")}).text(), "D:/BAZE/X");
  expect_end("Q_MAPPATH", {xb::Value("%A-B%")}, 1, "variabila de mediu incorecta la mapare: %A-B%");
  expect_end("Q_OSPATH", {xb::Value("%QKIT_TEST_UNSET%")}, 1, "variabila de mediu: QKIT_TEST_UNSET nu este definita !");
}

TEST_F(PathsTest, ConvertsSeparatorsForATargetSystem) {
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("W")}).text(), "a\\b\\c");
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("L")}).text(), "a/b/c");
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("")}).text(), "a/b/c");
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c")}).text(), "a/b/c");
  EXPECT_EQ(translate_separators(kWindows, "a/b", ""), "a\\b");
  expect_end("Q_TRPATH", {xb::Value("a"), xb::Value("w")}, 1, "q_TrPath() -targetOS -parametru eronat !");
  expect_end("Q_TRPATH", {xb::Value("a"), xb::Value(1)}, 1, "q_TrPath() -targetOS -parametru eronat !");
}

TEST_F(PathsTest, ShowsAServerPathAsTheStationSeesIt) {
  const auto environment = [](const std::string& name) -> std::string {
    if (name == "F") return "D:\\DATE";
    if (name == "G") return "D:\\DATE\\ALTA";
    return "";
  };
  const std::vector<DriveMapping> map = drive_map_of(environment);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.front().drive, "G:");  // the longest folder first
  const CurrentFolder current{"C:", [](std::string_view) { return ""; }};
  EXPECT_EQ(station_path(kWindows, "D:\\DATE\\FIRMA", current, map, "WINXP"), "F:\\FIRMA");
  EXPECT_EQ(station_path(kWindows, "D:\\DATE\\ALTA\\X", current, map, "Linux_WP"), "G:/X");
  EXPECT_EQ(station_path(kWindows, "E:\\X", current, map, ""), "E:\\X");

  runtime.functions.add_native("Q_STOS", [](xb::Args) { return xb::Value("linux"); });
  EXPECT_EQ(xb::call_function("Q_STPATH", {xb::Value("/srv/../x")}).text(), "/x");
}

TEST_F(PathsTest, FillsFileNameTemplates) {
  runtime.functions.add_native("X_SOCDATA",
                               [](xb::Args args) { return xb::Value(args[0].text() == "COD_FISCAL" ? "RO123" : "?"); });
  runtime.functions.add_native("Q_STATID", [](xb::Args) { return xb::Value("07"); });
  runtime.variables.declare_public("DATAAPPL", xb::Value(xb::Date::from_ymd(2024, 3, 15)));
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("D394_cif_aaaall")}).text(), "D394_123_202403");
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("aa_ss_aaaa"), xb::Value::array()}).text(), "24_07_2024");

  xb::Value pairs = xb::Value::array({xb::Value::array({xb::Value(" x "), xb::Value(" 1 ")})});
  EXPECT_EQ(xb::call_function("Q_TRSFFNAME", {xb::Value("axbx"), pairs}).text(), "a1b1");
  EXPECT_EQ(pairs.items()[0].items()[0].text(), "x");  // trimmed in place
  expect_end("Q_TRSFFNAME", {xb::Value("a"), xb::Value("x")}, 1, "tip parametru eronat in q_TrsfFname()");
  expect_end("Q_TRSFFNAME", {xb::Value("a"), xb::Value::array({xb::Value::array({xb::Value("a")})})}, 1,
             "parametru eronat in q_TrsfFname()");
}

}  // namespace
}  // namespace qkit
