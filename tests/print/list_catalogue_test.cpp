#include "print/list_catalogue.hpp"

#include <gtest/gtest.h>

#include "base/table_fields.hpp"
#include "list_fixture.hpp"

namespace qkit::testing {
namespace {

using ListCatalogueTest = ListTest;

/// The catalogue row of a code, read through a second work area of its own.
Row catalogue_row(const xb::test::TempFolder& folder, const std::string& code) {
  xb::Tables& tables = xb::rt().tables();
  const int selected = tables.selected();
  tables.select(0);
  xb::call_function("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file("LST/LST.DBF")),
                                  xb::Value("CHECK"), xb::Value(true), xb::Value(true)});
  Row row;
  for (xb::call_function("DBGOTOP"); !xb::call_function("EOF").logical(); xb::call_function("DBSKIP")) {
    xb::DbfArea* table = selected_table();
    if (field_text(*table, "LISTCODE") != code) continue;
    for (const char* field : {"APPL_CODE", "LISTNAME", "LTIME", "PG_WIDTH", "PG_LEN", "PG_NB", "LSEQ", "NB_UPD"})
      row[field] = field_value(*table, field);
    row["LDATE"] = field_value(*table, "LDATE");
  }
  xb::call_function("DBCLOSEAREA");
  tables.select(selected);
  return row;
}

TEST_F(ListCatalogueTest, APrintedListGetsOneRowThatEachJobRewritesWithItsCounter) {
  print_list("CLIENTI", 3);
  Row row = catalogue_row(folder, "CLIENTI");
  EXPECT_EQ(text_of(row["APPL_CODE"]), "M");
  EXPECT_EQ(text_of(row["LISTNAME"]), "Lista CLIENTI");
  EXPECT_EQ(row["PG_NB"].num(), 3);
  EXPECT_EQ(row["PG_LEN"].num(), 5);
  EXPECT_EQ(row["PG_WIDTH"].num(), 42) << "the wider page's margins and the line";
  EXPECT_EQ(row["LSEQ"].num(), 3) << "the start sequence <I>";
  EXPECT_EQ(row["NB_UPD"].num(), 1) << "added at the start, rewritten at the end";
  EXPECT_TRUE(row["LDATE"].is_date());
  EXPECT_EQ(text_of(row["LTIME"]).size(), 5u);

  print_list("CLIENTI", 1);
  row = catalogue_row(folder, "CLIENTI");
  EXPECT_EQ(row["PG_NB"].num(), 1);
  EXPECT_EQ(row["NB_UPD"].num(), 3);
}

TEST_F(ListCatalogueTest, TheUpdateCounterStartsAgainAfter999) {
  print_list("A", 1);
  open_catalogue();
  go_to_row("A");
  ASSERT_TRUE(call("RLOCK").logical());
  put_field(*selected_table(), "NB_UPD", xb::Value(998));
  call("DBCOMMIT");
  call("Q_CLOSEALIAS", {xb::Value("lst"), xb::Value::array()});
  print_list("A", 1);
  EXPECT_EQ(catalogue_row(folder, "A")["NB_UPD"].num(), 0) << "999 at the start, then 0 at the end";
}

TEST_F(ListCatalogueTest, TheLookUpComparesWholeCodesAndGivesTheRowOrBlanks) {
  print_list("AB", 1);
  print_list("ABC", 1);
  open_catalogue();
  xb::Cell code, counter;
  EXPECT_TRUE(call("VF_LST3", {xb::Value("AB"), reference(code), reference(counter)}).logical());
  EXPECT_EQ(code->text(), "AB      ");
  EXPECT_EQ(counter->num(), 1);
  const std::uint32_t record = selected_table()->record_number();
  EXPECT_FALSE(call("VF_LST3", {xb::Value("A"), reference(code), reference(counter)}).logical());
  EXPECT_EQ(code->text(), std::string(8, ' '));
  EXPECT_EQ(counter->num(), 0);
  EXPECT_EQ(selected_table()->record_number(), record) << "back on the row it stood on";
}

TEST_F(ListCatalogueTest, TheRowBufferReadsAndWritesTheCurrentRow) {
  print_list("BUF", 2);
  open_catalogue();
  go_to_row("BUF");
  // The buffer is the caller's: privates it declared.
  const xb::PrivateFrame frame(runtime.variables);
  for (const char* name : {"APPL_CODE", "LISTCODE", "LISTNAME", "LDATE", "LTIME", "PG_WIDTH", "PG_LEN", "PG_NB", "LPRT",
                           "LPAP", "LSEQ", "NB_UPD"})
    runtime.variables.declare_private(std::string("LST_") + name);
  call("LST_READ");
  EXPECT_EQ(text_of(*runtime.variables.find("LST_LISTNAME")), "Lista BUF");
  EXPECT_EQ(runtime.variables.find("LST_PG_NB")->num(), 2);
  *runtime.variables.find("LST_LISTNAME") = xb::Value("Alt nume");
  ASSERT_TRUE(call("RLOCK").logical());
  call("LST_WRITE");
  call("LST_INIT");
  EXPECT_EQ(runtime.variables.find("LST_PG_NB")->num(), 0);
  EXPECT_EQ(field_text(*selected_table(), "LISTNAME"), "Alt nume");
}

}  // namespace
}  // namespace qkit::testing
