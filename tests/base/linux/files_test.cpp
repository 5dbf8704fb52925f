// The Linux program's own behaviour: group-writable files and folders, and file names that
// reach the disk as written although the runtime converts them to upper case.
#include "base/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

namespace fs = std::filesystem;

const PathRules kLinux = rules_of(PathSystem::Linux);

// Drops the file type bits, so results compare directly with octal modes. If stat fails, the
// expectation fails and the zeroed struct gives 0.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return static_cast<unsigned>(st.st_mode) & 07777;
}

class LinuxFilesTest : public ::testing::Test {
 protected:
  // The tests pass relative names to the script functions and look for the results under folder_,
  // so it has to be entered first.
  void SetUp() override { folder_.enter(); }

  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder_;
};

TEST_F(LinuxFilesTest, CreatedFilesAndFoldersOnlyGainGroupWriteBits) {
  struct Case {
    const char* name;
    bool folder;
    unsigned before;
    unsigned after;
  };
  // Files gain the bits 0064 and folders 0074, and no bit is taken away: 0600 becomes 0664, 0751
  // becomes 0775, and the folder 0700 becomes 0774.
  const Case cases[] = {
      {"private.txt", false, 0600, 0664}, {"open.txt", false, 0666, 0666}, {"script.sh", false, 0751, 0775},
      {"dir", true, 0755, 0775},          {"shut", true, 0700, 0774},
  };
  for (const Case& c : cases) {
    const fs::path path = folder_.path() / c.name;
    if (c.folder) {
      fs::create_directory(path);
    } else {
      folder_.write(c.name, "x");
    }
    ::chmod(path.c_str(), c.before);
    EXPECT_TRUE(widen_permissions(kLinux, path.string())) << c.name;
    EXPECT_EQ(mode_of(path), c.after) << c.name;
  }
  EXPECT_FALSE(widen_permissions(kLinux, folder_.file("missing.txt")));
}

TEST_F(LinuxFilesTest, WhatTheFrameworkCreatesIsGroupWritable) {
  // This umask strips all group and other bits at creation, which would leave 0600 and 0700, so
  // the modes expected below show that they are widened regardless of it. It belongs to the whole
  // process and must be put back before the test ends.
  const mode_t previous = ::umask(077);
  call("Q_OPENOUT", {xb::Value("out.txt")});
  call("Q_CLOSEOUT");
  call("Q_MEMOWRIT", {xb::Value("memo.txt"), xb::Value("m")});
  call("Q_COPYFILE", {xb::Value("memo.txt"), xb::Value("copy.txt")});
  // Creates the missing parent too; both levels are checked.
  call("Q_MD", {xb::Value("a/b")});
  ::umask(previous);
  for (const char* name : {"out.txt", "memo.txt", "copy.txt"}) EXPECT_EQ(mode_of(folder_.path() / name), 0664u) << name;
  EXPECT_EQ(mode_of(folder_.path() / "a"), 0774u);
  EXPECT_EQ(mode_of(folder_.path() / "a" / "b"), 0774u);
}

TEST_F(LinuxFilesTest, ChmodAndStatAreOfferedToScripts) {
  folder_.write("f.txt", "x");
  ::chmod(folder_.file("f.txt").c_str(), 0640);
  // The result is the whole st_mode, file type included, not just the permissions.
  EXPECT_EQ(static_cast<unsigned>(call("Q_RATTRIB", {xb::Value("f.txt")}).num()), S_IFREG | 0640u);
  EXPECT_EQ(call("Q_CHMOD", {xb::Value("f.txt"), xb::Value(0604)}).num(), 0);
  EXPECT_EQ(mode_of(folder_.path() / "f.txt"), 0604u);
  EXPECT_EQ(call("Q_RATTRIB", {xb::Value("missing")}).num(), -1);
  EXPECT_EQ(call("Q_CHMOD", {xb::Value("missing"), xb::Value(0604)}).num(), -1);
}

TEST_F(LinuxFilesTest, FileNamesReachTheDiskAsWrittenUnderTheUpperCaseSetting) {
  // Under this setting the runtime would look for LOWER.TXT, which doesn't exist on a
  // case-sensitive disk. The calls below succeed only if the name is used as written, and the
  // setting must be Upper again at the end.
  runtime.settings.file_case = xb::FileCase::Upper;
  folder_.write("lower.txt", "linia\r\n");
  fs::create_directory(folder_.path() / "sub");
  EXPECT_TRUE(call("Q_FILEEX", {xb::Value("lower.txt")}).logical());
  EXPECT_EQ(call("Q_FDEXIST", {xb::Value("lower.txt")}).text(), "F");
  EXPECT_TRUE(call("Q_ISDIR", {xb::Value("sub")}).logical());
  // Has to run before the calls that create out.txt, memo.txt and copy.txt, or the count would no
  // longer be 1.
  EXPECT_EQ(call("Q_DIRECTORY", {xb::Value("*.txt")}).items().size(), 1u);
  EXPECT_EQ(call("Q_MEMOREAD", {xb::Value("lower.txt")}).text(), "linia\r\n");
  call("Q_OPENINP", {xb::Value("lower.txt")});
  call("Q_CLOSEINP");
  call("Q_OPENOUT", {xb::Value("out.txt")});
  call("Q_CLOSEOUT");
  call("Q_MEMOWRIT", {xb::Value("memo.txt"), xb::Value("m")});
  call("Q_COPYFILE", {xb::Value("lower.txt"), xb::Value("copy.txt")});
  EXPECT_TRUE(call("Q_MD", {xb::Value("sub/new/deep")}).logical());
  EXPECT_EQ(call("Q_DIRCHANGE", {xb::Value("sub")}).num(), 0);
  // Undoes the Q_DIRCHANGE into sub.
  fs::current_path(folder_.path());
  for (const char* name : {"out.txt", "memo.txt", "copy.txt", "sub/new/deep"})
    EXPECT_TRUE(fs::exists(folder_.path() / name)) << name;
  EXPECT_FALSE(fs::exists(folder_.path() / "OUT.TXT"));
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper) << "put back after every call";
}

TEST_F(LinuxFilesTest, TheSwitchAlwaysActsAndThereIsNoDrive) {
  runtime.settings.file_case = xb::FileCase::Upper;
  // The answer is the setting before the call: 2 for Upper. The argument 0 selects AsWritten, and
  // the call without an argument then answers 0 and selects Upper.
  EXPECT_EQ(call("Q_SETFILECASE", {xb::Value(0)}).num(), 2);
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::AsWritten);
  EXPECT_EQ(call("Q_SETFILECASE", {}).num(), 0);
  EXPECT_EQ(runtime.settings.file_case, xb::FileCase::Upper);
  EXPECT_EQ(call("Q_CURDRIVE").text(), "");
  EXPECT_EQ(call("Q_FDEXIST", {xb::Value("/")}).text(), "");
}

}  // namespace
}  // namespace qkit
