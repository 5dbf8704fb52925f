/*
 * Checks reading and writing text files through the runtime: line by line, character by character,
 * and whole files at once. The functions work on one current input file and one current output
 * file, which they remember between calls, so each test opens, uses and closes in that order.
 * Every test works in a temporary folder and compares the exact bytes left there. A failed
 * operation ends the program, and run_to_end turns that end into an exit code and a message to
 * compare.
 */
#include "base/text_files.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/end_capture.hpp"
#include "runtime/library/files.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

using testing::run_to_end;

using Line = std::pair<std::string, std::string>;  // text, line end

class TextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.enter(); }

  // Static, so that a lambda without captures can use it, as the one handed to run_to_end does.
  static xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
    return xb::call_function(name, std::move(args));
  }

  /// Every line Q_GETLINE gives for the file, until it answers false.
  std::vector<Line> lines_of(const std::string& bytes) {
    folder_.write("IN.TXT", bytes);
    EXPECT_TRUE(call("Q_OPENINP", {xb::Value("IN.TXT")}).logical());
    std::vector<Line> lines;
    auto text = std::make_shared<xb::Value>();
    auto end = std::make_shared<xb::Value>();
    // Both cells are passed by reference and filled again on each call, so their texts are copied
    // into the list before the next one.
    while (call("Q_GETLINE", {xb::Value::reference(text), xb::Value::reference(end)}).logical())
      lines.emplace_back(text->text(), end->text());
    EXPECT_TRUE(call("Q_CLOSEINP").logical());
    return lines;
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder_;
};

TEST_F(TextFilesTest, ReadsLinesWithEveryKindOfLineEnd) {
  struct Case {
    std::string bytes;
    std::vector<Line> lines;
  };
  // With 511 characters the CR is byte 512 and the LF byte 513, which puts a 512-byte boundary
  // between them. One more character moves the whole line end behind that boundary.
  const std::string long_line(511, 'x');
  // Two different characters out of CR and LF make one line end in either order, but two equal
  // ones do not: "a\r\r\nb" has an empty line in the middle. An end mark at the start of a line
  // stops the reading, so "after" is never seen. The literals are split after \x1A because a
  // following "c" or "a" would be read as another hex digit.
  const Case cases[] = {
      {"", {}},
      {"a\r\nb", {{"a", "\r\n"}, {"b", ""}}},
      {"a\r\r\nb", {{"a", "\r"}, {"", "\r\n"}, {"b", ""}}},
      {"a\n\rb\nc\fd\r", {{"a", "\n\r"}, {"b", "\n"}, {"c", "\f"}, {"d", "\r"}}},
      {"\r\n\r\n", {{"", "\r\n"}, {"", "\r\n"}}},
      // The end mark ends a line; reading goes on after it.
      {"ab\x1A"
       "cd\r\n",
       {{"ab", ""}, {"cd", "\r\n"}}},
      {"x\r\n\x1A"
       "after",
       {{"x", "\r\n"}}},
      {"\x1A"
       "abc",
       {}},
      // A CR that ends one read and its LF that begins the next are one line end.
      {long_line + "\r\nz", {{long_line, "\r\n"}, {"z", ""}}},
      {long_line + "a" + "\n\rz", {{long_line + "a", "\n\r"}, {"z", ""}}},
  };
  // Only the first 20 bytes label a failure, which keeps the long lines out of the message.
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST_F(TextFilesTest, ReadsAFileOfManyBuffersLineByLine) {
  std::string bytes;
  std::vector<Line> expected;
  for (int i = 0; i < 2000; ++i) {
    // The lengths vary by 0 to 36 dots, so line ends fall at many different places relative to the
    // buffer's edges.
    const std::string line = "linia " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), '.');
    bytes += line + "\r\n";
    expected.emplace_back(line, "\r\n");
  }
  // The closing end mark stands at the start of a line and therefore adds no empty line to the
  // result.
  EXPECT_EQ(lines_of(bytes + "\x1A"), expected);
}

TEST_F(TextFilesTest, CharactersCanBeLookedAtBeforeTheyAreTaken) {
  folder_.write("IN.TXT", "ab");
  EXPECT_EQ(call("Q_IHANDLE").num(), 0);
  call("Q_OPENINP", {xb::Value("IN.TXT")});
  EXPECT_GT(call("Q_IHANDLE").num(), 0);
  // The steps depend on each other: Q_NEXTCHAR leaves the character in place, Q_GETCHAR moves past
  // it. After the last one both give the end mark, as often as asked, although the file holds
  // none.
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"Q_NEXTCHAR", "a"}, {"Q_NEXTCHAR", "a"},    {"Q_GETCHAR", "a"},    {"Q_NEXTCHAR", "b"},
      {"Q_GETCHAR", "b"},  {"Q_NEXTCHAR", "\x1A"}, {"Q_GETCHAR", "\x1A"}, {"Q_GETCHAR", "\x1A"},
  };
  for (const auto& [function, result] : steps) EXPECT_EQ(call(function).text(), result) << function;
  call("Q_CLOSEINP");
  EXPECT_EQ(call("Q_IHANDLE").num(), 0);
}

TEST_F(TextFilesTest, WritesLinesAndTheTail) {
  struct Case {
    std::vector<xb::Value> close_args;
    std::string bytes;
  };
  // Q_CLOSEOUT writes its argument as the tail: without one, or with NIL, that is the end mark; an
  // empty text writes nothing.
  const Case cases[] = {
      {{}, "a\r\nb\n\x1A"},
      {{xb::Value()}, "a\r\nb\n\x1A"},
      {{xb::Value("")}, "a\r\nb\n"},
      {{xb::Value("--\r\n")}, "a\r\nb\n--\r\n"},
  };
  for (const Case& c : cases) {
    // The old content is longer than the new, so any byte that was not cut off on opening would
    // show in the comparison.
    folder_.write("OUT.TXT", "an older and longer text");
    EXPECT_TRUE(call("Q_OPENOUT", {xb::Value("OUT.TXT"), xb::Value(false)}).logical());
    EXPECT_TRUE(call("Q_PUTLINE", {xb::Value("a")}).logical());
    EXPECT_TRUE(call("Q_PUTLINE", {xb::Value("b"), xb::Value("\n")}).logical());
    EXPECT_TRUE(call("Q_CLOSEOUT", c.close_args).logical());
    EXPECT_EQ(folder_.read("OUT.TXT"), c.bytes);
  }
}

TEST_F(TextFilesTest, AppendsToAnExistingFileAndCreatesAMissingOne) {
  folder_.write("LOG.TXT", "1\r\n");
  for (const char* name : {"LOG.TXT", "NEW.TXT"}) {
    call("Q_OPENOUT", {xb::Value(name), xb::Value(true)});
    call("Q_PUTLINE", {xb::Value("2")});
    // The empty tail matters when appending: an end mark left in the file would stop later reading
    // at that line.
    call("Q_CLOSEOUT", {xb::Value("")});
  }
  EXPECT_EQ(folder_.read("LOG.TXT"), "1\r\n2\r\n");
  EXPECT_EQ(folder_.read("NEW.TXT"), "2\r\n");
}

TEST_F(TextFilesTest, OpeningASecondOutputFileClosesTheFirstWithItsLines) {
  call("Q_OPENOUT", {xb::Value("FIRST.TXT")});
  call("Q_PUTLINE", {xb::Value("unu")});
  call("Q_OPENOUT", {xb::Value("SECOND.TXT")});
  call("Q_PUTLINE", {xb::Value("doi")});
  // The first file is closed: nothing holds it against an exclusive open.
  const double exclusive =
      call("FOPEN", {xb::Value("FIRST.TXT"), xb::Value(xb::fopen_mode::ReadWrite + xb::fopen_mode::Exclusive)}).num();
  // FOPEN answers a negative number on failure, which is what a handle still open on the file
  // would cause.
  EXPECT_GE(exclusive, 0);
  call("FCLOSE", {xb::Value(exclusive)});
  call("Q_CLOSEOUT");
  // The first file got its line but no end mark; only the explicit Q_CLOSEOUT added one, to the
  // second.
  EXPECT_EQ(folder_.read("FIRST.TXT"), "unu\r\n");
  EXPECT_EQ(folder_.read("SECOND.TXT"), "doi\r\n\x1A");
}

// The output file is still open when a failed open of another file ends the program. The line must
// already be on disk by then, without a tail, since Q_CLOSEOUT never ran.
TEST_F(TextFilesTest, LinesWrittenStayInTheFileWhenTheProgramEnds) {
  call("Q_OPENOUT", {xb::Value("JOURNAL.TXT")});
  call("Q_PUTLINE", {xb::Value("*** inceput")});
  const auto ended = run_to_end([] { call("Q_OPENINP", {xb::Value("MISSING.TXT")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(folder_.read("JOURNAL.TXT"), "*** inceput\r\n");
}

TEST_F(TextFilesTest, EveryFailedOperationEndsTheProgramWithTheSystemError) {
  struct Case {
    std::vector<std::pair<const char*, std::vector<xb::Value>>> calls;
    std::string message;
  };
  // The file layer tells a missing folder apart only on Windows.
  const std::string missing_folder = "Eroare DOS 3";  // both systems tell a missing folder apart
  // The message names the file in upper case without trailing blanks. Error 2 is a missing file, 3
  // a missing folder and 6 an invalid handle. With no file open the name is empty, also after a
  // file was opened and closed again, as the last case shows.
  const Case cases[] = {
      {{{"Q_OPENINP", {xb::Value("missing.txt ")}}}, "Eroare DOS 2 ptr. fisierul MISSING.TXT"},
      {{{"Q_OPENOUT", {xb::Value("nu/aici.txt")}}}, missing_folder + " ptr. fisierul NU/AICI.TXT"},
      {{{"Q_MEMOWRIT", {xb::Value("nu/aici.txt"), xb::Value("x")}}}, missing_folder + " ptr. fisierul NU/AICI.TXT"},
      // Writing with no output file open.
      {{{"Q_PUTLINE", {xb::Value("x")}}}, "Eroare DOS 6 ptr. fisierul "},
      {{{"Q_OPENINP", {xb::Value("IN.TXT")}}, {"Q_CLOSEINP", {}}, {"Q_GETCHAR", {}}}, "Eroare DOS 6 ptr. fisierul "},
  };
  folder_.write("IN.TXT", "x");
  for (const Case& c : cases) {
    // Each case gets a Runtime of its own, because the case before it has just ended its program.
    xb::Runtime fresh;
    const auto ended = run_to_end([&] {
      for (const auto& [function, args] : c.calls) call(function, args);
    });
    EXPECT_EQ(ended.exit_code, 1) << c.message;
    EXPECT_EQ(ended.message, "EROARE: " + c.message);
  }
  EXPECT_TRUE(call("Q_FILEERR", {xb::Value("IN.TXT")}).logical()) << "no error, no end";
}

// The 700 bytes run through all 256 values almost three times, so CR, LF and the end mark are
// among them; reading back must neither convert them nor stop there.
TEST_F(TextFilesTest, WholeFilesAreWrittenAsTheyAreAndReadBack) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += static_cast<char>(i % 256);  // NULs and several pieces
  EXPECT_TRUE(call("Q_MEMOWRIT", {xb::Value("MEMO.TXT"), xb::Value(text)}).logical());
  EXPECT_EQ(folder_.read("MEMO.TXT"), text) << "no end mark is added";
  EXPECT_EQ(call("Q_MEMOREAD", {xb::Value("MEMO.TXT")}).text(), text);
  // A value that is not text still succeeds and leaves an empty file.
  EXPECT_TRUE(call("Q_MEMOWRIT", {xb::Value("EMPTY.TXT"), xb::Value(12)}).logical());
  EXPECT_EQ(folder_.read("EMPTY.TXT"), "");
  // A missing file reads as an empty text here, whereas Q_OPENINP ends the program for it.
  EXPECT_EQ(call("Q_MEMOREAD", {xb::Value("MISSING.TXT")}).text(), "");
}

}  // namespace
}  // namespace qkit
