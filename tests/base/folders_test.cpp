#include "base/folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

namespace fs = std::filesystem;

const PathRules kWindows = rules_of(PathSystem::Windows);
const PathRules kLinux = rules_of(PathSystem::Linux);

/// Joins names with the build's separator.
std::string joined(std::initializer_list<std::string_view> names) {
  std::string path;
  for (std::string_view name : names)
    path += (path.empty() ? "" : std::string(1, xb::os::path_separator)) + std::string(name);
  return path;
}

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.enter(); }

  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder_;
};

/// Drives with a current folder each, as a Windows station has them.
struct FakeDrives {
  std::string current = "C:";
  std::map<std::string, std::string> folders = {{"C:", "work"}, {"D:", "old"}, {"E:", ""}};

  FolderNavigation navigation() {
    return {[this] { return current; }, [this](std::string_view drive) { return folders[std::string(drive)]; },
            [this](std::string_view drive) { current = std::string(drive); },
            [this](std::string_view path) {
              // "\x" from the root, anything else below the current folder.
              std::string& folder = folders[current];
              if (!path.empty() && path.front() == '\\') {
                folder = std::string(path.substr(1));
              } else {
                folder = folder.empty() ? std::string(path) : folder + "\\" + std::string(path);
              }
            }};
  }
};

TEST_F(FoldersTest, PushAndPopRestoreDrivesAndTheirFolders) {
  FakeDrives drives;
  const FolderNavigation navigation = drives.navigation();
  EXPECT_FALSE(pop_folder(navigation)) << "nothing pushed";
  EXPECT_TRUE(push_folder(kWindows, navigation, " D:\\a "));
  EXPECT_TRUE(push_folder(kWindows, navigation, "E:b"));
  EXPECT_TRUE(push_folder(kWindows, navigation, "c"));
  EXPECT_EQ(drives.current, "E:");
  EXPECT_EQ(drives.folders["D:"], "a");
  EXPECT_EQ(drives.folders["E:"], "b\\c");
  ASSERT_TRUE(pop_folder(navigation));
  EXPECT_EQ(drives.folders["E:"], "b");
  ASSERT_TRUE(pop_folder(navigation));
  EXPECT_EQ(drives.current, "D:");
  EXPECT_EQ(drives.folders["E:"], "");
  ASSERT_TRUE(pop_folder(navigation));
  EXPECT_EQ(drives.current, "C:");
  EXPECT_EQ(drives.folders["D:"], "old");
  EXPECT_EQ(drives.folders["C:"], "work");
  EXPECT_FALSE(pop_folder(navigation));
}

TEST_F(FoldersTest, PushAndPopChangeTheCurrentFolder) {
  fs::create_directories(folder_.path() / "SUB" / "DEEP");
  const fs::path start = fs::current_path();
  EXPECT_FALSE(call("Q_PUSHD", {xb::Value(3)}).logical());
  EXPECT_FALSE(call("Q_POPD").logical()) << "a wrong argument pushes nothing";
  EXPECT_TRUE(call("Q_PUSHD", {xb::Value("SUB")}).logical());
  EXPECT_TRUE(call("PUSHPOP", {xb::Value("DEEP")}).logical());
  EXPECT_EQ(fs::current_path(), start / "SUB" / "DEEP");
  EXPECT_TRUE(call("PUSHPOP").logical());
  EXPECT_EQ(fs::current_path(), start / "SUB");
  EXPECT_TRUE(call("Q_POPD").logical());
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_FALSE(call("Q_POPD").logical());
}

TEST_F(FoldersTest, ChangesFolderAndDrive) {
  fs::create_directory(folder_.path() / "SUB");
  EXPECT_EQ(call("Q_DIRCHANGE", {xb::Value(1)}).num(), -1);
  EXPECT_NE(call("Q_DIRCHANGE", {xb::Value("MISSING")}).num(), 0);
  EXPECT_EQ(call("Q_DIRCHANGE", {xb::Value(" SUB ")}).num(), 0);
  EXPECT_EQ(fs::current_path(), folder_.path() / "SUB");
  EXPECT_EQ(call("Q_DISKCHANGE", {xb::Value("SUB")}).num(), -1) << "no drive";
  EXPECT_TRUE(call("Q_ISDIR", {xb::Value("..")}).logical());
  EXPECT_FALSE(call("Q_ISDIR", {xb::Value("MISSING")}).logical());
}

TEST_F(FoldersTest, AChainOfFoldersGoesFromTheRootDown) {
  struct Case {
    const PathRules& rules;
    const char* path;
    std::vector<std::string> levels;
  };
  const Case cases[] = {
      {kWindows, "C:\\a\\b", {"C:\\a", "C:\\a\\b"}},
      {kWindows, "C:\\", {}},
      {kWindows, "\\\\srv\\share\\x\\y", {"\\\\srv\\share\\x", "\\\\srv\\share\\x\\y"}},
      {kWindows, "\\\\srv\\share", {}},
      {kWindows, "\\\\srv", {}},
      {kLinux, "/a/b/c", {"/a", "/a/b", "/a/b/c"}},
      {kLinux, "/", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_chain(c.rules, c.path), c.levels) << c.path;
}

TEST_F(FoldersTest, MakesEveryMissingFolderOfAPath) {
  folder_.write("FILE", "");
  fs::create_directory(folder_.path() / "HAS");
  struct Case {
    xb::Value path;
    bool made;
  };
  const Case cases[] = {
      {xb::Value(joined({"NEW", "A", "B"})), true},
      {xb::Value(joined({"HAS", "C"}) + std::string(1, xb::os::path_separator)), true},
      {xb::Value(folder_.file("ABS")), true},
      {xb::Value("HAS"), true},
      {xb::Value(joined({"FILE", "X"})), false},
      {xb::Value(7), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call("Q_MD", {c.path}).logical(), c.made) << (c.path.is_text() ? c.path.text() : "7");
  EXPECT_TRUE(fs::is_directory(folder_.path() / "NEW" / "A" / "B"));
  EXPECT_TRUE(fs::is_directory(folder_.path() / "HAS" / "C"));
  EXPECT_TRUE(fs::is_directory(folder_.path() / "ABS"));
}

TEST_F(FoldersTest, ListsFilesBeforeFoldersAtEveryLevel) {
  fs::create_directories(folder_.path() / "S" / "T");
  folder_.write("B", "bb");
  folder_.write("A", "a");
  folder_.write(joined({"S", "C"}), "c");
  folder_.write(joined({"S", "T", "D"}), "d");
  const auto names = [](const xb::Value& list) {
    std::vector<std::string> result;
    for (const xb::Value& entry : list.items()) result.push_back(entry.items()[0].text());
    return result;
  };
  const std::vector<std::string> relative = {
      "A", "B", "S", joined({"S", "C"}), joined({"S", "T"}), joined({"S", "T", "D"})};
  EXPECT_EQ(names(call("Q_DIRREC")), relative);
  EXPECT_EQ(names(call("Q_DIRREC", {xb::Value("")})), relative);
  const xb::Value below = call("Q_DIRREC", {xb::Value("S")});
  EXPECT_EQ(names(below), (std::vector<std::string>{joined({"S", "C"}), joined({"S", "T"}), joined({"S", "T", "D"})}));
  EXPECT_EQ(below.items()[0].items()[1].num(), 1) << "the rest of the entry is the listing's";
  EXPECT_TRUE(call("Q_DIRREC", {xb::Value(1)}).items().empty());
}

TEST_F(FoldersTest, TheWindowsListingJoinsWithItsOwnSeparatorAndMask) {
  std::vector<std::string> masks;
  const auto entry = [](const char* name, const char* attributes) {
    return xb::Value::array({xb::Value(name), xb::Value(0), xb::Value(), xb::Value(""), xb::Value(attributes)});
  };
  const FolderListing listing = [&](const std::string& mask) {
    masks.push_back(mask);
    if (mask == "*.*") return xb::Value::array({entry(".", "D"), entry("SUB", "D"), entry("A.TXT", "A")});
    return xb::Value::array({entry("..", "D"), entry("C.TXT", "A")});
  };
  const xb::Value list = recursive_listing(kWindows, "", listing);
  ASSERT_EQ(list.items().size(), 3u);
  EXPECT_EQ(list.items()[0].items()[0].text(), "A.TXT");
  EXPECT_EQ(list.items()[1].items()[0].text(), "SUB");
  EXPECT_EQ(list.items()[2].items()[0].text(), "SUB\\C.TXT");
  EXPECT_EQ(masks, (std::vector<std::string>{"*.*", "SUB\\*.*"}));
}

}  // namespace
}  // namespace qkit
