#include "print/text_printing.hpp"

#include <gtest/gtest.h>

#include "print_fixture.hpp"
#include "runtime/library/files.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/screen/test_console.hpp"
#include "ui/bottom_line.hpp"

namespace qkit::testing {
namespace {

constexpr std::string_view kEnd = "\r\n";
constexpr std::string_view kPageEnd = "\f\r";
constexpr int kWidth = 40;

class TextPrintingTest : public PrintTest {
 protected:
  TextPrintingTest() : console(xb::use_test_console()) { set_device_template(folder.file("OUT.PRN")); }

  /// A printer job of `length` lines a page with `reserve` lines kept at the foot.
  PrintJob text_job(int length, int reserve, int first = 0, int last = 0) {
    PrintJob job = new_job("P", "TEST");
    job.width() = kWidth;
    job.page_length() = length;
    job.bottom_reserve() = xb::Value(reserve);
    job.first_page() = first;
    job.last_page() = last;
    return job;
  }

  /// Prints the file through Q_PRINTTEXT inside the job and gives what the printer got.
  std::string print_file(const PrintJob& job, const std::string& text, xb::Value read_width = {}) {
    folder.write("TEXT.TXT", text);
    print(job, [&] {
      call("Q_PRINTTEXT",
           {job.value(), xb::Value("FILE:" + folder.file("TEXT.TXT")), xb::Value(), xb::Value(), read_width});
    });
    return folder.read("OUT.PRN");
  }

  static std::string header(int page, int margin) {
    const std::string right = "TEST 15/03/2024 Pag.  " + std::to_string(page);
    return std::string(margin, ' ') + "Titlu" + std::string(kWidth - 5 - right.size(), ' ') + right;
  }
  static std::string footer(int page, int margin) {
    const std::string text = "- " + std::to_string(page) + ". -";
    const std::size_t left = (kWidth - text.size()) / 2;
    return std::string(margin, ' ') + std::string(left, ' ') + text + std::string(kWidth - text.size() - left, ' ');
  }
  static std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "linia " + std::to_string(i) + "\r\n";
    return text;
  }
  static int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  xb::TestConsole& console;
};

TEST_F(TextPrintingTest, PagesGetHeadersFootersAndTheirEnds) {
  const std::string out = print_file(text_job(6, 3), "a\nb\r\nc");
  const std::string e(kEnd);
  EXPECT_EQ(out, "<I><F1>" + header(1, 2) + e + "  a" + e + "  b" + e + e + footer(1, 2) + e + std::string(kPageEnd) +
                     header(2, 0) + e + "c" + e + e + e + footer(2, 0) + e + std::string(kPageEnd));
}

TEST_F(TextPrintingTest, APrintOfOnePageHasNoFooterAndAnEmptyTextOnlyTheHeader) {
  EXPECT_EQ(print_file(text_job(10, 3), "x\n"), "<I><F1>" + header(1, 2) + "\r\n  x" + std::string(kPageEnd));
  EXPECT_EQ(print_file(text_job(10, 3), ""), "<I><F1>" + header(1, 2) + std::string(kPageEnd));
}

TEST_F(TextPrintingTest, AnOverlongLineIsPrintedInPiecesOfTheReadWidth) {
  const std::string out = print_file(text_job(20, 1), std::string(10, 'a') + std::string(10, 'b') + "ccccc\n", 10);
  EXPECT_NE(out.find("  aaaaaaaaaa\r\n  bbbbbbbbbb\r\n  ccccc"), std::string::npos) << out;
}

TEST_F(TextPrintingTest, EveryLineIsPrintedOnceAcrossTheBlocksOfFiftyLines) {
  for (int count : {49, 50, 51, 100, 120}) {
    SCOPED_TRACE(count);
    const std::string out = print_file(text_job(300, 1), lines(count));
    EXPECT_EQ(occurrences(out, "linia "), count);
    EXPECT_EQ(occurrences(out, "linia " + std::to_string(count) + "\f"), 1) << "the last line ends the print";
  }
}

TEST_F(TextPrintingTest, PagesBeforeTheFirstGoToNothingAndPrintingStopsAfterTheLast) {
  // 4 lines a page: 20 lines make 5 pages; pages 3 and 4 are wanted.
  const std::string out = print_file(text_job(8, 3, 3, 4), lines(20));
  EXPECT_EQ(out.substr(0, 7 + header(3, 2).size()), "<I><F1>" + header(3, 2)) << "the start sequence, then page 3";
  EXPECT_EQ(occurrences(out, "linia "), 8);
  EXPECT_NE(out.find("linia 9\r\n"), std::string::npos);
  EXPECT_NE(out.find("linia 16\r\n"), std::string::npos);
  EXPECT_EQ(out.find("linia 17"), std::string::npos);
  EXPECT_NE(out.find(footer(4, 0) + "\r\n" + std::string(kPageEnd)), std::string::npos) << "page 4 ends the print";
}

TEST_F(TextPrintingTest, EscapeInterruptsWithANoticeTwoRowsBelow) {
  console.key(xb::key::Esc);
  const std::string out = print_file(text_job(20, 1), lines(5));
  EXPECT_EQ(out, "<I><F1>" + header(1, 2) + "\r\n\r\n  Listare intrerupta !" + std::string(kPageEnd));
}

TEST_F(TextPrintingTest, AHandleIsReadFromItsStartAndGivenBackWhereItStood) {
  folder.write("OWN.TXT", lines(3));
  const int handle = xb::FOPEN({folder.file("OWN.TXT")}, {xb::fopen_mode::Read});
  for (long long position : {0LL, 9LL}) {
    xb::FSEEK({handle}, {position}, {xb::fseek_origin::Begin});
    const PrintJob job = text_job(20, 1);
    print(job, [&] { call("Q_PRINTTEXT", {job.value(), xb::Value("handle:" + std::to_string(handle))}); });
    EXPECT_EQ(occurrences(folder.read("OUT.PRN"), "linia "), 3);
    EXPECT_EQ(xb::FSEEK({handle}, {0}, {xb::fseek_origin::Current}), position);
  }
  xb::FCLOSE({handle});
}

TEST_F(TextPrintingTest, ASourceThatIsNoFileNorHandlePrintsNothing) {
  const struct {
    xb::Value source;
    const char* message;
  } cases[] = {
      {xb::Value(), "nu s-a transmis un nume de fisier"},
      {xb::Value("TEXT.TXT"), "nu s-a transmis un nume de fisier"},
      {xb::Value("FILE:" + folder.file("NONE.TXT")), "Fisier inexistent: "},
      {xb::Value("handle:0"), "Eroare numar handle !"},
  };
  // Batch mode collects the messages.
  runtime.variables.declare_public("ApelBat", xb::Value(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    batch_state().messages = xb::Value::array();
    const PrintJob job = text_job(20, 1);
    print(job, [&] { call("Q_PRINTTEXT", {job.value(), c.source}); });
    ASSERT_EQ(batch_state().messages.items().size(), 1u);
    EXPECT_NE(batch_state().messages.items()[0].text().find(c.message), std::string::npos);
    EXPECT_EQ(folder.read("OUT.PRN"), "<I><F1>" + std::string(kPageEnd)) << "no header, no line";
  }
}

TEST_F(TextPrintingTest, AMemoIsWrappedAtTheWidthWithoutItsTrailingEmptyLines) {
  const PrintJob job = text_job(20, 1);
  print(job, [&] {
    call("Q_PRINTMEMO", {job.value(), xb::Value("unu doi trei patru\r\ncinci\r\n\r\n  \r\n"), xb::Value(0), xb::Value(),
                         xb::Value(9)});
  });
  EXPECT_EQ(folder.read("OUT.PRN"),
            "<I><F1>" + header(1, 2) + "\r\n  unu doi\r\n  trei\r\n  patru\r\n  cinci" + std::string(kPageEnd));

  const PrintJob blank = text_job(20, 1);
  print(blank, [&] { call("Q_PRINTMEMO", {blank.value(), xb::Value("\r\n \r\n")}); });
  EXPECT_EQ(folder.read("OUT.PRN"), "<I><F1>" + header(1, 2) + std::string(kPageEnd)) << "blank lines only: none";
}

TEST_F(TextPrintingTest, AListTitleHasItsFurtherLinesUnderTheHeader) {
  PrintJob job = text_job(20, 1);
  job.page_title() = texts({"Firma", "Adresa"});
  print(job, [&] { EXPECT_FALSE(call("PRINT_HEADER", {job.value()}).logical()); });
  const std::string right = "TEST 15/03/2024 Pag.  0";
  EXPECT_EQ(folder.read("OUT.PRN"), "<I><F1>Firma" + std::string(kWidth - 5 - right.size(), ' ') + right +
                                        "\r\nAdresa" + std::string(kWidth - 6, ' ') + std::string(kPageEnd));
  job.page_title() = xb::Value("   ");
  EXPECT_TRUE(call("PRINT_HEADER", {job.value()}).logical()) << "an empty title prints nothing";
}

}  // namespace
}  // namespace qkit::testing
