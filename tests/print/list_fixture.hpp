// A started company whose list catalogue LST/LST.DBF has its three indexes (by application,
// by date and time, by list code), with the printer device a file of the folder, so that the
// tests print disk lists that the catalogue records and read back what a re-print sends.
#pragma once

#include <string>

#include "base/company_fixture.hpp"
#include "base/descriptors.hpp"
#include "base/retries.hpp"
#include "examples/sample_databases.hpp"
#include "print/print_object.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/screen/test_console.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {

class ListTest : public CompanyTest {
 protected:
  ListTest() {
    make_company();
    std::vector<CatalogueRow> rows = standard_catalogue();
    for (CatalogueRow& row : rows)
      if (row.alias == "lst") row.indexes = {"LST1", "LST2", "LST3"};
    write_catalogue(rows);
    make_table("LST/LST", examples::list_catalogue_fields(), {});
    build_indexes();
    begin();
    DescriptorTable descriptors;
    DescriptorEntry printer;
    printer.folder = printer.file_name = folder.file("OUT.PRN");
    set_descriptor_number("PRN", descriptors.add(printer));
    // Another station that holds a lock gives up at the wait question.
    runtime.state<RetryState>().question = [](const std::string&) { return false; };
  }

  /// Prints a disk list of `pages` pages of `lines` lines each through the engine: the
  /// sequence "<I>", the page header with the company and "Pag.", the lines "p.l".
  void print_list(const std::string& code, int pages, int lines = 2) {
    const xb::Value made =
        call("Q_NEWPRINT", {xb::Value("D"), xb::Value(code), xb::Value("Lista " + code), xb::Value("Client SA"),
                            xb::Value(), xb::Value(), xb::Value(), xb::Value(), xb::Value(lines + 3), xb::Value(0),
                            xb::Value(1), xb::Value(2), xb::Value(0)});
    PrintJob job(made.array_ptr());
    job.init_sequence() = std::string("<I>");
    job.width() = 40;
    ASSERT_TRUE(call("Q_BEGPRINT", {job.value()}).logical());
    for (int p = 1; p <= pages; ++p) {
      call("Q_NEWPG", {job.value(), xb::Value(), xb::Value(), xb::Value()});
      for (int l = 1; l <= lines; ++l) {
        call("DEVPOS", {xb::Value(call("PROW").num() + 1), call("Q_PGOFFSET", {job.value()})});
        call("Q_PDEVOUT", {xb::Value(std::to_string(p) + "." + std::to_string(l))});
      }
    }
    call("Q_ENDPRINT", {job.value()});
  }

  /// Goes to the catalogue row of the code in the open lst (SET DELETED hides deleted rows).
  void go_to_row(const std::string& code) {
    const int area = *number("lst");
    xb::rt().tables().select(area);
    call("DBSETORDER", {xb::Value(3)});
    ASSERT_TRUE(call("DBSEEK", {xb::Value(code)}).logical()) << code;
  }

  void open_catalogue() {
    ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("lst"), xb::Value::array(), xb::Value("WS")}).logical());
  }

  /// From now on the global key `key` keeps the screen as it stands then, for `seen`.
  void keep_screen_on(int key) {
    call("Q_SETGLOBALKEY", {new_key(key, "", xb::make_block([](xb::Args) {
                                      xb::rt().state<SeenScreen>().text =
                                          dynamic_cast<xb::TestConsole&>(xb::screen().console()).text();
                                      return xb::Value();
                                    }))
                                .value()});
  }
  const std::string& seen() const { return xb::rt().state<SeenScreen>().text; }

  /// The screen's console, made once the test clock runs, so that scripted keys fall due on
  /// that clock (the base's console was made before it).
  xb::TestConsole& terminal = xb::use_test_console();

  std::string list_file(const std::string& name) const { return folder.file("LST/" + name + ".LST"); }
  std::string printed() const { return folder.read("OUT.PRN"); }

 private:
  struct SeenScreen {
    std::string text;
  };

  void build_indexes() const {
    xb::Tables& tables = xb::rt().tables();
    const int selected = tables.selected();
    tables.select(0);
    call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file("LST/LST.DBF"))});
    call("DBCREATEINDEX", {xb::Value(folder.file("LST/LST1.NTX")), xb::Value("APPL_CODE")});
    call("DBCREATEINDEX", {xb::Value(folder.file("LST/LST2.NTX")), xb::Value("DTOS(LDATE)+LTIME")});
    call("DBCREATEINDEX", {xb::Value(folder.file("LST/LST3.NTX")), xb::Value("LISTCODE")});
    call("DBCLOSEAREA");
    tables.select(selected);
  }
};

}  // namespace qkit::testing
