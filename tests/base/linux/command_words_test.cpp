/*
 * Sends a file name full of shell characters, quoted by Q_DOSARG, through a real redirection and
 * checks that exactly one file, with that literal name and the printed content, appears.
 */
#include "base/command_words.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/os/process.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {
namespace {

TEST(ShellWordTest, TheShellTakesTheQuotedNameAsItStands) {
  xb::test::TempFolder folder;
  const std::string name = folder.file("a$HOME&b'(c) `x`.LST");
  ASSERT_EQ(xb::os::run_command("printf x > " + Q_DOSARG({name})), 0);
  EXPECT_EQ(folder.read("a$HOME&b'(c) `x`.LST"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no other file was made";
}

}  // namespace
}  // namespace qkit::testing
