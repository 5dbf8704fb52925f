// The Linux printer list, from the station's printer file in the temporary folder.
#include <gtest/gtest.h>

#include "base/alias_fixture.hpp"
#include "runtime/os/environment.hpp"

namespace qkit::testing {
namespace {

class PrinterListTest : public AliasTest {
 protected:
  PrinterListTest() {
    DescriptorTable descriptors;
    DescriptorEntry temporary;
    temporary.folder = folder.path().string() + "/";
    set_descriptor_number("TMP", descriptors.add(temporary));
    xb::os::set_environment("STATION", "ST07");
  }
  ~PrinterListTest() override { xb::os::set_environment("STATION", ""); }

  std::vector<std::string> names(bool local_only) {
    std::vector<std::string> found;
    const xb::Value printers = call("GETPRINTERS", {xb::Value(false), xb::Value(local_only)});
    for (const xb::Value& name : printers.items()) found.push_back(name.text());
    return found;
  }
};

TEST_F(PrinterListTest, TheStationsPrintersWithTheDefaultAndTheLocalOnes) {
  folder.write("PRINTR07.TXT",
               "Laser;LPT1;LOCAL1;HP;\r\nRetea;\\\\srv\\p;NETWORK;PCL;D\r\n\r\nBirou;USB1;LOCAL;ESC;Default;x\r\n");
  EXPECT_EQ(names(false), (std::vector<std::string>{"Laser", "Retea", "Birou"}));
  EXPECT_EQ(names(true), (std::vector<std::string>{"Laser", "Birou"}));
  EXPECT_EQ(call("GETDEFAULTPRINTER").text(), "Retea") << "the first flagged D";
  const xb::Value details = call("GETPRINTERS", {xb::Value(true)});
  ASSERT_EQ(details.items().size(), 3u);
  EXPECT_EQ(details.items()[1].items().size(), 4u) << "name, port, type, driver";
  EXPECT_EQ(details.items()[1].items()[1].text(), "\\\\srv\\p");
  folder.write("PRINTR07.TXT", "");
  EXPECT_EQ(names(false).size(), 3u) << "read once a run";
}

TEST_F(PrinterListTest, AShortLineOrNoFileGivesNoPrinters) {
  EXPECT_TRUE(names(false).empty());
  EXPECT_EQ(call("GETDEFAULTPRINTER").text(), "");
  xb::Runtime fresh;
  fresh.error_handler = framework_error_handler();
  DescriptorTable descriptors;
  DescriptorEntry temporary;
  temporary.folder = folder.path().string() + "/";
  set_descriptor_number("TMP", descriptors.add(temporary));
  folder.write("PRINTR07.TXT", "A;LPT1;LOCAL;X;D\r\nB;LPT2;LOCAL;X\r\n");
  EXPECT_TRUE(call("GETPRINTERS").items().empty()) << "one line of four fields empties the list";
  EXPECT_EQ(call("GETSHORTFILENAME", {xb::Value("a b.txt")}).text(), "a b.txt");
}

}  // namespace
}  // namespace qkit::testing
