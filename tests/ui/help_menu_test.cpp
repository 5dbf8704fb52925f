/*
 * Drives the help menu of Q_PMESSAGES with scripted keys and clicks, and checks its labels, the
 * row it returns and the command it runs. The fixture replaces the general-command functions with
 * natives that read and write one Commands record in the runtime, so a test fills the list before
 * opening the menu and reads the run log afterwards. The menu's look comes from console snapshots,
 * which the labels helper turns back into a list of rows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/tables/tables.hpp"
#include "ui/dialog_fixture.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

/// The general commands a test database holds, and those run, kept in the runtime.
struct Commands {
  std::vector<std::pair<std::string, std::string>> listed;  ///< code, name
  std::vector<std::string> run;
  bool table_open_while_run = false;
};
Commands& commands() { return xb::rt().state<Commands>(); }

class HelpMenuTest : public DialogTest {
 protected:
  HelpMenuTest() {
    // Gives the listed commands whose code starts with the prefix, as records of code, name and an
    // empty array. A code such as X_CONT therefore stays out of a query for documentation codes.
    runtime.functions.add_native("GCMD_LIST", [](xb::Args args) {
      const std::string prefix = args[0].deref().text();
      std::vector<Value> found;
      for (const auto& [code, name] : commands().listed)
        if (code.starts_with(prefix)) found.push_back(Value::array({Value(code), Value(name), Value::array()}));
      return Value::array(std::move(found));
    });
    runtime.functions.add_native("GCMD_EXEC", [](xb::Args args) {
      commands().run.push_back(args[0].deref().text());
      // SELECT with an alias gives a positive area number while that table is open, so this
      // records whether the menu still holds the table during the run.
      commands().table_open_while_run = call("SELECT", {Value("gcmd")}).num() > 0;
      return Value(true);
    });
  }

  /// A database whose catalogue lists the general-command table.
  void with_command_table() {
    const Value field = Value::array({Value("COD"), Value("C"), Value(6), Value(0)});
    call("DBCREATE", {Value(folder.file("GCMD.DBF")), Value::array({field})});
    call("Q_NEWALIAS", {Value("gcmd"), Value(folder.path().string() + "/"), Value("GCMD"), Value("Comenzi")});
  }

  static Value page(const std::string& title) {
    return call("Q_NEWMESSAGE",
                {Value(""), Value(), Value(), Value(), Value(), Value(title), Value(), texts({"text " + title})});
  }
  Value three_pages() { return Value::array({page("Unu"), page("Doi"), page("Trei")}); }

  /// The help menu with the remembered row by reference; gives the row afterwards.
  int help(const Value& pages, int row) {
    xb::Cell cell;
    const Value result = call("Q_PMESSAGES", {pages, reference(cell, Value(row))});
    EXPECT_EQ(result.num(), cell->num());
    return static_cast<int>(result.num());
  }

  /// The labels of the menu in a snapshot, from the row under its title line.
  static std::vector<std::string> labels(const std::vector<std::string>& screen) {
    std::vector<std::string> found;
    bool inside = false;
    for (const std::string& r : screen) {
      if (r.find("Ajutor") != std::string::npos) {
        inside = true;
        continue;
      }
      if (!inside || r.find("[-") != std::string::npos) continue;
      if (r.find("+-") != std::string::npos) break;
      // The text starts two columns after the left bar, past the frame and a blank. For "| Doi |"
      // the bars are at 0 and 6, so substr(2, 4) gives "Doi " and the trim below leaves "Doi". A
      // separator row passes the two tests above and is kept as a label of dashes.
      const std::size_t left = r.find('|');
      const std::size_t right = r.rfind('|');
      std::string label = r.substr(left + 2, right - left - 2);
      label.erase(label.find_last_not_of(' ') + 1);
      found.push_back(label);
    }
    return found;
  }
};

TEST_F(HelpMenuTest, WithoutAGeneralCommandTableOffersThePagesAndShowsTheChosenOne) {
  const Value pages = three_pages();
  console.keys({kSnapshotKey, key::Down, key::Enter, kSnapshotKey, key::PgDn, key::Esc});
  // Enter opens page 2 and PgDn moves on to page 3, so the returned row follows the page last
  // viewed, not the one chosen in the menu.
  EXPECT_EQ(help(pages, 1), 3);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(labels(snapshots[0]), (std::vector<std::string>{"Unu", "Doi", "Trei"}));
  bool second_shown = false;
  for (const std::string& r : snapshots[1]) second_shown |= r.find("text Doi") != std::string::npos;
  EXPECT_TRUE(second_shown);

  // Esc keeps the row.
  console.key(key::Esc);
  EXPECT_EQ(help(pages, 2), 2);
}

TEST_F(HelpMenuTest, DocumentationCommandsComeFirstThenASeparatorThenThePages) {
  with_command_table();
  commands().listed = {{"DOCUM1", "Manual de utilizare"}, {"DOCUM2", "Noutati"}, {"X_CONT", "Altceva"}};
  const Value pages = three_pages();
  // Selects an area of the caller's own, so that the last check can show that running a command
  // gives it back.
  call("DBSELECTAREA", {Value(7)});
  console.keys({kSnapshotKey, key::Down, key::Down, key::Enter, key::Esc});
  // Rows count the separator: two commands take 1 and 2, the separator 3, so the first page is row
  // 4.
  EXPECT_EQ(help(pages, 1), 4);
  EXPECT_EQ(labels(snapshots[0]),
            (std::vector<std::string>{"Manual de utilizare", "Noutati", "-------------------", "Unu", "Doi", "Trei"}));
  // Down from the second command passes over the separator; the page came up and closed.
  EXPECT_EQ(commands().run, std::vector<std::string>{});

  console.keys({key::Down, key::Enter});
  EXPECT_EQ(help(pages, 1), 2);
  EXPECT_EQ(commands().run, std::vector<std::string>{"DOCUM2"});
  EXPECT_TRUE(commands().table_open_while_run);
  EXPECT_EQ(call("SELECT", {Value("gcmd")}).num(), 0);
  EXPECT_EQ(call("SELECT").num(), 7);
}

TEST_F(HelpMenuTest, UsageAndOperationDocumentationHaveTheirOwnLabelsAndTheSeparatorOnlyRefuses) {
  with_command_table();
  commands().listed = {{"DOCUTI", "x"}, {"DOCOPE", "y"}};
  const Value pages = Value::array({page("Unu")});
  // The separator cannot be reached by the arrows; a click on it chooses it.
  call("Q_MPRESENT", {Value(true)});
  console.key(kSnapshotKey);
  click(13, 40);
  EXPECT_EQ(help(pages, 1), 3);
  // These two codes get fixed labels whatever their names, here "x" and "y". The separator grows
  // to the widest label, 22 characters.
  EXPECT_EQ(labels(snapshots[0]), (std::vector<std::string>{"Documentatie utilizare", "Documentatie operare",
                                                            "----------------------", "Unu"}));
  EXPECT_EQ(refusals(), 1);
  EXPECT_TRUE(commands().run.empty());

  console.keys({key::Enter});
  EXPECT_EQ(help(pages, 1), 1);
  EXPECT_EQ(commands().run, std::vector<std::string>{"DOCUTI"});
}

}  // namespace
}  // namespace qkit::testing
