// The path functions as the Linux program registers them for scripts: they follow the
// build's rules and the separator of the run.
#include "base/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/end_capture.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"

namespace qkit {
namespace {

using testing::expect_end;
using testing::run_to_end;

// With explicit rules, Windows paths can be tested in the Linux build too; the script functions
// take no rules and follow the build.
const PathRules kWindows = rules_of(PathSystem::Windows);
const PathRules kLinux = rules_of(PathSystem::Linux);

class LinuxPathsTest : public ::testing::Test {
 protected:
  xb::Runtime runtime;
};

TEST_F(LinuxPathsTest, TheScriptFunctionFollowsTheBuildAndGivesTheDepthByReference) {
  // Starts at 7 so that a cell left unwritten would show. /a/b/ gives 2 levels, and an invalid
  // path sets the depth to 0 rather than keeping the earlier 2.
  auto depth = std::make_shared<xb::Value>(xb::Value(7));
  EXPECT_TRUE(xb::call_function("Q_PATHVALID", {xb::Value("/a/b/"), xb::Value::reference(depth)}).logical());
  EXPECT_EQ(depth->num(), 2);
  EXPECT_FALSE(xb::call_function("Q_PATHVALID", {xb::Value("/x/*.c"), xb::Value::reference(depth)}).logical());
  EXPECT_EQ(depth->num(), 0);
  // The third argument G admits wildcards, which were refused just above; the depth may be left
  // out.
  EXPECT_TRUE(xb::call_function("Q_PATHVALID", {xb::Value("/x/*.c"), xb::Value(), xb::Value("G")}).logical());
  EXPECT_FALSE(xb::call_function("Q_PATHVALID", {xb::Value(5)}).logical());
}

TEST_F(LinuxPathsTest, ScriptFunctionsTakeAnyTypeAndUseTheSeparatorOfTheRun) {
  struct Case {
    const char* function;
    std::vector<xb::Value> args;
    const char* result;
  };
  // Only the last extension counts: b.tar.gz gives b.tar and gz. Arguments of a wrong type give an
  // empty text instead of an error, a folder that is not text is ignored, and true as the third
  // argument of Q_ADDPATH closes the result with a separator.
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

TEST_F(LinuxPathsTest, AnInvalidNormalFormEndsTheProgramAsAProgrammingError) {
  const CurrentFolder windows{"D:", [](std::string_view) { return ""; }};
  // The path climbs above the root, so it has no normal form. The same holds for /a/../.. below,
  // where the first step up cancels a and the second has nothing left to cancel. Both end with
  // exit code 2, whereas wrong mappings and parameters end with 1.
  const auto ended = run_to_end([&] { true_path(kWindows, "C:\\..", windows); });
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.message, "EROARE: Catalog eronat C:\\.. ! ");
  expect_end("Q_TRUEPATH", {xb::Value("/a/../..")}, 2, "Catalog eronat /a/../.. ! ");
}

TEST_F(LinuxPathsTest, ExpandsALeadingEnvironmentVariable) {
  xb::os::set_environment("QKIT_TEST_DATE", "D:\\BAZE  ");  // QKIT_TEST_UNSET is never set
  struct Case {
    const char* path;
    const char* result;
    const char* error;
  };
  // Only a leading name between two percent signs is expanded: %abc and a%b% pass unchanged and
  // without an error. A bad or undefined variable also leaves the path as it was but fills the
  // error. The value's trailing spaces are cut, giving D:\BAZE\X.
  const Case cases[] = {
      {"%QKIT_TEST_DATE%\\X", "D:\\BAZE\\X", ""},
      {"%A-B%\\x", "%A-B%\\x", "Variabila de mediu incorecta la mapare: %A-B%"},
      {"%QKIT_TEST_UNSET%\\x", "%QKIT_TEST_UNSET%\\x", "Variabila de mediu: QKIT_TEST_UNSET nu este definita !"},
      {"%abc", "%abc", ""},
      {"a%b%", "a%b%", ""},
  };
  for (const Case& c : cases) {
    // The old text must be replaced even on success, where the error becomes empty.
    auto error = std::make_shared<xb::Value>(xb::Value("old"));
    const xb::Value r =
        xb::call_function("Q_MAPPATH", {xb::Value(c.path), xb::Value(true), xb::Value::reference(error)});
    EXPECT_EQ(r.text(), c.result) << c.path;
    EXPECT_EQ(error->text(), c.error) << c.path;
  }
  // Q_OSPATH maps and converts to the build's separators.
  EXPECT_EQ(xb::call_function("Q_OSPATH", {xb::Value("%QKIT_TEST_DATE%\\X")}).text(), "D:/BAZE/X");
  // Without the second argument true, the same mistakes end the program instead of being handed
  // back.
  expect_end("Q_MAPPATH", {xb::Value("%A-B%")}, 1, "variabila de mediu incorecta la mapare: %A-B%");
  expect_end("Q_OSPATH", {xb::Value("%QKIT_TEST_UNSET%")}, 1, "variabila de mediu: QKIT_TEST_UNSET nu este definita !");
}

TEST_F(LinuxPathsTest, ConvertsSeparatorsForATargetSystem) {
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("W")}).text(), "a\\b\\c");
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("L")}).text(), "a/b/c");
  // An empty or absent target means the system of the rules in force, here Linux. The letters are
  // case-sensitive, so a small w is refused like a number.
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c"), xb::Value("")}).text(), "a/b/c");
  EXPECT_EQ(xb::call_function("Q_TRPATH", {xb::Value("a\\b/c")}).text(), "a/b/c");
  EXPECT_EQ(translate_separators(kWindows, "a/b", ""), "a\\b");
  expect_end("Q_TRPATH", {xb::Value("a"), xb::Value("w")}, 1, "q_TrPath() -targetOS -parametru eronat !");
  expect_end("Q_TRPATH", {xb::Value("a"), xb::Value(1)}, 1, "q_TrPath() -targetOS -parametru eronat !");
}

TEST_F(LinuxPathsTest, ShowsAServerPathAsTheStationSeesIt) {
  // Each variable is named after a station drive and holds the server folder seen there.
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
  // The folder lies under both mappings. G is tried first because its folder is longer, so the
  // result is G:/X and not F:/ALTA/X; the slash follows the station's system.
  EXPECT_EQ(station_path(kWindows, "D:\\DATE\\ALTA\\X", current, map, "Linux_WP"), "G:/X");
  // No mapping covers E:, so the path stays as it is.
  EXPECT_EQ(station_path(kWindows, "E:\\X", current, map, ""), "E:\\X");

  runtime.functions.add_native("Q_STOS", [](xb::Args) { return xb::Value("linux"); });
  // The path is brought to normal form as well: /srv/.. cancels out and leaves /x.
  EXPECT_EQ(xb::call_function("Q_STPATH", {xb::Value("/srv/../x")}).text(), "/x");
}
}  // namespace
}  // namespace qkit
