/*
 * Prints whole reports from a small table into a disk list and compares every byte. A test fills
 * R.DBF with make_rows, describes columns and groups as blocks, and hands the job to report, which
 * runs Q_REPORT inside an open job. The blocks read the table's current row, so the table must
 * stay selected while the report runs.
 */
#include "print/report.hpp"

#include <gtest/gtest.h>

#include "print_fixture.hpp"

namespace qkit::testing {
namespace {

/// The field's value, trimmed when it is a text.
xb::Value field_block(const char* name) {
  // The block runs long after this call, so it captures its own copy of the name. The field is
  // looked up at each evaluation, in whatever table is selected then.
  const std::string field = name;
  return xb::make_block([field](xb::Args) {
    const xb::Value value = xb::call_function("FIELDGET", {xb::call_function("FIELDPOS", {xb::Value(field)})});
    return value.is_text() ? xb::call_function("TRIM", {value}) : value;
  });
}

xb::Value text_block(std::function<xb::Value(xb::Args)> f) { return xb::make_block(std::move(f)); }

class ReportTest : public PrintTest {
 protected:
  struct Row {
    const char* group;
    const char* name;
    double amount;
  };
  void make_rows(const std::vector<Row>& rows) {
    const auto field = [](const char* name, const char* type, int width, int decimals) {
      return xb::Value::array({xb::Value(name), xb::Value(type), xb::Value(width), xb::Value(decimals)});
    };
    call("DBCREATE",
         {xb::Value(folder.file("R.DBF")),
          xb::Value::array({field("GRP", "C", 2, 0), field("NAME", "C", 40, 0), field("AMOUNT", "N", 8, 2)})});
    call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(folder.file("R.DBF"))});
    for (const Row& row : rows) {
      call("DBAPPEND");
      call("FIELDPUT", {xb::Value(1), xb::Value(row.group)});
      call("FIELDPUT", {xb::Value(2), xb::Value(row.name)});
      // Width 8 with 2 decimals matches the AMOUNT field created above.
      call("FIELDPUT", {xb::Value(3), xb::Value::number(row.amount, 8, 2)});
    }
    // Appending leaves the last row current; the report has to start from the first.
    call("DBGOTOP");
  }

  /// Prints the report into a disk list and gives its bytes.
  std::string report(PrintJob job, xb::Value summary = {}) {
    // With the start sequence and fonts emptied, bold is the only markup left to show in the
    // expected text.
    job.init_sequence() = std::string();
    job.fonts() = texts({"", "", "", "", ""}).array_ptr();
    job.fonts().get()->items[0] = xb::Value(1);
    print(job, [&] { call("Q_REPORT", {job.value(), summary}); });
    return folder.read(job.code().get() + ".LST");
  }
};

TEST_F(ReportTest, AGroupedReportOfSeveralPagesWithTotalsAndWrappedColumns) {
  make_rows(
      {{"A", "Mere", 1.005}, {"A", "Pere de toamna tarzie si mere", 2.5}, {"B", "Prune", 10}, {"B", "Gutui", 4.25}});
  // The headings set the widths, 19 and 8, blanks included. The name column breaks at blanks:
  // "Pere de toamna tarzie" would need 21 characters, so "tarzie si mere" moves to a second line.
  const xb::Value columns = xb::Value::array(
      {call("Q_NEWPCOLUMN", {xb::Value("Nume               "), field_block("NAME"), xb::Value(), xb::Value(" ")}),
       call("Q_NEWPCOLUMN", {xb::Value("    Suma"), field_block("AMOUNT"), xb::Value("99999.99")})});
  // The title block receives the group's value as its second argument, A or B here. The totals
  // array has one entry per column: nil for no total, 0 as the start of a sum.
  const xb::Value group =
      call("Q_NEWGROUP", {text_block([](xb::Args a) { return xb::Value("Grupa " + a[1].deref().text()); }),
                          text_block([](xb::Args) { return xb::Value("Total"); }), field_block("GRP"), xb::Value(),
                          xb::Value::array({xb::Value(), xb::Value(0)}), xb::Value(0)});
  // A constant group value never changes between rows, so this group closes once, after the last
  // row, and gives the grand total.
  const xb::Value everything =
      call("Q_NEWGROUP", {xb::Value(), text_block([](xb::Args) { return xb::Value("General"); }),
                          text_block([](xb::Args) { return xb::Value(1); }), xb::Value(),
                          xb::Value::array({xb::Value(), xb::Value(0)}), xb::Value(0)});
  // Groups go from the outermost to the innermost.
  PrintJob job = new_job("D", "REP", columns, xb::Value::array({everything, group}));
  job.page_title() = xb::Value("Stoc");
  job.titles() = text_block([](xb::Args) { return xb::Value("Raport"); });
  // Page 1 stops after 8 of its 10 lines. The title Raport appears on page 1 only, while the
  // column headings are repeated. The totals are 1.01 + 2.50 = 3.51 and 10.00 + 4.25 = 14.25,
  // together 17.76. As a double, 1.005 lies slightly below its decimal value, so 1.01 depends on
  // decimal rounding.
  EXPECT_EQ(report(job),
            "  Stoc REP 15/03/2024 Pag.  1\r\n"
            "  <B>          Raport           </B>\r\n"
            "  <B>Nume                   Suma</B>\r\n"
            "  Grupa A\r\n"
            "  Mere                   1.01\r\n"
            "  Pere de toamna         2.50\r\n"
            "  tarzie si mere     \r\n"
            "  Total                  3.51\r\n"
            "\f\rStoc REP 15/03/2024 Pag.  2\r\n"
            "<B>Nume                   Suma</B>\r\n"
            "Grupa B\r\n"
            "Prune                 10.00\r\n"
            "Gutui                  4.25\r\n"
            "Total                 14.25\r\n"
            "<B>General</B>            <B>   17.76</B>")
      << "1.005 is summed as 1.01; group B's title does not fit and begins page 2 at the even margin";
}

TEST_F(ReportTest, SummariesSameValueTotalsAndAFooterTooLongForItsTotal) {
  make_rows({{"A", "", 1}, {"A", "X", 2}, {"A", "", 3}, {"A", "X", 4}, {"B", "X", 5}, {"B", "Y", 6}});
  const xb::Value columns =
      xb::Value::array({call("Q_NEWPCOLUMN", {xb::Value("Grp "), field_block("GRP")}),
                        call("Q_NEWPCOLUMN", {xb::Value("Nume"), field_block("NAME")}),
                        call("Q_NEWPCOLUMN", {xb::Value("Suma"), field_block("AMOUNT"), xb::Value("9999")})});
  // The block captures the pointer and not the characters, so it takes texts that outlive the
  // report, as string literals do.
  const auto footer = [](const char* text) { return text_block([text](xb::Args) { return xb::Value(text); }); };
  // "U" prints a column's value in the total line when the group's non-blank values agree: group A
  // has X twice among blanks and shows X, group B has X and Y and shows nothing.
  const xb::Value group =
      call("Q_NEWGROUP", {xb::Value(), footer("Gr"), field_block("GRP"), xb::Value(),
                          xb::Value::array({xb::Value(), xb::Value("U"), xb::Value(0)}), xb::Value(0)});
  const xb::Value everything =
      call("Q_NEWGROUP", {xb::Value(), xb::Value::array({footer("Total general lung")}),
                          text_block([](xb::Args) { return xb::Value(1); }), xb::Value(),
                          xb::Value::array({xb::Value(), xb::Value(), xb::Value(0)}), xb::Value(0)});
  PrintJob job = new_job("D", "SUM", columns, xb::Value::array({everything, group}));
  // Long enough to keep the whole summary on one page.
  job.page_length() = 60;
  job.summary() = xb::Value(true);
  // Three columns of 4 make the report 12 wide, which cuts the header after "15/". The 18
  // characters of the last footer run past the 8 columns in front of the sum, so the 21 is not
  // printed.
  EXPECT_EQ(report(job, xb::Value(true)),
            "  TitluSUM 15/\r\n"
            "  <B>Grp NumeSuma</B>\r\n"
            "  Gr  X     10\r\n"
            "  Gr        11\r\n"
            "  <B>Total general lung</B>")
      << "a header cut to the report's width; no record lines; \"U\" keeps X over blanks and drops X, Y; "
         "the long footer leaves no room for its sum";
}

}  // namespace
}  // namespace qkit::testing
