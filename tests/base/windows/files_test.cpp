// The Windows program's own behaviour: drives, and a case switch that acts only when asked.
#include "base/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/runtime.hpp"

namespace qkit {
namespace {

class WindowsFilesTest : public ::testing::Test {
 protected:
  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  }

  // googletest builds a new fixture object for each test, so a setting changed in one test does
  // not reach the next.
  xb::Runtime runtime;
};

TEST_F(WindowsFilesTest, TheCurrentDriveCanBeChangedTo) {
  const std::string drive = call("Q_CURDRIVE").text();
  ASSERT_EQ(drive.size(), 2u);
  EXPECT_EQ(drive[1], ':');
  EXPECT_TRUE(call("Q_DISKCHANGE", {xb::Value(drive + "\\x")}).logical());
  EXPECT_EQ(call("Q_FDEXIST", {xb::Value(drive + "\\")}).text(), "V");
}

TEST_F(WindowsFilesTest, APushToAnotherDriveIsUndoneByThePop) {
  const std::filesystem::path start = std::filesystem::current_path();
  // The push has to cross drives: a start on Z: goes to C:\, and a start anywhere else goes to
  // Z:\, as from D:\work.
  const std::string other = start.string().substr(0, 2) == "Z:" ? "C:\\" : "Z:\\";
  EXPECT_TRUE(call("Q_PUSHD", {xb::Value(other)}).logical());
  EXPECT_EQ(call("Q_CURDRIVE").text(), other.substr(0, 2));
  EXPECT_TRUE(call("Q_POPD").logical());
  // The whole path is compared, since a pop that restored only the drive could leave another
  // directory current.
  EXPECT_EQ(std::filesystem::current_path(), start);
}

TEST_F(WindowsFilesTest, TheSwitchActsOnlyWhenAsked) {
  runtime.settings.file_case = xb::FileCase::Upper;
  // The same 0 is passed twice: alone it must leave Upper in force, and followed by true it sets
  // AsWritten.
  EXPECT_EQ(call("Q_SETFILECASE", {xb::Value(0)}).num(), 0);
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper);
  EXPECT_EQ(call("Q_SETFILECASE", {xb::Value(0), xb::Value(true)}).num(), 2);
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::AsWritten);
  EXPECT_TRUE(call("Q_HFDATTRIB", {xb::Value("NU-EXISTA.TXT")}).logical()) << "nothing to do on Windows";
}

}  // namespace
}  // namespace qkit
