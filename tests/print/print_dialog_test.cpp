#include <gtest/gtest.h>

#include "print/print_dialog.hpp"
#include "print/sample_company_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

std::string trimmed(const std::string& s) { return std::string(xb::trim(s)); }

class PrintDialogTest : public SampleCompanyTest {
 protected:
  PrintDialogTest() { open_type_tables(); }

  /// Builds the dialog over the job and gives its window.
  Window dialog_window() {
    const Value made = X_PRINTWINDOW();
    EXPECT_TRUE(made.is_array());
    return Window(made.array_ptr());
  }
  /// The dialog opened and read once, as a listing runs it; the READ's result.
  Value read_dialog() {
    const Window w = dialog_window();
    Q_BEGWINDOW(w, std::nullopt);
    const Value read = Q_READ(w);
    Q_ENDWINDOW(w, std::nullopt);
    return read;
  }
  static std::string element(const Value& slot, std::size_t n) {
    return slot.is_array() && slot.items().size() >= n && slot.items()[n - 1].is_text() ? slot.items()[n - 1].text()
                                                                                        : std::string();
  }
};

TEST_F(PrintDialogTest, TheTypesArePairedByTheirUsageGroup) {
  struct Case {
    std::string printer, paper;
    int width, page_length, lpi;
    std::string chosen_printer, chosen_paper;
    int chosen_lpi;
  };
  const Case cases[] = {
      // Given alone, a type takes the first partner whose USED holds its group.
      {"LASER", "", 60, 0, 6, "LASER", "A4", 6},
      {"", "A4L", 60, 0, 6, "LASER", "A4L", 6},
      // Neither: the first group whose pair takes the page; 130 columns fit 80 at 20 cpi.
      {"", "", 120, 0, 6, "EPSON", "C80", 6},
      {"", "", 155, 0, 6, "", "", 6},
      // 80 lines fit the 72 of the continuous paper only at 8 lines an inch.
      {"", "", 60, 80, 8, "EPSON", "C80", 8},
      {"", "", 60, 80, 6, "", "", 6},
      // The text printer has no 8 lpi: its paper is measured at 6.
      {"TEXT", "C80", 60, 0, 8, "TEXT", "C80", 6},
      {"HP", "", 60, 0, 6, "", "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer + "/" + c.paper + " " + std::to_string(c.width) + "x" + std::to_string(c.page_length));
    const PrintJob job = new_job("P", "PROBA", c.width, c.page_length);
    job.printer_type() = c.printer;
    job.paper_type() = c.paper;
    job.line_density().get()->items[0] = Value(c.lpi);
    dialog_window();
    EXPECT_EQ(trimmed(job.printer_type()), c.chosen_printer);
    EXPECT_EQ(trimmed(job.paper_type()), c.chosen_paper);
    EXPECT_EQ(job.line_density().get()->items[0].num(), c.chosen_lpi);
  }
}

TEST_F(PrintDialogTest, ThePageEndsAsTheSheetAllows) {
  struct Case {
    std::string printer, paper;
    int page_length;
    int fitted_length;
    Value eject;
  };
  const Value sheet_of_three = Value::array({Value(false), Value(false), Value(true)});
  const Case cases[] = {
      {"EPSON", "C80", 24, 24, sheet_of_three},  // three pages on a sheet of 72 lines
      {"EPSON", "C80", 40, 40, Value(true)},    {"EPSON", "C80", 0, 72, Value(true)},
      {"TEXT", "ROLA", 66, 66, Value(false)},  // endless paper: line feeds
      {"TEXT", "ROLA", 0, 9999, Value(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper + " " + std::to_string(c.page_length));
    const PrintJob job = new_job("D", "PROBA", 60, c.page_length);
    job.printer_type() = c.printer;
    job.paper_type() = c.paper;
    dialog_window();
    ASSERT_TRUE(X_VALPRINT());
    EXPECT_EQ(job.page_length().get(), c.fitted_length);
    EXPECT_EQ(call("VALTYPE", {job.eject_mode().raw()}).text(), call("VALTYPE", {c.eject}).text());
    if (c.eject.is_array()) {
      ASSERT_EQ(job.eject_mode().raw().items().size(), 3u);
      EXPECT_TRUE(job.eject_mode().raw().items()[2].logical());
      EXPECT_FALSE(job.eject_mode().raw().items()[0].logical());
    } else if (c.eject.is_logical()) {
      EXPECT_EQ(job.eject_mode().raw().logical(), c.eject.logical());
    } else {
      EXPECT_EQ(job.eject_mode().raw().num(), c.eject.num());
    }
  }
}

TEST_F(PrintDialogTest, TheLoosestDensityThatTakesTheLineIsChosenAndTheMarginsTakeTheRest) {
  struct Case {
    std::string printer, paper;
    int width, margin_odd, margin_even;
    int cpi;
    std::string cpi_sequence;
    int odd_left, odd_right, even_left, even_right;
  };
  const Case cases[] = {
      // 70 columns on 80: ten to spread, the right margin gets its first column, the left
      // one grows and gives columns back until it is no more than 14.
      {"EPSON", "C80", 60, 10, 10, 10, "\x12\x1bP", 14, 6, 14, 6},
      // 100 columns: only 17 cpi (133) takes them; no margins at all first get one each.
      {"EPSON", "C80", 100, 0, 0, 17, "\x1bP\x0f", 22, 11, 22, 11},
      // Both sides of the sheet: the even page mirrors the odd one.
      {"LASER", "A4FV", 60, 10, 10, 10, "\x1b(s10H", 14, 6, 6, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper + " " + std::to_string(c.width));
    const PrintJob job = new_job("D", "PROBA", c.width, 0, c.margin_odd, c.margin_even);
    job.printer_type() = c.printer;
    job.paper_type() = c.paper;
    dialog_window();
    ASSERT_TRUE(X_VALPRINT());
    EXPECT_EQ(job.char_density().get()->items[0].num(), c.cpi);
    EXPECT_EQ(element(job.char_density().raw(), 2), c.cpi_sequence);
    EXPECT_EQ(job.margin_odd().get(), c.odd_left);
    EXPECT_EQ(job.right_margin_odd().get(), c.odd_right);
    EXPECT_EQ(job.margin_even().get(), c.even_left);
    EXPECT_EQ(job.right_margin_even().get(), c.even_right);
  }
}

TEST_F(PrintDialogTest, TheConfirmedFormLoadsThePrinterTypesSequences) {
  const PrintJob job = new_job("D", "proba", 60);
  job.printer_type() = "EPSON";
  job.paper_type() = "C80";
  job.fonts().get()->items[0] = Value(2);
  dialog_window();
  ASSERT_TRUE(X_VALPRINT());
  EXPECT_EQ(job.init_sequence().get(), "\x1b@");
  EXPECT_EQ(element(job.fonts().raw(), 3), "\x1bx1\x1bk0") << "font 2";
  EXPECT_EQ(element(job.line_density().raw(), 2),
            "\x1b"
            "2");
  EXPECT_EQ(element(job.bold().raw(), 2),
            "\x1b"
            "E");
  EXPECT_EQ(element(job.bold().raw(), 3),
            "\x1b"
            "F");
  EXPECT_EQ(element(job.underline().raw(), 2), "\x1b-1");
  EXPECT_EQ(job.conversion().get(), "");
  EXPECT_EQ(job.destination().get(), "D");
  EXPECT_EQ(job.code().get(), "PROBA   ");
}

TEST_F(PrintDialogTest, AScreenListHasNoSequencesAndNoMargins) {
  const PrintJob job = new_job("P", "PROBA", 60);
  job.printer_type() = "EPSON";
  job.paper_type() = "C80";
  dialog_window();
  ASSERT_TRUE(X_VALDEST({"ECRAN     "}));
  ASSERT_TRUE(X_VALPRINT());
  EXPECT_EQ(job.destination().get(), "D");
  EXPECT_EQ(job.code().get(), "ECRAN   ");
  EXPECT_EQ(job.init_sequence().get(), "");
  EXPECT_EQ(element(job.char_density().raw(), 2), "");
  EXPECT_EQ(element(job.bold().raw(), 2), "");
  EXPECT_EQ(job.margin_odd().get() + job.margin_even().get() + job.right_margin_odd().get(), 0);
  EXPECT_FALSE(job.eject_mode().raw().logical());
  EXPECT_EQ(trimmed(job.printer_type()), "");
}

TEST_F(PrintDialogTest, APageLongerOrWiderThanThePaperIsRefused) {
  {
    const PrintJob job = new_job("D", "PROBA", 60, 80);
    job.printer_type() = "EPSON";
    job.paper_type() = "C80";
    dialog_window();
    EXPECT_FALSE(X_VALPRINT());
    EXPECT_EQ(trimmed(bottom_row()), "Lg.pagina:  80 > lg.hartie:  72");
    EXPECT_EQ(job.page_length().get(), 80) << "the object keeps its page";
  }
  {
    const PrintJob job = new_job("D", "PROBA", 100);
    job.printer_type() = "TEXT";
    job.paper_type() = "A4";
    dialog_window();
    EXPECT_FALSE(X_VALPRINT());
    EXPECT_EQ(trimmed(bottom_row()), "Lat.pagina:110 > lat.hartie:80");
    EXPECT_EQ(job.char_density().get()->items[0].num(), 99);
  }
}

TEST_F(PrintDialogTest, HexadecimalSequencesAndNames) {
  EXPECT_EQ(X_CVSECV({"1B,44,4F,53,"}),
            "\x1b"
            "DOS");
  EXPECT_EQ(X_CVSECV({"1b,45"}),
            "\x1b"
            "E")
      << "small digits and no last comma";
  EXPECT_EQ(X_CVSECV({"00,"}), "") << "no sequence";
  EXPECT_EQ(X_CVSECV({"00,00,"}), std::string(2, '\0'));
  EXPECT_EQ(X_CVSECV({"1B,ZZ,45,"}),
            "\x1b"
            "E")
      << "a group that is no byte is dropped";
  EXPECT_EQ(X_FIRSTLOWER({"Documente"}), "documente");
  EXPECT_EQ(X_FIRSTLOWER({"TVA incasat"}), "TVA incasat");
  EXPECT_EQ(X_FIRSTLOWER({"a"}), "a");
}

}  // namespace
}  // namespace qkit::testing
