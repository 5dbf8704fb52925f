#include "base/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "base/file_case.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

const PathRules kWindows = rules_of(PathSystem::Windows);
const PathRules kLinux = rules_of(PathSystem::Linux);
const std::string kSeparator(1, xb::os::path_separator);

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.enter(); }

  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder_;
};

TEST_F(FilesTest, TheCaseSwitchActsOnWindowsOnlyWhenAskedAndOnLinuxAlways) {
  struct Case {
    const PathRules& rules;
    xb::Value file_case;
    bool insist;
    int answer;
    xb::FileCase after;
  };
  const Case cases[] = {
      {kWindows, xb::Value(0), false, 0, xb::FileCase::Upper},
      {kWindows, xb::Value(0), true, 2, xb::FileCase::AsWritten},
      {kWindows, xb::Value("x"), true, 2, xb::FileCase::Upper},
      {kLinux, xb::Value(0), false, 2, xb::FileCase::AsWritten},
      {kLinux, xb::Value(1), false, 2, xb::FileCase::Lower},
      {kLinux, xb::Value(), false, 2, xb::FileCase::Upper},
  };
  for (const Case& c : cases) {
    runtime.settings.file_case = xb::FileCase::Upper;
    EXPECT_EQ(set_file_case(c.rules, c.file_case, c.insist), c.answer);
    EXPECT_EQ(runtime.settings.file_case, c.after);
  }
}

TEST_F(FilesTest, RawFileNamesPutTheSettingBackOnEveryWayOut) {
  runtime.settings.file_case = xb::FileCase::Upper;
  {
    RawFileNames raw(kWindows);
    EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper) << "Windows ignores the case";
  }
  try {
    RawFileNames raw(kLinux);
    EXPECT_EQ(runtime.settings.file_case, xb::FileCase::AsWritten);
    throw std::runtime_error("way out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper);
}

TEST_F(FilesTest, TheExistenceTestTellsDrivesFoldersAndFilesApart) {
  folder_.write("A.TXT", "a");
  folder_.write(".ascuns", "h");
  std::filesystem::create_directory(folder_.path() / "DIR");
  struct Case {
    const PathRules& rules;
    std::string path;
    std::string_view kind;
  };
  const PathRules build = build_rules();
  const Case cases[] = {
      // A drive is not looked for on the disk.
      {kWindows, "C:", existence::Drive},
      {kWindows, "Q:\\", existence::Drive},
      {kWindows, "", existence::Nothing},
      {kWindows, "*.DBF", existence::Nothing},
      {kLinux, "/", existence::Nothing},
      {kLinux, "C:", existence::Nothing},
      {build, "A.TXT", existence::File},
      {build, "DIR", existence::Folder},
      {build, "DIR" + kSeparator, existence::Folder},
      {build, folder_.file("DIR"), existence::Folder},
      {build, ".ascuns", existence::File},
      {build, "B.TXT", existence::Nothing},
      {build, "*.TXT", existence::Nothing},
      {build, "DIR" + kSeparator + "X", existence::Nothing},
  };
  for (const Case& c : cases) EXPECT_EQ(existence_kind(c.rules, c.path), c.kind) << c.path;
  EXPECT_EQ(call("Q_FDEXIST", {xb::Value("DIR")}).text(), "D");
  EXPECT_EQ(call("Q_FDEXIST", {xb::Value(1)}).text(), "");
}

TEST_F(FilesTest, ListsAndFindsFilesAndMasks) {
  folder_.write("A.TXT", "a");
  std::filesystem::create_directory(folder_.path() / "DIR");
  EXPECT_TRUE(call("Q_FILEEX", {xb::Value("A.TXT")}).logical());
  EXPECT_TRUE(call("Q_FILEEX", {xb::Value("*.TXT")}).logical());
  EXPECT_FALSE(call("Q_FILEEX", {xb::Value("DIR")}).logical()) << "a folder is no file";
  EXPECT_FALSE(call("Q_FILEEX", {xb::Value("B.TXT")}).logical());
  const xb::Value files = call("Q_DIRECTORY", {xb::Value("*.*")});
  ASSERT_EQ(files.items().size(), 1u);
  EXPECT_EQ(files.items()[0].items()[0].text(), "A.TXT");
  bool folder_listed = false;
  const xb::Value with_folders = call("Q_DIRECTORY", {xb::Value("*.*"), xb::Value("D")});
  for (const xb::Value& entry : with_folders.items()) folder_listed = folder_listed || entry.items()[0].text() == "DIR";
  EXPECT_TRUE(folder_listed);
}

TEST_F(FilesTest, CopiesAFileOverAnOlderOne) {
  const std::string bytes(200000, 'x');
  folder_.write("FROM.DBF", bytes + "\x1A");
  folder_.write("TO.DBF", "an older copy, much longer than nothing");
  EXPECT_TRUE(call("Q_COPYFILE", {xb::Value("FROM.DBF"), xb::Value("TO.DBF")}).logical());
  EXPECT_EQ(folder_.read("TO.DBF"), bytes + "\x1A");
}

TEST_F(FilesTest, AFailedCopyAnswersFalseAndLeavesTheOlderTarget) {
  folder_.write("TO.DBF", "older");
  // A handler that takes the default: the copy does not happen.
  int asked = 0;
  runtime.error_handler = [&](const xb::ObjectPtr&) {
    ++asked;
    return xb::Value(false);
  };
  EXPECT_FALSE(call("Q_COPYFILE", {xb::Value("MISSING.DBF"), xb::Value("TO.DBF")}).logical());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(folder_.read("TO.DBF"), "older");
}

TEST_F(FilesTest, TheCopyRetriesWhileTheHandlerAsks) {
  int asked = 0;
  runtime.error_handler = [&](const xb::ObjectPtr&) {
    if (++asked == 2) folder_.write("LATE.DBF", "late");
    return xb::Value(true);
  };
  EXPECT_TRUE(call("Q_COPYFILE", {xb::Value("LATE.DBF"), xb::Value("COPY.DBF")}).logical());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(folder_.read("COPY.DBF"), "late");
}

TEST_F(FilesTest, TheWindowsPermissionHookDoesNothing) {
  EXPECT_TRUE(widen_permissions(kWindows, "MISSING.TXT"));
  EXPECT_FALSE(widen_permissions(kLinux, "MISSING.TXT"));
}

}  // namespace
}  // namespace qkit
