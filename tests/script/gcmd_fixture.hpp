// A database's general-command table for tests: GCMD.DBF with its records, listed in the
// catalogue under the alias gcmd, as in a company folder.
#pragma once

#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {

// One record of the table. `applications` holds application letters: under code "t" the tests find
// "Mt" usable and "M" refused, and an empty list usable.
struct Command {
  std::string code;
  std::string name;
  std::string text;
  bool enabled = true;
  std::string applications;
  std::vector<std::string> explanations;
  int updates = 0;
};

// Creates the table, fills it in the order of `commands`, closes it and then registers the alias.
// The order fixes the record numbers, which tests may rely on.
inline void make_command_table(const xb::test::TempFolder& folder, const std::vector<Command>& commands) {
  const auto call = [](std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  };
  // Describes one column as name, type, width and decimals; the decimals are 0 for all of them.
  const auto field = [](const char* name, const char* type, int width) {
    return xb::Value::array({xb::Value(name), xb::Value(type), xb::Value(width), xb::Value(0)});
  };
  call("DBCREATE", {xb::Value(folder.file("GCMD.DBF")),
                    xb::Value::array({field("COD", "C", 6), field("NUME", "C", 30), field("EXPL1", "C", 40),
                                      field("EXPL2", "C", 40), field("EXPL3", "C", 40), field("EXPL4", "C", 40),
                                      field("CMD", "M", 10), field("DESCH", "L", 1), field("APLIC", "C", 5),
                                      field("NB_UPD", "N", 3)})});
  call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(folder.file("GCMD.DBF"))});
  for (const Command& c : commands) {
    call("DBAPPEND");
    // FIELDPUT addresses columns by their position in the list given to DBCREATE, so a change to
    // that list must be matched here.
    call("FIELDPUT", {xb::Value(1), xb::Value(c.code)});
    call("FIELDPUT", {xb::Value(2), xb::Value(c.name)});
    // The explanations start at column 3, and columns 3 to 6 hold them, so a command can carry
    // four at most.
    for (std::size_t i = 0; i < c.explanations.size(); ++i)
      call("FIELDPUT", {xb::Value(static_cast<int>(3 + i)), xb::Value(c.explanations[i])});
    call("FIELDPUT", {xb::Value(7), xb::Value(c.text)});
    call("FIELDPUT", {xb::Value(8), xb::Value(c.enabled)});
    call("FIELDPUT", {xb::Value(9), xb::Value(c.applications)});
    call("FIELDPUT", {xb::Value(10), xb::Value(c.updates)});
  }
  // The table must not stay open: the commands under test open it themselves through the alias.
  call("DBCLOSEAREA");
  call("Q_NEWALIAS",
       {xb::Value("gcmd"), xb::Value(folder.path().string() + "/"), xb::Value("GCMD"), xb::Value("COMENZI GENERALE")});
}

}  // namespace qkit::testing
