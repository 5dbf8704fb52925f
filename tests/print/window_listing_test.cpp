#include <gtest/gtest.h>

#include <filesystem>

#include "browse/file_window.hpp"
#include "print/print_dialog.hpp"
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

}  // namespace
}  // namespace qkit::testing
