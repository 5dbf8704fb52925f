/*
 * Starts the framework on a copy of a sample database in a temporary folder, with a fixed clock
 * and a test console, and takes it down after each test. The constructor declares the public
 * variables first, then creates the database, and only then calls Q_BEGIN on its folder. The
 * helpers build a job held in X_OPRINT, point the PRN descriptor at a file and read results back
 * from disk or screen.
 */
#include "print/sample_company_fixture.hpp"

#include <fstream>
#include <sstream>

#include "base/descriptors.hpp"
#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "examples/sample_databases.hpp"
#include "print/print_dialog.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"

namespace qkit::testing {

SampleCompanyTest::SampleCompanyTest() : console(xb::use_test_console()) {
  // Fixed at 16 January 2017, 10:00, so that dates and times in the output can be compared.
  runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2017, 1, 16), 10 * 3600.0));
  runtime.error_handler = framework_error_handler();
  // Answers no to each retry question, so a failed operation ends instead of waiting for a user.
  runtime.state<RetryState>().question = [](const std::string&) { return false; };
  // Blanks the settings of the machine that runs the tests, so that they do not reach the
  // framework.
  for (const char* name : {"Q_FIL0", "Q_TERMCP", "Q_HOSTCP", "STATION", "TEST_LPT1"}) xb::os::set_environment(name, "");
  // Opened before the start-up, so that privates declared later, such as X_OPRINT, belong to this
  // frame and go with it.
  frame_ = std::make_unique<xb::PrivateFrame>(runtime.variables);
  runtime.variables.declare_public("Q_APPLCODE", Value("t"));
  runtime.variables.declare_public("Q_APPLIDNT",
                                   Value::array({Value("VORAN Soft SRL"), Value("qGOODT"), Value("V 4.3"), Value("")}));
  runtime.variables.declare_public("Q_OSPATHS", Value(std::string(1, xb::os::path_separator)));
  // The application's own descriptor variables, numbered by the start-up.
  runtime.variables.declare_public("FIL_STAT");
  const examples::SampleDatabase& sample = examples::sample_databases().front();
  examples::make_database(folder.path(), sample);
  base_ = (folder.path() / sample.folder).string() + xb::os::path_separator;
  call("Q_BEGIN", {Value(base_), Value(), Value(true)});
  xb::Cell working_date = runtime.variables.declare_public("DATAAPPL");
  // The variable is passed by reference so that the call can fill it.
  call("X_CITESTE", {Value(), Value::reference(working_date)});
}

SampleCompanyTest::~SampleCompanyTest() {
  frame_.reset();
  // The folder member is destroyed before the runtime, so the tables in it are closed here, while
  // it still exists.
  runtime.tables().close_all();
}

Value SampleCompanyTest::call(std::string_view name, std::vector<Value> args) {
  return xb::call_function(name, std::move(args));
}

std::string SampleCompanyTest::read_file(const std::string& path) {
  // Binary mode keeps \r\n and \f as written. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

PrintJob SampleCompanyTest::new_job(const std::string& destination, const std::string& code, int width, int page_length,
                                    int margin_odd, int margin_even) {
  const Value made =
      call("Q_NEWPRINT", {Value(destination), Value(code), Value("Lista proba"), Value(), Value(), Value(), Value(),
                          Value(), Value(page_length), Value(), Value(), Value(margin_odd), Value(margin_even)});
  PrintJob job(made.array_ptr());
  // No columns are passed, so nothing could be added up and the width is set by hand.
  job.width() = width;
  // A second job in the same test takes over the existing variable instead of declaring another.
  if (const xb::Cell held = runtime.variables.find("X_OPRINT")) {
    *held = made;
  } else {
    runtime.variables.declare_private("X_OPRINT", made);
  }
  return job;
}

void SampleCompanyTest::print_to_file(const std::string& path) {
  DescriptorTable descriptors;
  DescriptorEntry prn;
  prn.folder = path;
  prn.file_name = path;
  set_descriptor_number("PRN", descriptors.add(prn));
  // The number exists only after the descriptor has been set above, so this line has to come last.
  runtime.variables.declare_public("FIL_PRN", Value(*descriptor_number("PRN")));
}

void SampleCompanyTest::open_type_tables() {
  Value state;
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_TRUE(open_printer_tables(state));
}

std::string SampleCompanyTest::bottom_row() {
  const xb::CellBuffer& cells = xb::screen().buffer();
  std::string row;
  for (int col = 0; col < cells.cols(); ++col) row += static_cast<char>(cells.at(cells.rows() - 1, col).character);
  return row;
}

}  // namespace qkit::testing
