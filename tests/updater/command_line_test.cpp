/*
 * Checks how two command-line arguments, in either order, become the silent switch, a run mode and
 * a target. The folder test is a function passed in, so the cases need no real folders.
 */
#include "updater/command_line.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace updater {
namespace {

struct Case {
  const char* first;
  const char* second;
  bool slash_paths;
  bool silent;
  RunMode mode;
  const char* target;
};

TEST(CommandLine, SwitchFolderAndMaskInEitherPosition) {
  const std::set<std::string> folders = {"/srv", "/sdata", "FIRMA1"};
  const auto is_folder = [&](const std::string& name) { return folders.contains(name); };
  // A name without wildcards means a single database even if it is not a known folder, as FIRMA2
  // shows; a mask or no name means a walk. Of two names the first wins. "/sdata" is a folder
  // because the set holds it, "/sx/" because of its second slash, though both begin like the
  // switch.
  const Case cases[] = {
      {"", "", true, false, RunMode::Walk, ""},
      {"/S", "", true, true, RunMode::Walk, ""},
      {"/s", "FIRMA1", true, true, RunMode::Single, "FIRMA1"},
      {"FIRMA1", "/silent", true, true, RunMode::Single, "FIRMA1"},
      {"/SILENT", "*.0", true, true, RunMode::Walk, "*.0"},
      {"FIRMA?", "", true, false, RunMode::Walk, "FIRMA?"},
      {"FIRMA1", "FIRMA2", true, false, RunMode::Single, "FIRMA1"},
      {"", "FIRMA2", true, false, RunMode::Single, "FIRMA2"},
      // Where paths begin with "/", a second "/" or an existing folder is a folder.
      {"/srv/firme/A", "", true, false, RunMode::Single, "/srv/firme/A"},
      {"/sdata", "", true, false, RunMode::Single, "/sdata"},
      {"/sx/", "/S", true, true, RunMode::Single, "/sx/"},
      // Where paths have drives, every "/s" is the switch.
      {"/srv/firme/A", "", false, true, RunMode::Walk, ""},
      {"/s", "", false, true, RunMode::Walk, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = read_command_line(c.first, c.second, c.slash_paths, is_folder);
    const std::string label = std::string(c.first) + " | " + c.second + (c.slash_paths ? " (/)" : " (drives)");
    EXPECT_EQ(line.silent, c.silent) << label;
    EXPECT_EQ(line.mode, c.mode) << label;
    EXPECT_EQ(line.target, c.target) << label;
  }
}

}  // namespace
}  // namespace updater
