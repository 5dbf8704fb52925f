// Jobs to a command through a pipe, and a job whose writes the disk refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "print/print_fixture.hpp"
#include "runtime/printer/printer.hpp"

namespace qkit::testing {
namespace {

class LinuxPrintJobTest : public PrintTest {
 protected:
  /// A device on a disk that is full: a name without placeholders for /dev/full.
  std::string full_disk() {
    std::filesystem::create_symlink("/dev/full", folder.path() / "DISK.PRN");
    return folder.file("DISK.PRN");
  }
};

TEST_F(LinuxPrintJobTest, AJobPipedToACommandWithTheListCodeQuotedForTheShell) {
  set_device_template("|cat > " + folder.path().string() + "/Lccccc.TXT");
  PrintJob job = new_job("P", "A&B'$");
  print(job, [&] { out("lista"); });
  EXPECT_EQ(folder.read("LA&B'$.TXT"), "<I><F1>lista\f\r") << "the code reached the command as one word";
}

TEST_F(LinuxPrintJobTest, AFullDiskEndsTheJobAsAPrinterErrorAndTheListKeepsItsWritingName) {
  set_device_template(full_disk());
  PrintJob job = new_job("P", "FULL");
  job.init_sequence() = std::string();
  job.fonts() = texts({"", "", "", "", ""}).array_ptr();
  bool went_on = false;
  print(job, [&] {
    out("page");
    went_on = true;
  });
  EXPECT_FALSE(went_on) << "the write broke out of the job's work";
  EXPECT_EQ(call("Q_PRNSTATUS").num(), 0) << "closing the job clears the status";
  EXPECT_EQ(xb::printer().file(), "");
  EXPECT_FALSE(open_job().has_value());
}

TEST_F(LinuxPrintJobTest, AStartSequenceThatCannotBeWrittenKeepsTheJobFromOpening) {
  set_device_template(full_disk());
  EXPECT_FALSE(call("Q_BEGPRINT", {new_job("P", "FULL").value()}).logical());
  EXPECT_EQ(xb::printer().file(), "");
}

TEST_F(LinuxPrintJobTest, ASpoolListGivenUpAfterAPrinterErrorIsNotRenamed) {
  set_device_template(folder.file("DEAD.LST"));
  PrintJob job = new_job("P", "DEAD");
  print(job, [&] {
    ASSERT_EQ(xb::printer().file(), folder.file("DEAD.~~~"));
    xb::printer().open("/dev/full");  // the disk fills while the list is written
    out("page");
  });
  EXPECT_EQ(folder.read("DEAD.LST"), "<missing>") << "an incomplete list is not passed off as complete";
  EXPECT_EQ(folder.read("DEAD.~~~"), "<I><F1>");
}

}  // namespace
}  // namespace qkit::testing
