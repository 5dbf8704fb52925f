/*
 * Checks how a station id and the operating system names are derived from environment variables.
 * Each test sets the variables through a guard object, calls the functions, and leaves the
 * restoring to the guard's destructor. The variables belong to the whole process, so a value stays
 * in force until the next set.
 */
#include "base/station.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "support/calls.hpp"

namespace qkit {
namespace {

/// Sets environment variables for one test and puts the old values back ("" for unset ones).
class Environment {
 public:
  void set(const std::string& name, const std::string& value) {
    // Only the first set of a name saves the old value; a later one would save the test's own, as
    // when STATION is set seven times.
    if (!saved_.contains(name)) saved_[name] = xb::os::get_environment(name).value_or("");
    xb::os::set_environment(name, value);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) xb::os::set_environment(name, value);
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST(Station, TheIdIsTheLastTwoCharactersOfStation) {
  xb::Runtime runtime;
  Environment environment;
  // Trailing blanks go first, then the last two characters count, and a single one is padded: "7
  // " gives "7 ".
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"   ", ""}, {"7", "7 "}, {"7  ", "7 "}, {"ST012", "12"}, {"AB", "AB"}, {"PC-04  ", "04"},
  };
  for (const auto& [station, id] : cases) {
    environment.set("STATION", station);
    EXPECT_EQ(Q_STATID(), id) << '"' << station << '"';
  }
}

TEST(Station, OperatingSystemNamesComeFromTheEnvironment) {
  xb::Runtime runtime;
  Environment environment;
  environment.set("Q_OS", "Linux_WP  ");
  environment.set("OS", "Windows_NT");
  environment.set("Q_STOS", "");
  xb::testing::expect_calls({
      {"Q_OS", {}, xb::Value("Linux_WP")},
      {"Q_OS", {xb::Value("l")}, xb::Value("linux_wp")},
      {"Q_OS", {xb::Value("u")}, xb::Value("LINUX_WP")},
      {"Q_STOS", {xb::Value("u")}, xb::Value("")},
  });
  // An empty Q_OS falls back to OS, whereas the empty Q_STOS above stayed empty although OS was
  // set.
  environment.set("Q_OS", "");
  environment.set("Q_STOS", "Win7 ");
  xb::testing::expect_calls({
      {"Q_OS", {xb::Value("u")}, xb::Value("WINDOWS_NT")},
      {"Q_STOS", {}, xb::Value("Win7")},
  });
}

}  // namespace
}  // namespace qkit
