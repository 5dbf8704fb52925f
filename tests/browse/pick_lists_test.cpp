/*
 * Drives the pick lists HLP_APL and HLP_GCMD with scripted keys over small tables. The fixture's
 * openers create and fill a table; a test queues its keys on the console before it calls the list,
 * which takes them while it runs. A choice shows in two places: the keys left waiting for the
 * caller, which typed_keys drains, and the record on which the table stands. Other checks cover
 * the caller's work area, the record after Esc, and the column where the list is drawn.
 */
#include <gtest/gtest.h>

#include "browse/browse_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

Value structure_row(const char* name, const char* type, int width) {
  return Value::array({Value(name), Value(type), Value(width), Value(0)});
}

class PickListsTest : public BrowseTest {
 protected:
  // Makes three records with the codes M, t and X in that order and goes back to the first, so one
  // Down reaches "t". The lower-case letter shows whether the list keeps the case of a code.
  void open_applications() {
    call("DBCREATE",
         {Value("APLIC"), Value::array({structure_row("CODE", "C", 6), structure_row("NAME", "C", 20),
                                        structure_row("COLOR", "C", 8), structure_row("EXE_FILE", "C", 12)})});
    call("DBUSEAREA", {Value(true), Value(), Value("APLIC"), Value("apl"), Value(false), Value(false)});
    auto* table = dynamic_cast<xb::DbfArea*>(runtime.tables().current());
    for (const char* code : {"M", "t", "X"}) {
      table->append(false);
      table->put_field(1, Value(code));
      table->put_field(4, Value(std::string(code) + ".EXE"));
    }
    table->commit(false);
    table->go_top();
  }
  /// GCMD indexed on COD: DOCOPE (disabled), DOCUTI and PRINT1, positioned on PRINT1.
  void open_commands() {
    call("DBCREATE", {Value("GCMD"), Value::array({structure_row("COD", "C", 6), structure_row("NUME", "C", 30),
                                                   Value::array({Value("DESCH"), Value("L"), Value(1), Value(0)})})});
    call("DBUSEAREA", {Value(true), Value(), Value("GCMD"), Value("gcmd"), Value(false), Value(false)});
    auto* table = dynamic_cast<xb::DbfArea*>(runtime.tables().current());
    struct Command {
      const char* code;
      bool enabled;
    };
    // The codes are appended in index order, so record 3 also holds the last key, PRINT1. Two
    // codes share the prefix DOC, and of these only DOCUTI is enabled.
    for (const Command c : {Command{"DOCOPE", false}, Command{"DOCUTI", true}, Command{"PRINT1", true}}) {
      table->append(false);
      table->put_field(1, Value(c.code));
      table->put_field(2, Value(std::string("Comanda ") + c.code));
      table->put_field(3, Value(c.enabled));
    }
    table->commit(false);
    call("DBCREATEINDEX", {Value("GCMDC"), Value("COD")});
  }
  // Empties the key queue in reading order until inkey gives 0. Keys left undrained would show up
  // in the next result.
  std::vector<int> typed_keys() {
    std::vector<int> keys;
    for (int k = xb::screen().inkey(std::nullopt); k != 0; k = xb::screen().inkey(std::nullopt)) keys.push_back(k);
    return keys;
  }
};

TEST_F(PickListsTest, TheApplicationsListTypesTheChosenCode) {
  open_applications();
  call("DBSELECTAREA", {Value(1)});
  console.after(1).key(key::Down).after(1).key(key::Enter);
  EXPECT_TRUE(call("HLP_APL", {Value(3), Value(), Value(15), Value(false)}).logical());
  // CODE is 6 wide, so the code arrives padded: CtrlY, then "t" and five blanks.
  EXPECT_EQ(typed_keys(), (std::vector<int>{xb::key::CtrlY, 't', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(call("SELECT").num(), 1);
}

TEST_F(PickListsTest, TheApplicationsListFiltersByTheTypedPrefixAndEscKeepsTheRecord) {
  open_applications();
  // Starting on record 3 tells a restored position from one merely reset to the top.
  call("DBGOTO", {Value(3)});
  console.after(1).key(key::Down).after(1).key(key::Esc);
  EXPECT_FALSE(call("HLP_APL", {Value(3), Value(), Value(15), Value(false)}).logical());
  EXPECT_EQ(call("RECNO").num(), 3);
  // The code column keeps the case of what is typed.
  console.type("t").after(1).key(key::Enter);
  EXPECT_TRUE(call("HLP_APL", {Value(3), Value(), Value(15), Value(false)}).logical());
  // Element 0 is CtrlY, so element 1 is the first letter of the code.
  EXPECT_EQ(typed_keys()[1], 't');
}

TEST_F(PickListsTest, TheCommandListOffersOnlyEnabledCommandsOfThePrefix) {
  open_commands();
  console.after(1).key(key::Enter);
  EXPECT_TRUE(call("HLP_GCMD", {Value(2), Value(), Value(22), Value("DOC"), Value(), Value(true)}).is_nil());
  // DOCUTI fills all 6 columns, so no blanks follow it. DOCOPE, the earlier match, would come out
  // here if disabled commands were offered.
  EXPECT_EQ(typed_keys(), (std::vector<int>{xb::key::CtrlY, 'D', 'O', 'C', 'U', 'T', 'I'}));
  // Without a prefix the disabled command is listed too.
  console.after(1).key(key::Home).after(1).key(key::Enter);
  EXPECT_TRUE(call("HLP_GCMD", {Value(2), Value(), Value(22), Value(""), Value(), Value()}).logical());
  EXPECT_EQ(std::string(xb::trim_right(current_code())), "DOCOPE");
}

TEST_F(PickListsTest, F1OpensTheCommandListNearWhatWasTypedAndLeavesItWhereItWasOnABlank) {
  struct Case {
    const char* typed;
    const char* chosen;
  };
  for (const Case c : {Case{"D", "DOCOPE"}, Case{"", "PRINT1"}}) {
    open_commands();
    // Both rounds start on PRINT1: a typed "D" must move the list back to DOCOPE, the first key
    // from "D" on, while a blank must leave it on record 3.
    call("DBGOTO", {Value(3)});
    open_goods({{c.typed, "Marfa"}});
    Window w = file_window(2, 2, 10, {field_column("Cod", "CODE")});
    call("Q_BEGWINDOW", {w.value()});
    w.last_key() = key::F1;
    console.after(1).key(key::Enter);
    EXPECT_TRUE(call("HLP_GCMD", {Value(2), Value(), Value(22), Value(""), Value(), Value()}).logical()) << c.typed;
    call("DBSELECTAREA", {Value("gcmd")});
    EXPECT_EQ(std::string(xb::trim_right(current_code())), c.chosen) << "typed: '" << c.typed << "'";
    call("Q_ENDWINDOW", {w.value()});
    runtime.tables().close_all();
  }
}

TEST_F(PickListsTest, TheCommandListIsCentredOnItsHeadings) {
  open_commands();
  int left = -1;
  constexpr int kTop = 2;
  // The block stores the first non-blank column of row kTop, or leaves -1 if the row is blank. It
  // has to run while the list is still drawn, which is why F12 is queued ahead of Esc.
  call("Q_SETGLOBALKEY", {new_key(key::F12, "", xb::make_block([&left](xb::Args) {
                                    const xb::CellBuffer& cells = xb::screen().buffer();
                                    for (int col = 0; col < cells.cols() && left < 0; ++col)
                                      if (cells.at(kTop, col).character != ' ') left = col;
                                    return Value();
                                  }))
                              .value()});
  console.after(1).keys({key::F12, key::Esc});
  call("HLP_GCMD", {Value(kTop), Value(), Value(22), Value(""), Value(), Value()});
  // The headings " ", "Cod" and "Denumire" centred in 30 columns: 34 columns wide.
  EXPECT_EQ(left, call("Q_WLEFT", {Value(34)}).num());
}

}  // namespace
}  // namespace qkit::testing
