// The help menu's documentation items over a real general-command table, run by the real
// general commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/screen/keys.hpp"
#include "runtime/tables/tables.hpp"
#include "script/gcmd_fixture.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

/// A script text: the lines with CR LF after each.
std::string script(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += "\r\n";
  return text;
}

// Besides the two fixed codes DOCUTI and DOCOPE, the menu takes the DOCUM commands by their names.
// DOCUM2 is closed, DOCUM3 belongs to application M and X_CONT is no documentation, so those three
// must not appear. Each text leaves its own mark in `seen`.
const std::vector<Command> kDocumentation{
    {"DOCUTI", "Utilizare", script({"NEWMSG()", "PUTMSG('citire')", "seen := ALLTRIM(Q_ACTWINDOW()[6])", "ENDMSG()"})},
    {"DOCOPE", "Operare", "seen := 'ope'"},
    {"DOCUM1", "Manual de utilizare", "seen := GCMD_DESCR()[1]"},
    {"DOCUM2", "Inchisa", "seen := 'inchisa'", false},
    {"DOCUM3", "Alta aplicatie", "seen := 'alta'", true, "M"},
    {"X_CONT", "Altceva", "seen := 'altceva'"},
};

class HelpDocumentationTest : public DialogTest {
 protected:
  // The command texts assign `seen` and the table is filtered by Q_APPLCODE, so both variables
  // must exist before a menu is opened.
  HelpDocumentationTest() {
    runtime.variables.declare_public("Q_APPLCODE", Value("t"));
    runtime.variables.declare_public("seen", Value(""));
  }
  ~HelpDocumentationTest() override { runtime.tables().close_all(); }

  // Builds a help page whose sixth argument is the title shown in the menu; its single line of
  // text repeats that title.
  static Value page(const std::string& title) {
    return call("Q_NEWMESSAGE",
                {Value(""), Value(), Value(), Value(), Value(), Value(title), Value(), texts({"text " + title})});
  }

  /// The help menu with the remembered row by reference; gives the row afterwards.
  int help(int row) {
    const Value pages = Value::array({page("Unu"), page("Doi")});
    // The cell stands behind the reference passed to the menu, so it must live until the call
    // returns.
    xb::Cell cell;
    return static_cast<int>(call("Q_PMESSAGES", {pages, reference(cell, Value(row))}).num());
  }

  std::string seen() { return runtime.variables.find("seen")->text(); }

  // True when some row of the snapshot contains the text, at whatever column it stands.
  static bool shows(const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& r : screen)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HelpDocumentationTest, TheMenuOffersTheEnabledCommandsOfThisApplication) {
  make_command_table(folder, kDocumentation);
  // The keys are queued first, because the menu reads them inside the call and does not return
  // until it is closed.
  console.keys({kSnapshotKey, key::Esc});
  EXPECT_EQ(help(1), 1);
  ASSERT_EQ(snapshots.size(), 1u);
  for (const char* label : {"Documentatie utilizare", "Documentatie operare", "Manual de utilizare", "Unu", "Doi"})
    EXPECT_TRUE(shows(snapshots[0], label)) << label;
  for (const char* label : {"Inchisa", "Alta aplicatie", "Altceva"}) EXPECT_FALSE(shows(snapshots[0], label)) << label;
}

TEST_F(HelpDocumentationTest, EachItemRunsItsCommandAndPutsTheTableAndAreaBack) {
  make_command_table(folder, kDocumentation);
  struct Case {
    int row;
    const char* seen;
  };
  // The usage command's progress window is titled with the command's name.
  for (const Case& c : {Case{1, "Utilizare"}, Case{2, "ope"}, Case{3, "DOCUM1"}}) {
    SCOPED_TRACE(c.row);
    *runtime.variables.find("seen") = Value("");
    // Selects an area other than the first, so the check after the menu can tell a restored area
    // from a default one.
    call("DBSELECTAREA", {Value(7)});
    // The menu starts on row 1, so row 3 takes two Down keys before Enter.
    for (int i = 1; i < c.row; ++i) console.key(key::Down);
    console.key(key::Enter);
    EXPECT_EQ(help(1), c.row);
    EXPECT_EQ(seen(), c.seen);
    // Area 0 for the alias means the command table is no longer open.
    EXPECT_EQ(call("SELECT", {Value("gcmd")}).num(), 0);
    EXPECT_EQ(call("SELECT").num(), 7);
    EXPECT_TRUE(window_manager().opened.empty());
  }
}

TEST_F(HelpDocumentationTest, ATableWithoutDocumentationGivesThePagesOnly) {
  make_command_table(folder, {{"X_CONT", "Altceva", "seen := 'altceva'"}});
  // With no documentation commands, row 1 is the page "Unu", so Enter opens a page rather than
  // running a command and `seen` stays empty.
  console.keys({kSnapshotKey, key::Enter, key::Esc});
  EXPECT_EQ(help(1), 1);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_FALSE(shows(snapshots[0], "Documentatie"));
  EXPECT_FALSE(shows(snapshots[0], "| -"));
  EXPECT_EQ(seen(), "");
}

}  // namespace
}  // namespace qkit::testing
