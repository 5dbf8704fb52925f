/*
 * Exercises the file functions on real files in a temporary folder, which SetUp enters before each
 * test so that plain names resolve there. Handles returned by FCREATE and FOPEN are passed on to
 * the read, write, seek and close calls. Failures come back as -1, 0 or false, and FERROR is read
 * straight afterwards, because a later success sets it back to 0. Disk contents are checked
 * through the folder helper, apart from the functions under test.
 */
#include "runtime/library/files.hpp"

#include <gtest/gtest.h>

#include "runtime/os/environment.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace xb {
namespace {

using namespace fopen_mode;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.enter(); }
  Value call(std::string_view name, std::vector<Value> args = {}) { return call_function(name, std::move(args)); }
  int number(std::string_view name, std::vector<Value> args = {}) {
    return static_cast<int>(call(name, std::move(args)).num());
  }
  int ferror() { return number("FERROR"); }
  Runtime runtime;
  test::TempFolder folder_;
};

TEST_F(FilesTest, CreateWriteSeekAndReadRoundTrip) {
  const int h = number("FCREATE", {Value("NOTE.TXT")});
  ASSERT_GE(h, 0);
  // The explicit length keeps the zero byte inside the text; without it the string would end after
  // "abc".
  EXPECT_EQ(number("FWRITE", {Value(h), Value(std::string("abc\0def", 7))}), 7);
  EXPECT_EQ(number("FWRITE", {Value(h), Value("XYZ"), Value(2)}), 2) << "the count limits the write";
  // Seven bytes and then two give an end position of 9. Five back from there is offset 4, the "d"
  // just after the zero byte.
  EXPECT_EQ(number("FSEEK", {Value(h), Value(0), Value(fseek_origin::End)}), 9);
  EXPECT_EQ(number("FSEEK", {Value(h), Value(-5), Value(fseek_origin::Current)}), 4);
  // FREAD changes its argument, so the buffer is passed as a reference to a shared Value that the
  // test can look at afterwards.
  auto buffer = std::make_shared<Value>(Value("....."));
  EXPECT_EQ(number("FREAD", {Value(h), Value::reference(buffer), Value(10)}), 5) << "no more than the buffer holds";
  EXPECT_EQ(buffer->text(), "defXY");
  // A read at the end returns 0, leaves the buffer as it was and does not count as an error.
  EXPECT_EQ(number("FREAD", {Value(h), Value::reference(buffer), Value(3)}), 0) << "at the end";
  EXPECT_EQ(buffer->text(), "defXY");
  EXPECT_EQ(ferror(), 0);
  EXPECT_TRUE(call("FCLOSE", {Value(h)}).logical());
  EXPECT_EQ(folder_.read("NOTE.TXT"), std::string("abc\0defXY", 9));
}

TEST_F(FilesTest, ShortReadKeepsTheRestOfTheBuffer) {
  folder_.write("A.TXT", "12");
  const int h = number("FOPEN", {Value("A.TXT")});
  auto buffer = std::make_shared<Value>(Value("xxxx"));
  // Two bytes are read into a buffer of four. Only the first two change and the length stays, so
  // callers must use the returned count to know what is new.
  EXPECT_EQ(number("FREAD", {Value(h), Value::reference(buffer), Value(4)}), 2);
  EXPECT_EQ(buffer->text(), "12xx");
}

TEST_F(FilesTest, FerrorTellsWhatWentWrongAndIsClearedBySuccess) {
  // The codes checked here are 2 for a missing file and 6 for a handle that is not open. FSEEK on
  // such a handle returns 0, which is also a valid position, so only FERROR tells the two apart.
  EXPECT_EQ(number("FOPEN", {Value("NONE.TXT")}), -1);
  EXPECT_EQ(ferror(), 2);
  EXPECT_FALSE(call("FCLOSE", {Value(99)}).logical());
  EXPECT_EQ(ferror(), 6);
  EXPECT_EQ(number("FSEEK", {Value(99), Value(0)}), 0);
  EXPECT_EQ(ferror(), 6);
  folder_.write("A.TXT", "12");
  const int h = number("FOPEN", {Value("A.TXT")});
  EXPECT_EQ(ferror(), 0);
  EXPECT_EQ(number("FSEEK", {Value(h), Value(1)}), 1);
  // From position 1, moving back 5 would land at -4. The seek is refused and the old position 1 is
  // returned, again with only FERROR to show the failure.
  EXPECT_EQ(number("FSEEK", {Value(h), Value(-5), Value(fseek_origin::Current)}), 1) << "stays where it was";
  EXPECT_NE(ferror(), 0);
  // FOPEN without a mode opens for reading only, so nothing is written and the file keeps its two
  // bytes.
  EXPECT_EQ(number("FWRITE", {Value(h), Value("no")}), 0) << "opened for reading";
  EXPECT_NE(ferror(), 0);
  EXPECT_EQ(folder_.read("A.TXT"), "12");
}

TEST_F(FilesTest, ShareBitsOfFopenConflict) {
  folder_.write("T.DBF", "");
  struct Case {
    int first;
    int second;
    bool second_opens;
  };
  // Each mode is the sum of an access and a share constant. An exclusive opening conflicts on
  // either side: it keeps a later one out and is itself refused while another is open.
  const Case cases[] = {
      {ReadWrite + Exclusive, Read + DenyNone, false},
      {ReadWrite + DenyNone, ReadWrite + Exclusive, false},
      {Read + Compatible, ReadWrite + DenyNone, true},
      {ReadWrite + DenyNone, ReadWrite + DenyNone, true},
  };
  for (const Case& c : cases) {
    const int one = number("FOPEN", {Value("T.DBF"), Value(c.first)});
    ASSERT_GE(one, 0);
    const int two = number("FOPEN", {Value("T.DBF"), Value(c.second)});
    EXPECT_EQ(two >= 0, c.second_opens) << c.first << "/" << c.second;
    if (!c.second_opens) {
      // A share conflict has its own code, 32, so a program can tell a file in use from a missing
      // one.
      EXPECT_EQ(ferror(), 32);
    }
    // Both handles are closed before the next case, since one left open would conflict with a
    // later exclusive opening. A refused second opening passes -1 here, and its result is not
    // looked at.
    call("FCLOSE", {Value(one)});
    call("FCLOSE", {Value(two)});
  }
}

TEST_F(FilesTest, MemoWriteAndReadRoundTrip) {
  const std::string text("line 1\r\nline 2\0end", 18);
  EXPECT_TRUE(call("MEMOWRIT", {Value("M.TXT"), Value(text)}).logical());
  // MEMOWRIT adds a 0x1A byte after the text and MEMOREAD takes it off again, so the round trip is
  // exact even with a zero byte inside.
  EXPECT_EQ(folder_.read("M.TXT"), text + "\x1A");
  EXPECT_EQ(call("MEMOREAD", {Value("M.TXT")}).text(), text);
  // A missing file reads as an empty text, the same as an empty file would look.
  EXPECT_EQ(call("MEMOREAD", {Value("NONE.TXT")}).text(), "");
  EXPECT_FALSE(call("MEMOWRIT", {Value(folder_.file("NONE/M.TXT")), Value("x")}).logical());
}

TEST_F(FilesTest, EraseRenameAndFile) {
  folder_.write("A.DBF", "a");
  folder_.write("B.DBF", "b");
  EXPECT_TRUE(call("FILE", {Value("*.DBF")}).logical());
  EXPECT_TRUE(call("FILE", {Value("A.DBF")}).logical());
  EXPECT_FALSE(call("FILE", {Value("*.NTX")}).logical());
  // The target exists, so the rename fails with code 5 and A.DBF keeps its name for the next
  // rename.
  EXPECT_EQ(number("FRENAME", {Value("A.DBF"), Value("B.DBF")}), -1) << "never over another file";
  EXPECT_EQ(ferror(), 5);
  EXPECT_EQ(number("FRENAME", {Value("A.DBF"), Value("C.DBF")}), 0);
  EXPECT_EQ(folder_.read("C.DBF"), "a");
  EXPECT_EQ(number("FERASE", {Value("C.DBF")}), 0);
  // The file went with the call before, so erasing it again fails with code 2.
  EXPECT_EQ(number("FERASE", {Value("C.DBF")}), -1);
  EXPECT_EQ(ferror(), 2);
  EXPECT_FALSE(call("FILE", {Value("C.DBF")}).logical());
}

TEST_F(FilesTest, DirectoryGivesFiveColumnsAndFoldersOnRequest) {
  folder_.write("STOC.DBF", "12345");
  std::filesystem::create_directory(folder_.path() / "SUB");
  const Value files = call("DIRECTORY", {Value("*.DBF")});
  ASSERT_EQ(files.items().size(), 1u);
  // The columns are name, size, date, time and attributes; the size 5 matches the five bytes
  // written above.
  const auto& row = files.items()[0].items();
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[0].text(), "STOC.DBF");
  EXPECT_EQ(row[1].num(), 5);
  EXPECT_TRUE(row[2].is_date());
  EXPECT_TRUE(row[3].is_text());
  EXPECT_TRUE(row[4].is_text());
  EXPECT_EQ(call("DIRECTORY", {Value("")}).items().size(), 1u) << "no mask: every file";
  bool sub_listed = false;
  // The "D" adds folders to the files; the call above without it listed one entry although SUB was
  // there. The loop searches for SUB instead of expecting it at a fixed place.
  const Value with_folders = call("DIRECTORY", {Value(""), Value("D")});
  for (const Value& entry : with_folders.items())
    sub_listed |= entry.items()[0].text() == "SUB" && entry.items()[4].text().find('D') != std::string::npos;
  EXPECT_TRUE(sub_listed);
}

TEST_F(FilesTest, TheUpperCaseSettingConvertsOnlyTheFileName) {
  std::filesystem::create_directory(folder_.path() / "sub");
  runtime.settings.file_case = FileCase::Upper;
  // The folder is named in lower case, so where names are exact, converting the whole path would
  // look for a folder SUB that does not exist.
  const int h = number("FCREATE", {Value("sub/stoc.dbf")});
  ASSERT_GE(h, 0);
  call("FCLOSE", {Value(h)});
  EXPECT_NE(folder_.read("sub/STOC.DBF"), "<missing>");
  EXPECT_TRUE(call("FILE", {Value("sub/stoc.dbf")}).logical());
  // The mask is converted like a name, so "*.dbf" finds STOC.DBF.
  EXPECT_EQ(call("DIRECTORY", {Value("sub/*.dbf")}).items().size(), 1u);
  runtime.settings.file_case = FileCase::AsWritten;
  if (!os::is_windows) {
    EXPECT_FALSE(call("FILE", {Value("sub/stoc.dbf")}).logical()) << "names are exact on Linux";
  }
}

TEST_F(FilesTest, CurdirHasNoDriveAndNoLeadingSeparator) {
  const std::string folder = call("CURDIR").text();
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(os::is_separator(folder.front()));
  EXPECT_EQ(folder.find(':'), std::string::npos);
  // Only the last folder name is compared, so the test does not depend on where the temporary
  // folder lies.
  const std::string tail = folder_.path().filename().string();
  EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
}

TEST_F(FilesTest, GetenvGivesTheValueOrEmpty) {
  // Sets the variable within the test process, so the result does not depend on the machine's own
  // environment.
  os::set_environment("RV_TEST_GETENV", "ON");
  EXPECT_EQ(call("GETENV", {Value("RV_TEST_GETENV")}).text(), "ON");
  EXPECT_EQ(call("GETENV", {Value("RV_TEST_NOT_SET_ANYWHERE")}).text(), "");
}

}  // namespace
}  // namespace xb
