// Indexes that the table functions make and keep up read the same in a reader we did not
// write: Debian's XBase::Index lists the keys and record numbers of an NTX file in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "../table_fixture.hpp"

namespace xb::testing {
namespace {

// Two indexes, one on a text expression and one on a number, are kept up while 900 records are
// appended and some earlier ones get new keys. The expected entries come from the table itself,
// read in natural order and sorted by key and record. Perl's listing of each closed file must
// match them; without the Perl module the test is skipped.
constexpr const char* kListing =
    "perl -MXBase::Index -e '$i = XBase::Index->new($ARGV[0], type => $ARGV[1]) or die XBase::Index->errstr;"
    " $i->prepare_select; while (my ($k, $v) = $i->fetch) { print \"$k|$v\\n\" }'";

// Gives no lines if the pipe can't be opened. A die in Perl adds nothing to the listing, as its
// message goes to standard error, but it shows as a non-zero status at pclose.
std::vector<std::string> reader_listing(const std::string& path, const std::string& type) {
  std::vector<std::string> lines;
  FILE* pipe = ::popen((std::string(kListing) + " '" + path + "' " + type).c_str(), "r");
  if (!pipe) return lines;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c != '\n') {
      line += static_cast<char>(c);
    } else {
      lines.push_back(std::exchange(line, {}));
    }
  }
  EXPECT_EQ(::pclose(pipe), 0);
  return lines;
}

class IndexReaders : public TableTest {
 protected:
  void SetUp() override {
    if (std::system("perl -MXBase::Index -e 1 2>/dev/null") != 0) GTEST_SKIP() << "XBase::Index is not installed";
  }
};

TEST_F(IndexReaders, XbaseListsOurKeptUpIndexesInOurOrder) {
  call("DBCREATE", {Value(folder.file("doc.dbf")),
                    Value::array({field("CODE", "C", 5), field("DAY", "D", 8), field("QTY", "N", 7, 2)})});
  use(folder.file("doc.dbf"));
  call("DBCREATEINDEX", {Value(folder.file("doc")), Value("CODE+DTOS(DAY)")});
  call("DBCREATEINDEX", {Value(folder.file("qty")), Value("QTY")});
  call("DBCLEARINDEX");
  call("DBSETINDEX", {Value(folder.file("doc"))});
  call("DBSETINDEX", {Value(folder.file("qty"))});
  std::mt19937 random(11);
  constexpr int kRecords = 900;
  for (int n = 1; n <= kRecords; ++n) {
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value("C" + std::to_string(random() % 90))});
    // Days stay within 1 to 28, which every month has: n = 14 gives month 3, day 15.
    call("FIELDPUT", {Value(2), Value(Date::from_ymd(2020 + static_cast<int>(random() % 5), 1 + n % 12, 1 + n % 28))});
    call("FIELDPUT", {Value(3), Value::number(static_cast<int>(random() % 20001) / 100.0 - 100, 7, 2)});
    if (n % 4 == 0) {  // a key changed later: the record moves in both indexes
      // n = 4 gives record 2 the code M4 and the quantity -0.4. M sorts after C, so the text key
      // moves behind all keys not yet changed.
      call("DBGOTO", {Value(n / 2)});
      call("FIELDPUT", {Value(1), Value("M" + std::to_string(n))});
      call("FIELDPUT", {Value(3), Value(-n / 10.0)});
    }
  }
  // What the indexes must hold, from the table itself.
  std::vector<std::pair<std::string, int>> texts;
  std::vector<std::pair<double, int>> numbers;
  call("DBSETORDER", {Value(0)});
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) {
    const int record = static_cast<int>(call("RECNO").num());
    // The text keeps its padding to 5 characters, as in the key expression: C7, three blanks, then
    // 20210315.
    texts.emplace_back(call("FIELDGET", {Value(1)}).text() + call("FIELDGET", {Value(2)}).date().dtos(), record);
    numbers.emplace_back(call("FIELDGET", {Value(3)}).num(), record);
  }
  call("DBCLOSEALL");
  // Pairs compare by key, then by record number, which is the order equal keys have in the index.
  std::sort(texts.begin(), texts.end());
  std::sort(numbers.begin(), numbers.end());

  std::vector<std::string> expected_texts;
  for (const auto& [key, record] : texts) expected_texts.push_back(key + "|" + std::to_string(record));
  EXPECT_EQ(reader_listing(folder.file("doc.NTX"), "C"), expected_texts);
  const std::vector<std::string> listed = reader_listing(folder.file("qty.NTX"), "N");
  // Stops here on a mismatch, since the loop uses one position for both lists.
  ASSERT_EQ(listed.size(), numbers.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::size_t bar = listed[i].find('|');
    EXPECT_NEAR(std::stod(listed[i].substr(0, bar)), numbers[i].first, 1e-9) << listed[i];
    EXPECT_EQ(std::stoi(listed[i].substr(bar + 1)), numbers[i].second) << listed[i];
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace xb::testing
