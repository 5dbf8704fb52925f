#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "browse/file_window.hpp"
#include "print/print_dialog.hpp"
#include "print/print_engine.hpp"
#include "print/sample_company_fixture.hpp"
#include "print/window_listing.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

/// The scratch work area the listed table stands in.
constexpr int kGoodsArea = 250;

struct Goods {
  std::string code;
  std::string name;
};

class WindowListingTest : public SampleCompanyTest {
 protected:
  /// GOODS (CODE C6, NAME C20) with the rows, open in its own work area, selected.
  xb::DbfArea& open_goods(const std::vector<Goods>& rows) {
    const auto field = [](const char* name, int width) {
      return Value::array({Value(name), Value("C"), Value(width), Value(0)});
    };
    call("DBCREATE", {Value(file("GOODS.DBF")), Value::array({field("CODE", 6), field("NAME", 20)})});
    runtime.tables().select(kGoodsArea);
    call("DBUSEAREA", {Value(false), Value(), Value(file("GOODS.DBF")), Value("goods"), Value(true), Value(false)});
    auto* table = dynamic_cast<xb::DbfArea*>(runtime.tables().current());
    for (const Goods& row : rows) {
      table->append(false);
      table->put_field(1, Value(row.code));
      table->put_field(2, Value(row.name));
    }
    table->commit(false);
    table->go_top();
    return *table;
  }

  /// GOODS with `count` rows coded 000001, 000002, ... and named N000001, ...
  xb::DbfArea& open_numbered_goods(int count) {
    std::vector<Goods> rows;
    for (int n = 1; n <= count; ++n) {
      const std::string code = std::string(6 - std::to_string(n).size(), '0') + std::to_string(n);
      rows.push_back({code, "N" + code});
    }
    return open_goods(rows);
  }

  static Value field_block(int position) {
    return xb::make_block([position](xb::Args) { return xb::rt().tables().current()->get_field(position); });
  }

  /// A file window over the goods whose name column keeps the names that begin with `name`.
  static Window goods_window(const std::string& name) {
    const Value begins = xb::make_block([](xb::Args args) {
      const Value v = args[0].deref();
      return Value(v.is_text() && v.text().starts_with(args[1].deref().text()));
    });
    const Value columns = Value::array(
        {Value(Q_NEWFCOLUMN(Value("Cod   "), field_block(1), Value(), Value(), begins, Value(""), Value(), Value())),
         Value(Q_NEWFCOLUMN(Value("Denumire            "), field_block(2), Value(), Value(), begins, Value(name),
                            Value(), Value()))});
    Window w(Q_NEWFILEWINDOW(std::string(), Value(2), Value(2), Value(20), Value(), Value(), Value(), columns,
                             Value::array({Value(kGoodsArea), Value(1), Value(1), Value(0)})));
    FileWindow(w).state().filter_row() = true;
    return w;
  }

  /// A report job of the two goods columns; its code and name are the listing's defaults.
  static Value goods_report(const std::string& destination, int page_length = 0) {
    const Value columns = Value::array({call("Q_NEWPCOLUMN", {Value("Cod   "), field_block(1)}),
                                        call("Q_NEWPCOLUMN", {Value("Denumire            "), field_block(2)})});
    return call("Q_NEWPRINT", {Value(destination), Value(), Value(), Value(), Value(), Value(), columns, Value(),
                               Value(page_length)});
  }
};

TEST_F(WindowListingTest, AWindowIsListedWithinItsFiltersAndTheTablesOwnOneInParentheses) {
  xb::DbfArea& goods = open_goods({{"A1", "Mere"}, {"B1", "Pere"}, {"B2", "Mure"}, {"C1", "Mango"}});
  const std::string own_filter = "CODE = 'A' .OR. CODE = 'B'";
  goods.set_filter(xb::compile_block(own_filter), own_filter);
  goods.go_to(4);
  const Window w = goods_window("M");
  const Value job = goods_report("D");
  console.key(key::Enter);  // the destination DISC, as the job has it
  ASSERT_TRUE(X_LIST(job, Value(), Value(), w.value()));

  const std::string list = read_file(file("GOODS_S.LST"));
  EXPECT_NE(list.find("A1    Mere"), std::string::npos) << list;
  EXPECT_NE(list.find("B2    Mure"), std::string::npos);
  EXPECT_EQ(list.find("B1"), std::string::npos) << "an .OR. of the table's filter lets no other record in";
  EXPECT_EQ(list.find("C1"), std::string::npos);
  EXPECT_NE(list.find("AGROCOM PRODUCT SRL"), std::string::npos) << "the company heads the page";
  EXPECT_NE(list.find("Selectie: Denumire=M"), std::string::npos);
  EXPECT_TRUE(PrintJob(job.array_ptr()).name().get().starts_with("Sel. "));

  EXPECT_EQ(goods.filter_text(), own_filter) << "the table is given back as it was";
  EXPECT_EQ(goods.record_number(), 4u);
  EXPECT_EQ(runtime.tables().selected(), kGoodsArea);
}

TEST_F(WindowListingTest, ThePageRangeTypedInTheDialogPrintsOnlyThosePagesCentredOnTheSheet) {
  open_numbered_goods(40);
  const std::string device = (folder.path() / "LISTARE.TXT").string();
  print_to_file(device);
  const Value job = goods_report("P", 10);
  // The destination typed again enables the page range; the last page, then the first.
  console.type("IMPRIMANTA").key(key::Up).type("3").key(key::Up).type("2");
  console.key(key::Enter).key(key::Enter).key(key::Enter);
  ASSERT_TRUE(X_LIST(job, Value(), Value(), Value()));

  const std::string list = read_file(device);
  // Epson on continuous paper: reset, font 1, 6 lpi and 10 cpi, sent when page 2 begins.
  EXPECT_EQ(list.substr(0, 10),
            "\x1b@\x1bx0\x1b"
            "2\x12\x1bP");
  // Page 1 holds the titles and four records, each later page seven.
  EXPECT_EQ(list.find("000004N"), std::string::npos) << list;
  EXPECT_NE(list.find("000005N"), std::string::npos);
  EXPECT_NE(list.find("000018N"), std::string::npos);
  EXPECT_EQ(list.find("000019N"), std::string::npos);
  // Seven pages of 10 lines go on a sheet of 72: the pages end with line feeds, and the job
  // with the sheet's page eject.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\f'), 1);
  EXPECT_TRUE(list.ends_with("\f\r"));
  // 26 columns on 80: the margins take the rest, the left one no wider than twice the right.
  const PrintJob printed(job.array_ptr());
  EXPECT_EQ(printed.margin_odd().get(), 36);
  EXPECT_EQ(printed.right_margin_odd().get(), 18);
  EXPECT_NE(list.find("\r\n" + std::string(36, ' ') + "0000"), std::string::npos);
  EXPECT_EQ(printed.eject_mode().raw().items().size(), 7u);
}

TEST_F(WindowListingTest, TypesChosenFromTheirListsFitAWideLine) {
  open_numbered_goods(3);
  const Value job = goods_report("D");
  PrintJob(job.array_ptr()).width() = 155;  // no pair of a usage group takes 165 columns
  // F1 on the printer type: the laser; F1 on the paper: A4 landscape; then to the end.
  console.after(1).key(key::F1).after(1).key(key::Down).after(1).key(key::Enter);
  console.after(1).key(key::F1).after(1).keys({key::Down, key::Down, key::Down, key::Down}).after(1).key(key::Enter);
  console.after(1).key(key::End).key(key::Enter);
  ASSERT_TRUE(X_LIST(job, Value(), Value(), Value()));
  const PrintJob printed(job.array_ptr());
  EXPECT_EQ(printed.printer_type().get(), "LASER     ");
  EXPECT_EQ(printed.paper_type().get(), "A4L       ");
  EXPECT_EQ(printed.char_density().get()->items[0].num(), 17);
  const std::string list = read_file(file("GOODS.LST"));
  EXPECT_EQ(list.substr(0, 2),
            "\x1b"
            "E")
      << "the laser's reset";
}

TEST_F(WindowListingTest, ThePrinterTypeListOpensOnTheCodeInTheField) {
  open_numbered_goods(3);
  const Value job = goods_report("D");
  PrintJob(job.array_ptr()).printer_type() = "LASER";  // shorter than the field: it is widened
  // From the destination up to the printer type (lpi, font, paper, printer type), then F1:
  // the list stands on LASER, and the row below it is LASERW.
  console.keys({key::Up, key::Up, key::Up, key::Up}).after(1).key(key::F1).after(1).key(key::Down).after(1);
  console.key(key::Enter).after(1).key(key::End).key(key::Enter);
  ASSERT_TRUE(X_LIST(job, Value(), Value(), Value()));
  EXPECT_EQ(PrintJob(job.array_ptr()).printer_type().get(), "LASERW    ");
  EXPECT_EQ(PrintJob(job.array_ptr()).paper_type().get(), "A4        ") << "the laser's first paper";
}

TEST_F(WindowListingTest, AScreenListIsShownInTheViewerWithoutSequences) {
  open_numbered_goods(3);
  const Value job = goods_report("D");
  console.type("ECRAN").key(key::Enter).after(1).key(key::Esc);
  ASSERT_TRUE(X_LIST(job, Value(), Value(), Value()));
  const std::string list = read_file(file("ECRAN.LST"));
  EXPECT_NE(list.find("000003"), std::string::npos);
  EXPECT_EQ(list.find('\x1b'), std::string::npos);
  EXPECT_TRUE(console.script_used_up()) << "the viewer took the Esc";
}

TEST_F(WindowListingTest, EscInTheDialogPrintsNothingAndAbodyThatBreaksOffStillClosesTheJob) {
  open_numbered_goods(3);
  console.key(key::Esc);
  EXPECT_FALSE(X_LIST(goods_report("D"), Value(), Value(), Value()));
  EXPECT_FALSE(std::filesystem::exists(file("GOODS.LST")));

  const Value body = xb::make_block([](xb::Args) {
    call("Q_PDEVOUT", {Value("inceput")});
    throw xb::Break{};
    return Value();
  });
  console.key(key::Enter);
  EXPECT_TRUE(X_LIST(goods_report("D"), Value(), body, Value()));
  EXPECT_FALSE(open_job()) << "the job was closed";
  EXPECT_EQ(read_file(file("GOODS.LST")).find("inceput") == std::string::npos, false);
}

TEST_F(WindowListingTest, ThePageTitleIsTheCompanyAndItsAddressWhenAsked) {
  EXPECT_EQ(X_CHEADER(80).items().size(), 1u);
  EXPECT_EQ(X_CHEADER(80).items()[0].text(), "AGROCOM PRODUCT SRL");
  EXPECT_FALSE(X_LHEADERI(Value(true)));
  // The name (19) and "Brasov" (6) need 56 columns on one line.
  const Value narrow = X_CHEADER(55);
  ASSERT_EQ(narrow.items().size(), 2u);
  EXPECT_EQ(narrow.items()[1].text(), "Brasov");
  const Value wide = X_CHEADER(56);
  ASSERT_EQ(wide.items().size(), 1u);
  EXPECT_EQ(wide.items()[0].text(), "AGROCOM PRODUCT SRL, Brasov");
  EXPECT_TRUE(X_LHEADERI(Value()));
}

TEST_F(WindowListingTest, ASelectionIsMarkedOnlyInTitlesThatLeaveItsPlace) {
  open_goods({{"A1", "Mere"}});
  const Window w = goods_window(">M");
  const Value job = goods_report("D");
  PrintJob printed(job.array_ptr());
  printed.code() = "GOODSTABLE";
  printed.name() = "Marfuri";
  printed.titles().raw() = Value::array({Value(), Value()});
  X_PRINTTITLE(job, w.value());
  EXPECT_EQ(printed.code().get(), "GOODST_S");
  EXPECT_EQ(printed.name().get(), "Sel. marfuri");
  ASSERT_TRUE(printed.titles().raw().items()[0].is_block());
  EXPECT_EQ(xb::eval_block(printed.titles().raw().items()[0]).text(), "Selectie: Denumire>M");
  EXPECT_TRUE(printed.titles().raw().items()[1].is_nil());

  printed.titles().raw() = Value::array({xb::make_block([](xb::Args) { return Value("Titlu"); })});
  X_PRINTTITLE(job, w.value());
  EXPECT_EQ(printed.titles().raw().items().size(), 1u);
}

TEST_F(WindowListingTest, TheWidestLineIsThatOfTheWidestPaperAtTheDensestPrinter) {
  // The endless paper's 250 columns at the matrix printer's 20 cpi.
  EXPECT_EQ(X_MAXWIDTH(), 500);
  std::filesystem::remove(file("FORMAT.HLP"));
  EXPECT_TRUE(X_VIEWFORMAT());
  EXPECT_NE(bottom_row().find("Fisier negasit: " + file("FORMAT.HLP")), std::string::npos);
}

}  // namespace
}  // namespace qkit::testing
