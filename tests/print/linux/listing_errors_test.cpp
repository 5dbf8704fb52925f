// Listings whose printer refuses the bytes: the disk fills while the list is written, or the
// command the list is piped to ends badly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/print_engine.hpp"
#include "print/sample_company_fixture.hpp"
#include "print/window_listing.hpp"
#include "runtime/printer/printer.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

/// The option dialogs built while a test runs: their lines, joined.
std::string built_dialogs;
xb::NativeFunction real_new_options = nullptr;

Value noting_new_options(xb::Args args) {
  if (args.size() > 7 && args[7].deref().is_array())
    for (const Value& line : args[7].deref().items().front().items()) built_dialogs += line.text() + "\n";
  return real_new_options(args);
}

class ListingErrorsTest : public SampleCompanyTest {
 protected:
  ListingErrorsTest() {
    built_dialogs.clear();
    real_new_options = runtime.functions.find("Q_NEWOPTIONS")->invoke;
    runtime.functions.add_native("Q_NEWOPTIONS", noting_new_options);
  }

  /// Lists the body on the printer device: the dialog's destination IMPRIMANTA confirmed,
  /// then " Abandon " in the printer's error.
  void list_on_printer(const std::string& code, const Value& body) {
    const PrintJob job = new_job("P", code, 60);
    console.key(key::Enter).after(1).key(key::Enter);
    EXPECT_TRUE(X_LIST(job.value(), Value(), body, Value())) << "the dialog was confirmed";
    EXPECT_NE(built_dialogs.find(" Imprimanta NEOPERATIONALA ! "), std::string::npos) << built_dialogs;
    EXPECT_TRUE(console.script_used_up()) << "the error's dialog took its key";
    EXPECT_FALSE(open_job()) << "the job was closed";
    EXPECT_EQ(call("Q_PRNSTATUS").num(), 0);
  }
};

TEST_F(ListingErrorsTest, AListTheDiskRefusesShowsThePrinterErrorAndIsNotPassedOffAsComplete) {
  print_to_file(file("PLIN.LST"));
  bool went_on = false;
  const Value body = xb::make_block([&went_on](xb::Args) {
    xb::printer().open("/dev/full");  // the disk fills while the list is written
    call("Q_PDEVOUT", {Value("pagina")});
    went_on = true;
    return Value();
  });
  list_on_printer("PLIN", body);
  EXPECT_FALSE(went_on) << "the write broke out of the body";
  EXPECT_FALSE(std::filesystem::exists(file("PLIN.LST"))) << "the list keeps its writing name";
  EXPECT_TRUE(std::filesystem::exists(file("PLIN.~~~")));
}

TEST_F(ListingErrorsTest, ACommandThatEndsBadlyIsAPrinterErrorWhenTheListCloses) {
  // The pipe holds the short list; the command then fails without reading it.
  print_to_file("|sleep 1; false");
  bool went_on = false;
  const Value body = xb::make_block([&went_on](xb::Args) {
    call("Q_PDEVOUT", {Value("pagina")});
    went_on = true;
    return Value();
  });
  list_on_printer("PIPE", body);
  EXPECT_TRUE(went_on) << "the writes themselves went through";
}

}  // namespace
}  // namespace qkit::testing
