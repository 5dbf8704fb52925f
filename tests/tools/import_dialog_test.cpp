#include "tools/import_dialog.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "script/script_interpreter.hpp"
#include "script/script_state.hpp"
#include "ui/keys.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

using xb::Value;

/// The screen as F12 saw it.
struct NotedScreen {
  std::vector<std::string> rows;
};

class ImportDialogTest : public testing::UiTest {
 protected:
  ImportDialogTest() {
    load_palettes();
    // The keys typed ahead are the dialogs', not a request to break the script off.
    script_state().escape_enabled = false;
    std::ofstream(folder.file("FACTURI.TXT"), std::ios::binary) << "linia 1\r\nlinia 2\r\n";
    for (const char* name : {"RESULT", "TEXT", "NAME"}) runtime.variables.declare_public(name);
    // F12 notes the screen while the dialog is open.
    runtime.functions.add_native("NOTE_SCREEN", [](xb::Args) {
      std::vector<std::string>& rows = xb::rt().state<NotedScreen>().rows;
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
  Value value(const char* name) { return *runtime.variables.find(name); }

  const std::vector<std::string>& noted = runtime.state<NotedScreen>().rows;
};

TEST_F(ImportDialogTest, OnlyAnExistingFileIsAcceptedAndItsTextComesBack) {
  const std::string file = folder.file("FACTURI.TXT");
  // A name that does not exist keeps the dialog open; the field is cleared by the first
  // character typed.
  console.key(key::F12).type(file + "X").key(key::Enter).key(key::CtrlY).type(file).key(key::Enter);
  run("RESULT := X_READIMPFILE(@TEXT, 'FACTURI ', 'implicit.txt')");
  EXPECT_TRUE(value("RESULT").logical());
  EXPECT_EQ(value("TEXT").text(), "linia 1\r\nlinia 2\r\n");
  // The frame from row 9, the title under it, the field on the first row under the title.
  const int title_row = 10, field_row = 13;
  EXPECT_NE(noted.at(title_row).find("IMPORT FACTURI DIN FISIER EXTERN"), std::string::npos) << noted.at(title_row);
  EXPECT_NE(noted.at(field_row).find("Cale si nume fisier: implicit.txt"), std::string::npos) << noted.at(field_row);

  // The name typed last is offered again; with the name-only flag the name comes back.
  console.key(key::F12).key(key::Enter);
  run("RESULT := X_READEXTFILE(@NAME, NIL, NIL, .T.)");
  EXPECT_TRUE(value("RESULT").logical());
  EXPECT_EQ(value("NAME").text(), file);
  EXPECT_NE(noted.at(title_row).find("   IMPORT DIN FISIER EXTERN"), std::string::npos) << noted.at(title_row);
}

TEST_F(ImportDialogTest, EscGivesFalseAndLeavesTheTargetAlone) {
  console.key(key::Esc);
  run("TEXT := 'neatins'\r\nRESULT := X_READIMPFILE(@TEXT)");
  EXPECT_FALSE(value("RESULT").logical());
  EXPECT_EQ(value("TEXT").text(), "neatins");
}

TEST_F(ImportDialogTest, ThePathHelpTypesTheChosenFileIntoTheField) {
  // F1 on the field opens the file picker in the folder of the file named; Enter on a file
  // chooses it.
  const std::string file = folder.file("FACTURI.TXT");
  // The picker lists "..", COL.DBF and FACTURI.TXT.
  console.type(folder.file("COL.DBF")).key(key::F1).after(1).keys({key::Down, key::Down, key::Enter});
  console.after(1).key(key::Enter);
  run("RESULT := X_READEXTFILE(@NAME, 'ALEGERE', NIL, .T.)");
  EXPECT_TRUE(value("RESULT").logical());
  EXPECT_EQ(value("NAME").text(), file);
}

}  // namespace
}  // namespace qkit
