/*
 * Exercises the F10 operations menu and the general commands that can be added to it. The fixture
 * builds the tables and a command table, then installs a block that notes each chosen operation in
 * CALLS and an F12 key that copies the screen while a menu or message is open. A test queues its
 * keys, runs a script that blocks until they are used up, and then compares CALLS, X_RAN, the
 * noted rows and the journal. The queue must be filled before the script starts, or the window
 * would have nothing to read.
 */
#include "tools/operations_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/company_fixture.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "script/gcmd_fixture.hpp"
#include "script/script_interpreter.hpp"
#include "script/script_state.hpp"
#include "ui/keys.hpp"

namespace qkit {
namespace {

using testing::CompanyTest;
using testing::Row;
using testing::text_of;
using xb::Value;

/// The screen as F12 saw it.
struct NotedScreen {
  std::vector<std::string> rows;
};

/// The general commands of the table "fac" under the prefix "O", and one of another table.
const std::vector<testing::Command> kCommands{
    {"OFAC1", "Recalculare", "X_RAN := 'unu'"},
    {"OFAC2", "Export facturi", "X_RAN := 'doi'", true, "", {"", "Exporta toate facturile"}},
    {"OALT1", "Alta tabela", "X_RAN := 'alta'"},
};

/// A file window over the selected table whose F10 opens the menu with these letters and the
/// general commands of "fac" as extra items.
std::string menu_window_script(const std::string& letters) {
  // The extra items are read inside the key's block, so the command table is consulted when F10 is
  // pressed, not when the window is built. The letters are pasted into a quoted script string and
  // must not contain a single quote.
  return "w := Q_NEWFILEWINDOW('', 2, 2, 20, NIL, NIL, NIL, {Q_NEWFCOLUMN('Nume', {|| FIELDGET(1)})}, "
         "{NIL, 1, 1, NIL})\r\n"
         "Q_SETFUNCKEY(w, Q_NEWKEY(-9, 'F10', {|| X_F10('" +
         letters +
         "', X_READIEF10('O', 'fac', .T.))}))\r\n"
         "Q_POPUPWINDOW(w)\r\n";
}

/// The columns from which the menu is looked for on the screen.
constexpr std::size_t kMenuArea = 30;

class OperationsMenuTest : public CompanyTest {
 protected:
  OperationsMenuTest() {
    make_company();
    // The keys typed ahead are the dialogs', not a request to break the script off.
    script_state().escape_enabled = false;
    make_table("FIRM", {{"NAME", "C", 10}}, {{{"NAME", Value("Alfa")}}});
    make_table("GOLA", {{"NAME", "C", 10}}, {});
    begin();
    call("Q_LOGSTATE", {Value(true)});
    testing::make_command_table(folder, kCommands);
    for (const char* name : {"X_RAN", "CALLS", "RESULT", "X_OPBLOCK"}) runtime.variables.declare_public(name);
    // The application's operations note their letters.
    run("CALLS := {}\r\nX_OPBLOCK := {|op, variant| AADD(CALLS, op + IIF(variant == NIL, '', variant))}");
    // F12 notes the screen while a menu is open.
    runtime.functions.add_native("NOTE_SCREEN", [](xb::Args) {
      std::vector<std::string>& rows = xb::rt().state<NotedScreen>().rows;
      // The rows are cleared and refilled in place, so the fixture's reference noted stays valid
      // and shows the latest F12 press.
      rows.clear();
      for (int r = 0; r <= xb::screen().max_row(); ++r) rows.push_back(xb::screen().buffer().row_text(r));
      return Value();
    });
    run("Q_SETGLOBALKEY(Q_NEWKEY(-41, '', {|| NOTE_SCREEN()}))");
  }

  void run(const std::string& text) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({text + "\r\n"}, xb::Out<std::string>(&code))) << text;
  }

  /// The operations chosen, as the application's block saw them.
  std::vector<std::string> calls() {
    // An entry is the operation letter followed by its variant, if there is one: "E" with "O" is
    // noted as "EO", a plain view as "V".
    std::vector<std::string> letters;
    for (const Value& call : runtime.variables.find("CALLS")->items()) letters.push_back(call.text());
    return letters;
  }

  /// The labels of the open menu as F12 saw them: the text between the frame lines.
  std::vector<std::string> menu_labels() const {
    std::vector<std::string> labels;
    for (const std::string& line : noted) {
      // The menu stands right of the window it was opened over, ending in column 72.
      const std::size_t left = line.find('\xB3', kMenuArea);
      const std::size_t right = line.rfind('\xB3');
      // A row with a single bar, or with two adjacent ones, has no label between them. Separator
      // rows do pass and come back as a run of \xC4.
      if (left == std::string::npos || right <= left + 1) continue;
      const std::string label(xb::trim(line.substr(left + 1, right - left - 1)));
      if (!label.starts_with("Operatii/")) labels.push_back(label);
    }
    return labels;
  }

  const std::vector<std::string>& noted = runtime.state<NotedScreen>().rows;
};

TEST_F(OperationsMenuTest, TheLettersChooseTheStandardItemsAndTheChosenOneRuns) {
  struct Case {
    const char* table;
    const char* letters;
    std::vector<int> keys;
    std::vector<std::string> labels;
    const char* chosen;
  };
  const std::string view = "Vizualizare            Alt V";
  const std::string edit = "Modificare             Alt M";
  const std::string add = "Adaugare               Alt A";
  // The letters choose items but not their order: "dDoRrAtEV" still lists view first and
  // delete-all last. The same "VE" gives five items on FIRM and two on COMPANY. In the first case
  // End reaches "Export facturi", the first Up "Recalculare", and the second Up skips the
  // separator to land on "Modificare Observatii".
  const Case cases[] = {
      {"FIRM",
       "VE",
       {key::End, key::Up, key::Up},
       {view, "Vizualizare Observatii", "Pagina Web", edit, "Modificare Observatii  Alt N"},
       "EO"},
      {"FIRM", "VE", {key::Down, key::Down}, {}, "VW"},
      {"COMPANY", "VE", {}, {view, edit}, "V"},
      {"COMPANY", "Ar", {key::Down}, {add, add}, "Ar"},
      {"COMPANY",
       "dDoRrAtEV",
       {key::End, key::Up, key::Up},
       {view, edit, "Modificare TVA         Alt T", add, add, "Adaugare retur         Alt R",
        "Copiere                Alt C", "Stergere               Alt S", "Stergere toate"},
       "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.letters);
    run(std::string("CALLS := {}\r\n") + (std::string(c.table) == "FIRM" ? "Q_NEWSELECT()\r\nDBUSEAREA(.F., NIL, '" +
                                                                               folder.file("FIRM.DBF") + "', 'firm')"
                                                                         : "Q_USEALIAS('comp')"));
    // F10 opens the menu and F12 notes it before the moves. Enter runs the chosen item, and the
    // last Esc closes the file window so that the script can return.
    console.key(key::F10).key(key::F12);
    for (int k : c.keys) console.key(k);
    console.key(key::Enter).key(key::Esc);
    run(menu_window_script(c.letters));
    std::vector<std::string> labels = menu_labels();
    if (!c.labels.empty()) {
      ASSERT_GE(labels.size(), c.labels.size());
      // Cuts off the separator and the general commands that follow the standard items.
      labels.resize(c.labels.size());
      EXPECT_EQ(labels, c.labels);
    }
    EXPECT_EQ(calls(), std::vector<std::string>{c.chosen});
    // Closes the table so that the next case can open FIRM again under the same alias.
    run("DBCLOSEAREA()");
  }
}

TEST_F(OperationsMenuTest, AnEmptyFileWindowOffersOnlyTheAddItemsAndTheExtraOnes) {
  run("Q_NEWSELECT()\r\nDBUSEAREA(.F., NIL, '" + folder.file("GOLA.DBF") + "', 'gola')");
  // Nothing is chosen here, so two Esc are needed: one for the menu, one for the window under it.
  console.key(key::F10).key(key::F12).key(key::Esc).key(key::Esc);
  run(menu_window_script("VEtArRoDd"));
  std::vector<std::string> labels = menu_labels();
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[3].find_first_not_of('\xC4'), std::string::npos) << "a separator line";
  // The separator stands between the three add items and the two commands, at index 3; it is
  // removed so that the rest can be compared as text.
  labels.erase(labels.begin() + 3);
  EXPECT_EQ(labels, (std::vector<std::string>{"Adaugare               Alt A", "Adaugare               Alt A",
                                              "Adaugare retur         Alt R", "Recalculare", "Export facturi"}));
  // The separator is as long as the longest command name.
  run("RESULT := X_READIEF10('O', 'fac', .T.)");
  const std::vector<Value>& items = runtime.variables.find("RESULT")->items();
  ASSERT_EQ(items.size(), 3u);
  // "Export facturi" has 14 characters against 11 for "Recalculare", so the line is 14 long. The
  // command of the other table is left out, which makes three items in all.
  EXPECT_EQ(items[0].items()[0].text(), std::string(14, '\xC4'));
  EXPECT_EQ(items[2].items()[0].text(), "Export facturi");
  EXPECT_TRUE(calls().empty());
}

TEST_F(OperationsMenuTest, GeneralCommandsRunBetweenJournalEntries) {
  call("Q_USEALIAS", {Value("comp")});
  // The command without explanations runs at once; the explained one asks first, and the
  // question's preselected answer is no.
  console.key(key::Enter);
  run("RESULT := X_EXECIEF10('O', 'fac')");
  EXPECT_EQ(runtime.variables.find("X_RAN")->text(), "unu");
  EXPECT_TRUE(runtime.variables.find("RESULT")->logical());
  // Down moves to the second command, the first Enter opens its question and the second takes the
  // preselected no. X_RAN is reset in the script first, so a leftover "unu" cannot hide a run.
  console.key(key::Down).key(key::Enter).key(key::Enter);
  run("X_RAN := NIL\r\nRESULT := X_EXECIEF10('O', 'fac')");
  EXPECT_TRUE(runtime.variables.find("X_RAN")->is_nil()) << "declined at the question";

  const std::vector<Row> entries = journal_rows();
  // The declined command has an entry too, also marked ended: the journal is written whether or
  // not the question is answered with yes.
  ASSERT_EQ(entries.size(), 2u);
  const char* codes[] = {"OFAC1", "OFAC2"};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(text_of(entries[i].at("SD01")), "O");
    EXPECT_EQ(text_of(entries[i].at("SD02")), ">") << "the entry was marked ended";
    EXPECT_EQ(text_of(entries[i].at("SD03")), "Executare comanda generala: " + std::string(codes[i]));
  }
  EXPECT_FALSE(runtime.variables.find("X_OPER")) << "the operation code was private to the run";
}

TEST_F(OperationsMenuTest, MissingCommandsAndMissingTables) {
  call("Q_USEALIAS", {Value("comp")});
  run("RESULT := X_READIEF10('O', 'nimic', .T.)");
  // With no command found the list is empty; not even the separator is returned.
  EXPECT_TRUE(runtime.variables.find("RESULT")->items().empty());

  console.key(key::F12).key(key::Esc);
  run("RESULT := X_EXECIEF10('O', 'nimic')");
  EXPECT_TRUE(runtime.variables.find("RESULT")->logical());
  EXPECT_NE(noted.at(24).find("Nu exista operatii definite pentru Societate"), std::string::npos) << noted.at(24);

  console.key(key::F12).key(key::Esc);
  // F10_EXEC is given an item made by hand, because a code absent from the command table could not
  // be picked from a menu. It returns false, whereas the empty list above gave true.
  run("RESULT := F10_EXEC({'OLIPSA', 'Lipsa', {'', '', '', ''}})");
  EXPECT_FALSE(runtime.variables.find("RESULT")->logical());
  EXPECT_NE(noted.at(24).find("OLIPSA - comanda generala inexistenta sau inchisa !"), std::string::npos)
      << noted.at(24);
  EXPECT_TRUE(journal_rows().empty()) << "nothing ran, nothing was journaled";
}

TEST_F(OperationsMenuTest, EachBlockRunsItsOwnCommand) {
  call("Q_USEALIAS", {Value("comp")});
  // Both blocks are built before either is evaluated, so a block that looked up the latest command
  // instead of keeping its own would give the same X_RAN twice. X_RAN is read right after each
  // EVAL, before the next one overwrites it.
  run("b1 := BLD_OPBLOCK(GCMD_LIST('OALT')[1])\r\nb2 := BLD_OPBLOCK(GCMD_LIST('OFAC1')[1])\r\n"
      "RESULT := {EVAL(b1), X_RAN, EVAL(b2), X_RAN}");
  const std::vector<Value>& seen = runtime.variables.find("RESULT")->items();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].logical());
  EXPECT_EQ(seen[1].text(), "alta");
  EXPECT_TRUE(seen[2].logical());
  EXPECT_EQ(seen[3].text(), "unu");
  EXPECT_EQ(journal_rows().size(), 2u);
}

}  // namespace
}  // namespace qkit
