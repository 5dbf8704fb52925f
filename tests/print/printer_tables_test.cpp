/*
 * Looks up printer and paper codes with VF_PRTS and VF_PAPS in the sample company's type tables,
 * which are filtered to the offered types. A lookup is judged by its answer, by the row the table
 * then stands on and by the values written through its reference arguments.
 */
#include <gtest/gtest.h>

#include "print/sample_company_fixture.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit::testing {
namespace {

class PrinterTablesTest : public SampleCompanyTest {
 protected:
  PrinterTablesTest() { open_type_tables(); }

  // Reads the current row without moving the table, so it shows where the last lookup left it.
  std::string code_in(std::string_view alias) {
    auto* table = dynamic_cast<xb::DbfArea*>(runtime.tables().find_alias(alias));
    const Value code = table->get_field(table->field_position("CODE"));
    return std::string(xb::trim(code.text()));
  }
};

TEST_F(PrinterTablesTest, ACodeIsFoundByItsBeginningAmongTheOfferedTypes) {
  struct Case {
    std::string_view function;
    std::string_view alias;
    std::string code;
    bool found;
    std::string stands_on;
    std::string name;
  };
  // The order of the cases matters: a failed lookup is expected to leave the table where the case
  // before it stood, so IBM and HP stay on EPSON and B5 on C80.
  const Case cases[] = {
      {"VF_PRTS", "prts", "LAS", true, "LASER", "Imprimanta laser PCL"},
      {"VF_PRTS", "prts", "EPSON     ", true, "EPSON", "Imprimanta matriceala 9/24 ace"},
      // IBM is not offered (its USED holds no U): the table stays where it stood.
      {"VF_PRTS", "prts", "IBM", false, "EPSON", ""},
      {"VF_PRTS", "prts", "HP", false, "EPSON", ""},
      {"VF_PAPS", "paps", "A4F", true, "A4FV", ""},
      {"VF_PAPS", "paps", "C", true, "C80", ""},
      {"VF_PAPS", "paps", "B5", false, "C80", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The cells are filled while the argument list is built, and these handles let the test read
    // what the function wrote into them.
    xb::Cell name, updates;
    const Value found = call(c.function, {Value(c.code), Value::reference(name = std::make_shared<Value>()),
                                          Value::reference(updates = std::make_shared<Value>())});
    EXPECT_EQ(found.logical(), c.found);
    EXPECT_EQ(code_in(c.alias), c.stands_on);
    EXPECT_EQ(std::string(xb::trim(name->text())), c.name);
    if (c.function == "VF_PRTS" && !c.found) {
      EXPECT_EQ(name->text().size(), 30u) << "blanks of the name's width";
    }
    EXPECT_TRUE(updates->is_number());
  }
}

TEST_F(PrinterTablesTest, TheCurrentRowCountsOnlyWhenTheFilterLetsItThrough) {
  auto* printers = dynamic_cast<xb::DbfArea*>(runtime.tables().find_alias("prts"));
  printers->go_to(5);  // IBM, hidden by the filter
  // Makes sure the table really stands on the hidden row; otherwise the false below would prove
  // nothing about the filter.
  ASSERT_EQ(code_in("prts"), "IBM");
  EXPECT_FALSE(call("VF_PRTS", {Value("IBM       ")}).logical());
}

}  // namespace
}  // namespace qkit::testing
