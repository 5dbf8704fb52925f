/*
 * Opens, pages and closes print jobs through the Q_ functions and compares the exact bytes that
 * end up in the disk list or device file. The fixture's print helper runs a body between
 * Q_BEGPRINT and Q_ENDPRINT, while new_job gives the printer sequences as tags such as <I>, <F1>
 * or <B>, so they can be read in the result. Destination D writes the job's code with .LST into
 * the lists folder; destination P follows the PRN template, which must be set before the job
 * opens. The page number picks the margin: 2 columns on odd pages, 0 on even ones.
 */
#include "print/print_job.hpp"

#include <gtest/gtest.h>

#include "print/print_device.hpp"
#include "print/print_output.hpp"
#include "print_fixture.hpp"
#include "runtime/printer/printer.hpp"

namespace qkit::testing {
namespace {

std::string line_ends(int count) {
  std::string ends;
  for (int i = 0; i < count; ++i) ends += "\r\n";
  return ends;
}

using PrintJobTest = PrintTest;

TEST_F(PrintJobTest, ANewPrintObjectHasItsDefaultsAndItsColumnsLaidOut) {
  const xb::Value columns = xb::Value::array(
      {call("Q_NEWPCOLUMN", {xb::Value("Cod  ")}),
       call("Q_NEWPCOLUMN", {texts({"Denumire", "completa   "}), xb::Value::array({xb::Value(), xb::Value()})})});
  // The cut to 8 characters comes before the outer blank is dropped: " cl/ienti:x2" gives "
  // CL/IENT" and then CL_IENT, 7 characters long. The second column starts at 15, the margin of 10
  // plus the first column's 5, while the width of 16 is 5 + 11 without the margin.
  const PrintJob job(call("Q_NEWPRINT", {xb::Value("D"), xb::Value(" cl/ienti:x2"), xb::Value(), xb::Value(),
                                         xb::Value(), xb::Value(), columns, xb::Value(), xb::Value(-3)})
                         .array_ptr());
  EXPECT_EQ(job.code().get(), "CL_IENT") << "upper case, cut to 8 characters, filtered";
  EXPECT_EQ(job.page_length().get(), 0) << "a negative length becomes 0";
  EXPECT_EQ(job.bottom_reserve().get().num(), 1);
  EXPECT_EQ(job.margin_odd().get(), 10);
  EXPECT_EQ(job.time().get(), "  :  ");
  EXPECT_EQ(job.lines_per_record().get(), 2);
  EXPECT_EQ(job.columns().get()[1].width().get(), 5);
  EXPECT_EQ(job.columns().get()[2].width().get(), 11) << "the longest heading line";
  EXPECT_EQ(job.columns().get()[2].print_column().get(), 15) << "from the even pages' margin, no gap";
  EXPECT_EQ(job.width().get(), 16);
  EXPECT_TRUE(job.while_block().get().is_block());
  // Called on its own, the filter keeps the letter case and the dollar sign; the inner blank and
  // the dot become underscores and the outer blanks go.
  EXPECT_EQ(list_code_filter(" a$b c.d "), "a$b_c_d");
}

TEST_F(PrintJobTest, ADiskListHoldsTheStartSequenceTheHeaderAndTheMarkupAsSequences) {
  PrintJob job = new_job("D", "test");
  job.width() = 40;
  print(job, [&] {
    // A nil header asks for the standard header line; the helper's default of false leaves it out.
    new_page(job, xb::Value());
    call("DEVPOS", {xb::Value(call("PROW").num() + 1), call("Q_PGOFFSET", {job.value()})});
    // \x0F switches bold on and off, \x0E does the same for italic, and \x15 with a digit picks a
    // font. There is no font 7, so \x15 goes back to font 1 and the 7 is printed as text. The
    // literals are split because a hex escape would swallow a hex digit that follows it, such as
    // b, 2 or c.
    out("a\x0F"
        "b\x0F\x15"
        "2x\x15"
        "7\x0E"
        "c\x0E\xC8");
  });
  EXPECT_EQ(folder.read("TEST.LST"),
            "<I><F1>  Titlu            TEST 15/03/2024 Pag.  1\r\n"
            "  a<B>b</B><F2>x<F1>7<i>c</i>\xC8")
      << "a disk list ends without a form feed";
  const xb::Value entry = call("Q_DIRECTORY", {xb::Value(folder.file("TEST.LST"))}).items().at(0);
  EXPECT_EQ(job.date().get(), entry.items().at(2).date()) << "the list file's own date";
  EXPECT_EQ(job.page().get(), 0) << "the counters are reset at the end";
}

TEST_F(PrintJobTest, PagesBeforeTheFirstRequestedOneAreThrownAwayAndTheLastEndsTheJob) {
  set_device_template(folder.file("OUT.PRN"));
  PrintJob job = new_job("P", "R", {}, {}, xb::Value::array({xb::Value(false), xb::Value(true)}));
  job.first_page() = 3;
  job.last_page() = 4;
  int pages = 0;
  print(job, [&] {
    for (pages = 1; pages <= 6; ++pages) {
      new_page(job);
      call("DEVPOS", {xb::Value(1), call("Q_PGOFFSET", {job.value()})});
      out("p" + std::to_string(pages));
    }
  });
  EXPECT_EQ(pages, 5) << "the break came when page 5 would begin";
  // The text of page 3 stands in row 1, so 9 line ends complete its 10 lines and the tenth is page
  // 4 moving down to its own row 1. Page 4 is even, hence no blanks before p4.
  EXPECT_EQ(folder.read("OUT.PRN"), "<I><F1>  \r\n  p3" + line_ends(10) + "p4\f\r")
      << "page 3 is filled with line feeds to the page length, page 4 ends with a form feed";
}

TEST_F(PrintJobTest, EjectModes) {
  set_device_template(folder.file("EJ.PRN"));
  struct Case {
    const char* what;
    xb::Value mode;
    std::string tail;
  };
  // The text stands in row 1 when the job closes, so filling a 10-line page takes 9 line ends,
  // while the number 3 gives 3 wherever the text ended.
  const std::vector<Case> cases = {
      {"form feed", xb::Value(), "\f\r"},
      {"line feeds", xb::Value(3), line_ends(3)},
      {"to the page length", xb::Value(false), line_ends(9)},
      {"a sheet's last page closing the job", xb::Value::array({xb::Value(true), xb::Value(false)}), "\f\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintJob job = new_job("P", "E", {}, {}, c.mode);
    // Empty sequences leave only margins, moves and the eject in the file. Slot 0 of the fonts
    // still has to hold the number of the current font.
    job.init_sequence() = std::string();
    job.fonts() = texts({"", "", "", "", ""}).array_ptr();
    job.fonts().get()->items[0] = xb::Value(1);
    print(job, [&] {
      new_page(job);
      // Page 1 has nothing but its margin, so going on to page 2 costs a lone carriage return,
      // with no feed in any of the four modes.
      new_page(job);
      call("DEVPOS", {xb::Value(1), xb::Value(0)});
      out("x");
    });
    EXPECT_EQ(folder.read("EJ.PRN"), "  \r\r\nx" + c.tail) << "page 1 begins at its margin";
  }
}

TEST_F(PrintJobTest, ASpoolListIsWrittenUnderItsWritingNameAndRenamedAtTheEnd) {
  set_device_template(folder.file("Lccc.LST"));
  // The three c take the last three characters of CLIENTI, which makes the name LNTI. The older
  // list is there to show that the closing rename replaces it.
  folder.write("LNTI.LST", "an older list");
  PrintJob job = new_job("P", "clienti");
  print(job, [&] {
    EXPECT_EQ(xb::printer().file(), folder.file("LNTI.~~~"));
    out("text");
  });
  EXPECT_EQ(folder.read("LNTI.LST"), "<I><F1>text\f\r");
  EXPECT_EQ(folder.read("LNTI.~~~"), "<missing>");
  EXPECT_FALSE(call("Q_PDEVICE", {xb::Value("-")}).is_text()) << "the device name is forgotten";
}

TEST_F(PrintJobTest, AJobWithoutDestinationOrWithAMissingSpoolFolderDoesNotOpen) {
  EXPECT_FALSE(call("Q_BEGPRINT", {new_job("", "X").value()}).logical());
  set_device_template(folder.file("lipsa/OUT.PRN"));
  EXPECT_FALSE(call("Q_BEGPRINT", {new_job("P", "X").value()}).logical());
  EXPECT_EQ(call("Q_PRNSTATUS").num(), 0);
  // A refused job leaves nothing behind: the printer status is 0 and no job counts as open.
  EXPECT_FALSE(open_job().has_value());
}

TEST_F(PrintJobTest, DeviceTemplates) {
  PrintJob job = new_job("P", "clienti");
  // Moves the test clock from midnight to 13:05:09, the time behind the t placeholders.
  clock->advance(13 * 3600 + 5 * 60 + 9);
  const std::string sep(1, xb::os::path_separator);
  struct Case {
    std::string device_template;
    std::string code;
    std::string expected;
  };
  // A run of one placeholder letter takes as many characters from the end of its value: ccc of
  // CLIENTI is NTI, tttt of 130509 is 0509. Runs are filled separately, so cc-c of XYZ is YZ-Z,
  // and a short value is not padded, so Lccc with AB is LAB.
  const std::vector<Case> cases = {
      {sep + "sp" + sep + "Lccc.LST", "CLIENTI", sep + "sp" + sep + "LNTI.LST"},
      {sep + "sp" + sep + "Lccc.LST", "AB", sep + "sp" + sep + "LAB.LST"},
      {sep + "sp" + sep + "cc-c.LST", "XYZ", sep + "sp" + sep + "YZ-Z.LST"},
      {"Ptttttt_aaaa-ll-zz.x", "", "P130509_2024-03-15.t"},
      {"Ptttt.aa", "", "P0509.24"},
      {sep + "sp" + sep + "PLAIN.PRN", "X", sep + "sp" + sep + "PLAIN.PRN"},
      {"LPT1", "X", "LPT1"},
  };
  runtime.variables.declare_public("Q_APPLCODE", xb::Value("t"));
  for (const Case& c : cases) {
    job.code() = c.code;
    EXPECT_EQ(expand_device_template(c.device_template, job), c.expected) << c.device_template;
  }
  EXPECT_EQ(expand_device_template("|LPR -T ccccc", PrintJob(new_job("P", "a'b").value().array_ptr())),
            "|LPR -T 'A'\\''B'")
      << "a command gets its values quoted for the shell";
}

TEST_F(PrintJobTest, TheDeviceNameIsCachedAndGivenUnderItsWritingAndFinalNames) {
  EXPECT_TRUE(call("Q_PDEVICE", {xb::Value("-")}).is_nil()) << "nothing cached";
  EXPECT_EQ(call("Q_PDEVICE").text(), "PRN") << "no prn descriptor";
  // The call above cached PRN; unless it is dropped here, the new descriptor would not be looked
  // up.
  call("Q_PDEVICE", {xb::Value("-")});
  set_device_template("OUT.LST");
  EXPECT_EQ(call("Q_PDEVICE").text(), "OUT.~~~");
  EXPECT_EQ(call("Q_PDEVICE", {xb::Value(), xb::Value(">")}).text(), "OUT.LST");
  EXPECT_EQ(call("Q_PDEVICE", {xb::Value("OTHER.PRN")}).text(), "OUT.~~~") << "the previous name";
  EXPECT_EQ(call("Q_PDEVICE").text(), "OTHER.PRN");
}

TEST_F(PrintJobTest, PageChecksMarginsAndTheStartSequence) {
  PrintJob job = new_job("D", "PG");
  job.page_length() = 66;
  job.line_density() = texts({"", "<6>"}).array_ptr();
  EXPECT_EQ(call("Q_PRINISEQ", {job.value()}).text(), "<I><F1><6>");
  EXPECT_EQ(call("Q_PGOFFSET", {job.value()}).num(), 0) << "page 0 counts as even";
  job.page() = 1;
  EXPECT_EQ(call("Q_PGOFFSET", {job.value()}).num(), 2);
  // Back to 0, so that the first new page of the job is page 1 and the one forced below is page 2.
  job.page() = 0;
  print(job, [&] {
    new_page(job);
    call("SETPRC", {xb::Value(61), xb::Value(0)});
    EXPECT_FALSE(call("Q_NEWPG", {job.value(), xb::Value(3), xb::Value(), xb::Value(false)}).logical());
    // On 66 lines the limit lies between these two rows: 3 lines asked for at row 61 still fit and
    // give false, at row 62 they begin page 2 and give true.
    call("SETPRC", {xb::Value(62), xb::Value(0)});
    EXPECT_TRUE(call("Q_NEWPG", {job.value(), xb::Value(3), xb::Value(), xb::Value(false)}).logical());
    EXPECT_EQ(job.page().get(), 2);
  });
}

}  // namespace
}  // namespace qkit::testing
