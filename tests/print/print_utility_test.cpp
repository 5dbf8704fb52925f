/*
 * Plays typed keys against the print utility and judges it by its screen, the files it leaves and
 * what reached the printer. The keys are queued on the test terminal before run is called, because
 * run returns only when the utility has ended, normally on a last Esc. The application pick list
 * is called directly and answers through the keyboard.
 */
#include "print/print_utility.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "list_fixture.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "script/gcmd_fixture.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

class PrintUtilityTest : public ListTest {
 protected:
  // Keys come each after the work of the one before.
  PrintUtilityTest() { terminal.after(1); }
  bool run() { return call("Q_PRINT").logical(); }
};

TEST_F(PrintUtilityTest, APackageChosenFromItsPulldownRunsOnce) {
  runtime.variables.declare_public("runs", xb::Value(0));
  make_command_table(folder, {{"PRINTN", "Numara", "runs := runs + 1\r\n"}});
  print_list("UNU", 1);
  // One step right on the bar reaches the packages; the first Enter opens their pulldown and the
  // second picks PRINTN. The script counts its own runs, so a choice carried out twice would show
  // as 2.
  terminal.key(key::Right)
      .after(1)
      .key(key::Enter)
      .after(1)
      .key(key::Enter)
      .after(1)
      .key(key::Esc)
      .after(1)
      .key(key::Esc);
  EXPECT_TRUE(run());
  EXPECT_EQ(runtime.variables.find("runs")->num(), 1);
  // Only Esc is queued for the second run, so the counter has to stay at 1.
  terminal.after(1).key(key::Esc);
  EXPECT_TRUE(run()) << "the utility can run again once it has ended";
  EXPECT_EQ(runtime.variables.find("runs")->num(), 1);
}

TEST_F(PrintUtilityTest, DeletingFromTheBarRemovesTheRowAndItsList) {
  print_list("UNU", 1);
  print_list("DOI", 1);
  // Imprimare directa, Utilitare (the built-in package), Vizualizare, Stergere.
  terminal.keys({key::Right, key::Right, key::Right}).after(1).key(key::Enter).after(1).type("D").key(key::Enter);
  terminal.after(1).key(key::Esc);
  EXPECT_TRUE(run());
  // The two bools add up as integers: 1 means exactly one file is left, whichever row the utility
  // stood on.
  EXPECT_EQ(std::filesystem::exists(list_file("UNU")) + std::filesystem::exists(list_file("DOI")), 1)
      << "one of the two lists is gone";
}

TEST_F(PrintUtilityTest, TheDirectPrintAsksForThePageRange) {
  print_list("PAGINI", 4);
  const std::string stored = folder.read("LST/PAGINI.LST");
  // Enter chooses direct printing and 2 goes in as the first page. Ctrl-Y then empties the last
  // page field of its proposed value before 3 is typed.
  terminal.key(key::Enter).after(1).type("2").key(key::Enter).after(1).key(key::CtrlY).type("3").key(key::Enter);
  terminal.after(1).key(key::Esc);
  EXPECT_TRUE(run());
  const std::string out = printed();
  EXPECT_NE(out.find("Pag.  2"), std::string::npos) << out;
  EXPECT_NE(out.find("Pag.  3"), std::string::npos);
  EXPECT_EQ(out.find("Pag.  1"), std::string::npos);
  EXPECT_EQ(out.find("Pag.  4"), std::string::npos);
}

TEST_F(PrintUtilityTest, TheDirectPrintShowsTheListAndItsDestinationInsideItsWindow) {
  // The screen is kept when F12 arrives, so seen() can still show the dialog after the utility has
  // closed it.
  keep_screen_on(key::F12);
  print_list("PAGINI", 4);
  // The dialog left with Esc says so for a moment before the utility takes the next key.
  terminal.key(key::Enter).after(1).key(key::F12).after(1).key(key::Esc).after(3).key(key::Esc);
  EXPECT_TRUE(run());
  for (const char* part :
       {"Listare lista PAGINI", "Cod lista:      PAGINI", "Nr.pagina:         1-   4", "Destinatia:     IMPRIMANTA"})
    EXPECT_NE(seen().find(part), std::string::npos) << part << "\n" << seen();
}

TEST_F(PrintUtilityTest, TheApplicationsPickListTypesTheChosenCode) {
  const xb::Value opened = xb::Value::array();
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("apl"), opened, xb::Value("RS")}).logical());
  keep_screen_on(key::F12);
  terminal.key(key::F12).after(1).key(key::Enter);
  EXPECT_TRUE(HLP_PRAPL(xb::Value(6), xb::Value(0), xb::Value(20), xb::Value()));
  // The headings between the column rules.
  EXPECT_NE(seen().find("\xb3"
                        "Cod \xb3  Nume DOS     \xb3"),
            std::string::npos)
      << seen();
  // The choice comes back as typed keys, first Ctrl-Y to empty the field and then the code, so the
  // keyboard is read in that order.
  EXPECT_EQ(xb::screen().inkey(0), key::CtrlY);
  EXPECT_EQ(xb::screen().inkey(0), 'M') << "the first application's code";
}

TEST_F(PrintUtilityTest, ALastPagePastTheListIsRefused) {
  print_list("PAGINI", 4);
  // 9 is refused with its message; 2 is taken.
  terminal.key(key::Enter).after(1).key(key::Enter).after(1).key(key::CtrlY).type("9").key(key::Enter);
  // The first page was accepted as proposed, so the 2 taken here prints pages 1 and 2.
  terminal.after(3).key(key::CtrlY).type("2").key(key::Enter).after(1).key(key::Esc);
  EXPECT_TRUE(run());
  const std::string out = printed();
  EXPECT_NE(out.find("Pag.  2"), std::string::npos) << out;
  EXPECT_EQ(out.find("Pag.  3"), std::string::npos);
}

}  // namespace
}  // namespace qkit::testing
