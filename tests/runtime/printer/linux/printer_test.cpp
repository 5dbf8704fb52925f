// A command that reads the printed bytes, and writes that the system refuses.
#include "runtime/printer/printer.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "support/temp_folder.hpp"

namespace xb {
namespace {

class LinuxPrinterTest : public ::testing::Test {
 protected:
  LinuxPrinterTest() {
    // Records each error and answers with true, meaning try again, as long as retries are left.
    // With retries at 1, the first error is retried and the second is let go.
    runtime.error_handler = [this](const ObjectPtr& error) {
      seen.push_back(static_cast<ErrorObject&>(*error).info());
      return Value(retries-- > 0);
    };
    device().set_to_printer(true);
  }
  Runtime runtime;
  test::TempFolder folder;
  std::vector<ErrorInfo> seen;
  int retries = 0;
};

TEST_F(LinuxPrinterTest, APipeHandsTheBytesToTheCommand) {
  ASSERT_EQ(printer().open("|cat > '" + folder.file("piped.txt") + "'"), 0);
  EXPECT_TRUE(os::is_command_device(printer().file()));
  // Row 1 and column 2 become one line end and two spaces in front of the text.
  device().move_to(1, 2);
  device().print("abc");
  // The close has to wait for the command to end, or the file might still be incomplete when it is
  // read.
  EXPECT_TRUE(printer().close());
  EXPECT_EQ(folder.read("piped.txt"), "\r\n  abc");
  EXPECT_TRUE(seen.empty());
}

TEST_F(LinuxPrinterTest, AFullDiskIsAPrinterErrorThatMayBeRetried) {
  // Linux refuses each write to this device with "no space left", which stands in for a full disk.
  ASSERT_EQ(printer().open("/dev/full"), 0);
  retries = 1;
  device().print("page");
  ASSERT_EQ(seen.size(), 2u) << "retried once, then let go";
  EXPECT_EQ(seen[0].code, ErrorCode::Print);
  EXPECT_EQ(seen[0].os_code, os_error::DiskFull);
  EXPECT_EQ(seen[0].filename, "/dev/full");
  EXPECT_TRUE(seen[0].can_retry);
}

TEST_F(LinuxPrinterTest, ACommandThatStopsReadingOrFailsIsAPrinterError) {
  // The command ends without reading its input, so the open succeeds and the trouble shows only at
  // the write.
  ASSERT_EQ(printer().open("|exit 3"), 0);
  const std::string page(1 << 17, 'x');  // more than a pipe holds
  device().print(page);
  ASSERT_FALSE(seen.empty()) << "the write met a closed pipe";
  EXPECT_EQ(seen.back().code, ErrorCode::Print);
  // Drops the write errors, so that the count below covers the close alone.
  seen.clear();
  EXPECT_FALSE(printer().close());
  ASSERT_EQ(seen.size(), 1u) << "the command's failure is reported at the close";
  EXPECT_EQ(seen[0].operation, "CLOSE");
}

}  // namespace
}  // namespace xb
