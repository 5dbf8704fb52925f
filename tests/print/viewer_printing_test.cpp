// Printing from the text viewer and the file editor, through a stand-in for the listing of
// the current window that opens the job on a printer file and runs the viewer's body in it.
#include <gtest/gtest.h>

#include "base/database_context.hpp"
#include "base/descriptors.hpp"
#include "print/print_object.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/ui_fixture.hpp"
#include "viewers/file_edit.hpp"
#include "viewers/view_file.hpp"

namespace qkit::testing {
namespace {

using xb::Value;
namespace key = xb::key;

/// The jobs handed to the listing.
struct Listed {
  std::vector<PrintJob> jobs;
};

class ViewerPrintingTest : public UiTest {
 protected:
  ViewerPrintingTest() {
    load_palettes();
    database_context().company = Value::array({Value::array({Value("SH_NAME"), Value("Client SA")})});
    DescriptorTable descriptors;
    DescriptorEntry printer;
    printer.folder = printer.file_name = folder.file("OUT.PRN");
    set_descriptor_number("PRN", descriptors.add(printer));
    runtime.functions.add_native("X_LIST", [](xb::Args args) {
      PrintJob job(args[0].deref().array_ptr());
      xb::rt().state<Listed>().jobs.push_back(job);
      job.destination() = std::string("P");
      if (call("Q_BEGPRINT", {job.value()}).logical()) {
        xb::eval_block(args[2].deref(), {job.value()});
        call("Q_ENDPRINT", {job.value()});
      }
      return Value(true);
    });
  }

  /// The catalogue entries and files of the tables that printing needs.
  void offer_printing() {
    for (const char* alias : {"prts", "paps", "lst"}) {
      const std::string name = std::string(alias) + "T";
      call("Q_NEWALIAS", {Value(alias), Value(folder.path().string() + "/"), Value(name), Value(alias)});
      folder.write(name + ".DBF", "");
    }
  }

  const std::vector<PrintJob>& jobs = runtime.state<Listed>().jobs;
};

TEST_F(ViewerPrintingTest, AltLPrintsTheViewedFileFromItsFirstLineWithTheViewersPage) {
  offer_printing();
  folder.write("JURNAL.TXT", "prima\r\ndoua\r\na treia\r\n");
  // Keys typed while printing are dropped: the viewer's Enter comes later.
  console.keys({key::Down, key::AltL}).after(5).key(key::Enter);
  EXPECT_TRUE(Q_VIEWFILE({folder.file("JURNAL.TXT")}, Value("Jurnal"), 50, 60, {"P"}));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].page_length().get(), 62);
  EXPECT_EQ(jobs[0].width().get(), 50);
  EXPECT_EQ(jobs[0].margin_odd().get(), 10);
  EXPECT_EQ(jobs[0].name().get(), "Jurnal");
  const std::string out = folder.read("OUT.PRN");
  EXPECT_EQ(out.substr(0, 19), std::string(10, ' ') + "Client SA");
  EXPECT_NE(out.find("LISTA_ "), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n" + std::string(10, ' ') + "prima\r\n" + std::string(10, ' ') + "doua\r\n"),
            std::string::npos)
      << out;
}

TEST_F(ViewerPrintingTest, TheOperationsMenuOffersPrintingOnlyWhenTheDatabaseCanPrint) {
  folder.write("JURNAL.TXT", "text\r\n");
  console.keys({key::AltL, key::F10, key::Esc});
  Q_VIEWFILE({folder.file("JURNAL.TXT")}, Value("Jurnal"), 50, 60, {"P"});
  EXPECT_TRUE(jobs.empty()) << "no prts, paps or lst: no printing";
  EXPECT_EQ(console.tones().size(), 2u) << "both keys refused";

  offer_printing();
  console.keys({key::F10, key::Enter}).after(5).key(key::Esc);
  Q_VIEWFILE({folder.file("JURNAL.TXT")}, Value("Jurnal"), 50, 60, {"P"});
  EXPECT_EQ(jobs.size(), 1u) << "F10, then its only item";
}

TEST_F(ViewerPrintingTest, TheEditorPrintsTheTextAsLoadedAtItsLineLength) {
  folder.write("NOTA.TXT", "unu doi trei\r\n");
  console.type("xyz").key(key::AltL).after(5).key(key::Esc);
  Q_EDITFILE({folder.file("NOTA.TXT")}, Value("Nota"), Value(8), Value(20), {"L"});
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].width().get(), 8);
  const std::string out = folder.read("OUT.PRN");
  EXPECT_NE(out.find(std::string(10, ' ') + "unu doi\r\n" + std::string(10, ' ') + "trei"), std::string::npos) << out;
  EXPECT_EQ(out.find("xyz"), std::string::npos);
}

}  // namespace
}  // namespace qkit::testing
