/*
 * Exercises folder listing, folder and file operations, environment variables and running commands
 * against the real system. The folder tests start from a temporary folder with three files and one
 * subfolder, rebuilt for each test. Operations return 0 on success and an error code otherwise;
 * some checks name the exact code, others only ask that it is not 0. Listings give an empty result
 * when nothing is found.
 */
#include "runtime/os/folders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/os/process.hpp"
#include "runtime/values/error.hpp"
#include "support/temp_folder.hpp"

namespace xb::os {
namespace {

std::vector<std::string> names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& e : entries) result.push_back(e.name);
  // The system may list a folder in any order, so the names are sorted before they are compared.
  std::sort(result.begin(), result.end());
  return result;
}

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The five bytes are the size that the listing test expects, and the contents that show
    // whether a rename has overwritten anything.
    folder_.write("STOC.DBF", "12345");
    folder_.write("STOC.NTX", "");
    folder_.write("PARTENER.DBF", "");
    std::filesystem::create_directory(folder_.path() / "SUB");
  }
  std::string in(const std::string& mask) { return folder_.file(mask); }
  test::TempFolder folder_;
};

TEST_F(FoldersTest, ListsByMaskWithFoldersOnlyWhenAsked) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(list_folder(in("*.DBF"), {})), (Names{"PARTENER.DBF", "STOC.DBF"}));
  EXPECT_EQ(names(list_folder(in("STOC.*"), {})), (Names{"STOC.DBF", "STOC.NTX"}));
  EXPECT_EQ(names(list_folder(in("S???.DBF"), {})), (Names{"STOC.DBF"}));
  EXPECT_EQ(names(list_folder(in("*.*"), {})), (Names{"PARTENER.DBF", "STOC.DBF", "STOC.NTX"}));
  ListingFilter with_folders;
  with_folders.folders = true;
  const Names all = names(list_folder(in("*"), with_folders));
  // Only the presence of SUB is checked, so other entries the mask lets through do not matter.
  EXPECT_NE(std::find(all.begin(), all.end(), "SUB"), all.end());
  EXPECT_TRUE(list_folder(in("*.XYZ"), {}).empty());
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(list_folder(in("NONE/*.*"), {}).empty());
}

TEST_F(FoldersTest, GivesSizeDateTimeAndAttributes) {
  const auto entries = list_folder(in("STOC.DBF"), {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_FALSE(entries[0].date.empty());
  // Eight characters with a colon at index 2 fit the form hh:mm:ss.
  EXPECT_EQ(entries[0].time.size(), 8u);
  EXPECT_EQ(entries[0].time[2], ':');
  EXPECT_EQ(entries[0].attributes.find('D'), std::string::npos);

  // The filter letter is accepted in small form, while the attributes of an entry are written in
  // capitals.
  ListingFilter with_folders = ListingFilter::from_letters("d");
  const auto sub = list_folder(in("SUB"), with_folders);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_NE(sub[0].attributes.find('D'), std::string::npos);
  EXPECT_TRUE(list_folder(in("SUB"), {}).empty()) << "folders only when asked";
}

TEST_F(FoldersTest, HiddenFilesOnlyWhenAsked) {
  if (is_windows) GTEST_SKIP() << "hidden is an attribute there, not a name";
  // On this side a leading dot in the name is what makes a file hidden.
  folder_.write(".secret", "");
  EXPECT_TRUE(list_folder(in(".secret"), {}).empty());
  const auto found = list_folder(in(".secret"), ListingFilter::from_letters("H"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].attributes.find('H'), std::string::npos);
}

TEST_F(FoldersTest, MakesChangesAndRemovesFolders) {
  const std::string made = in("NEW");
  EXPECT_EQ(make_folder(made), 0);
  EXPECT_TRUE(folder_exists(made));
  EXPECT_NE(make_folder(made), 0) << "already there";
  EXPECT_NE(make_folder(in("NONE/DEEPER")), 0);

  // The current folder belongs to the whole process, so it is put back before the new folder is
  // removed and before other tests run.
  const std::string before = current_folder();
  EXPECT_EQ(change_folder(made), 0);
  // The temporary path may lead through a symbolic link, which the system resolves when it reports
  // the current folder; canonical resolves it on this side as well.
  EXPECT_EQ(std::filesystem::path(current_folder()), std::filesystem::canonical(made));
  EXPECT_EQ(change_folder(before), 0);
  EXPECT_NE(change_folder(in("NONE")), 0);

  EXPECT_NE(remove_folder(folder_.path().string()), 0) << "not empty";
  EXPECT_EQ(remove_folder(made), 0);
  EXPECT_FALSE(path_exists(made));
  EXPECT_GT(free_disk_space(folder_.path().string()), 0);
}

TEST_F(FoldersTest, RenameNeverReplacesAnExistingFile) {
  // A plain POSIX rename would silently replace the target. The contents are checked too, as the
  // error code alone would not show that the file survived.
  EXPECT_EQ(rename_file(in("STOC.NTX"), in("STOC.DBF")), os_error::AccessDenied);
  EXPECT_EQ(folder_.read("STOC.DBF"), "12345");
  EXPECT_EQ(rename_file(in("STOC.DBF"), in("STOC.BAK")), 0);
  EXPECT_EQ(folder_.read("STOC.BAK"), "12345");
  EXPECT_EQ(rename_file(in("NONE.DBF"), in("X.DBF")), os_error::FileNotFound);
}

TEST_F(FoldersTest, EraseRemovesFilesOnly) {
  EXPECT_EQ(erase_file(in("STOC.NTX")), 0);
  EXPECT_FALSE(path_exists(in("STOC.NTX")));
  EXPECT_EQ(erase_file(in("STOC.NTX")), os_error::FileNotFound);
  // A folder is refused even when it is empty, as SUB is here.
  EXPECT_NE(erase_file(in("SUB")), 0);
  EXPECT_TRUE(folder_exists(in("SUB")));
}

TEST(Environment, SetsAndReadsVariablesThatChildrenInherit) {
  EXPECT_FALSE(get_environment("RV_TEST_UNSET_VARIABLE"));
  ASSERT_TRUE(set_environment("RV_TEST_STATION", "07"));
  EXPECT_EQ(get_environment("RV_TEST_STATION").value_or(""), "07");
  // Each shell has its own syntax for the test. The command exits with 9 only if the child process
  // sees "07", so a variable that was not passed on cannot give the expected code.
  const std::string test =
      is_windows ? "if \"%RV_TEST_STATION%\"==\"07\" exit 9" : "test \"$RV_TEST_STATION\" = 07 && exit 9";
  EXPECT_EQ(run_command(test), 9);
}

TEST(RunCommand, GivesTheCommandsExitCode) {
  // On Linux the raw status of a finished command holds the exit code in its second byte, so 3
  // would appear as 768 if it were not decoded.
  for (int code : {0, 1, 3, 42}) EXPECT_EQ(run_command("exit " + std::to_string(code)), code);
  // The shell itself starts and then fails to find the program, so the failure arrives as its exit
  // code.
  EXPECT_NE(run_command("rv-no-such-program-anywhere"), 0);
}

}  // namespace
}  // namespace xb::os
