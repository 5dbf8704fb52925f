// Our index files as an independent reader sees them: Debian's XBase::Index lists the keys
// and record numbers of an NTX file in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_support.hpp"

namespace xb {
namespace {

// These tests drive NtxFile directly, with no table: one inserts and removes text keys, one builds
// a number index in a single call, and one marks a built index out of step. Each then has Perl
// list the file while the index object still exists, so the entries must already be in the file by
// then. The listing is compared with the index's own walk or with values worked out in the test.
constexpr const char* kListing =
    "perl -MXBase::Index -e '$i = XBase::Index->new($ARGV[0], type => $ARGV[1]) or die XBase::Index->errstr;"
    " $i->prepare_select; while (my ($k, $v) = $i->fetch) { print \"$k|$v\\n\" }'";

// Perl loads the module and runs an empty program, so the status is zero only if the module loads.
bool reader_installed() { return std::system("perl -MXBase::Index -e 1 2>/dev/null") == 0; }

/// "key|record" lines as the reader prints them; `type` is C for texts, N for numbers.
std::vector<std::string> reader_listing(const std::string& path, const std::string& type) {
  const std::string command = std::string(kListing) + " '" + path + "' " + type;
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  // Waits for Perl to end; without this check a reader that died halfway would only look like a
  // short listing.
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return lines;
}

// Walks from first() through next() and writes the reader's own line form, so that text keys
// compare as whole strings.
std::vector<std::string> our_listing(NtxFile& index) {
  std::vector<std::string> lines;
  for (auto at = index.first(); at; at = index.next(*at)) lines.push_back(at->key + "|" + std::to_string(at->record));
  return lines;
}

class NtxReader : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!reader_installed()) GTEST_SKIP() << "XBase::Index is not installed";
  }
  Runtime runtime;
  test::TempFolder folder;
};

TEST_F(NtxReader, ListsTextKeysOfAnUpdatedTreeInOurOrder) {
  const std::string path = folder.file("NAMES.NTX");
  constexpr int kKeySize = 12;
  auto index = NtxFile::create(path, "UPPER(NAME)", kKeySize, 0, false, {});
  std::mt19937 random(7);
  std::vector<NtxEntry> live;
  for (std::uint32_t record = 1; record <= 3000; ++record) {
    // Only 400 names for 3000 records, so many keys are equal and the record number tells their
    // entries apart.
    NtxEntry entry{encode_key(Value("N" + std::to_string(random() % 400)), kKeySize, 0), record};
    index->insert(entry);
    live.push_back(entry);
    if (record % 3 == 0) {  // removals leave free pages for the inserts to take again
      // Mirrors the tree: what is picked from live must still be in the index, so remove() has to
      // succeed. The 1000 removals leave 2000 entries.
      const std::size_t at = random() % live.size();
      ASSERT_TRUE(index->remove(live[at]));
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  ASSERT_EQ(test::walk_ntx(path).fault, "");
  const std::vector<std::string> ours = our_listing(*index);
  ASSERT_EQ(ours.size(), live.size());
  EXPECT_EQ(reader_listing(path, "C"), ours);
}

TEST_F(NtxReader, ReadsBuiltNumberKeysAsTheirValues) {
  const std::string path = folder.file("AMOUNTS.NTX");
  std::vector<NtxEntry> entries;
  std::vector<std::pair<double, std::uint32_t>> expected;
  for (std::uint32_t record = 1; record <= 500; ++record) {
    // Record 1 gives 1916 / 4 - 250 = 229. Quarters are exact in a double and in two decimals, so
    // nothing is lost to rounding.
    const double amount = static_cast<int>(record * 7919 % 2001) / 4.0 - 250;  // -250.00 .. 250.00
    entries.push_back({encode_key(Value::number(amount, 9, 2), 9, 2), record});
    expected.emplace_back(amount, record);
  }
  std::sort(expected.begin(), expected.end());
  // The entries go in by record number, not by key, so the listing matches the sorted values only
  // if build() orders them.
  auto index = NtxFile::build(path, "AMOUNT", 9, 2, false, {}, entries);
  const std::vector<std::string> listed = reader_listing(path, "N");
  ASSERT_EQ(listed.size(), expected.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::size_t bar = listed[i].find('|');
    EXPECT_DOUBLE_EQ(std::stod(listed[i].substr(0, bar)), expected[i].first) << listed[i];
    EXPECT_EQ(std::stoul(listed[i].substr(bar + 1)), expected[i].second) << listed[i];
  }
}

TEST_F(NtxReader, ReadsAnIndexMarkedOutOfStep) {
  const std::string path = folder.file("MARKED.NTX");
  auto index = NtxFile::build(path, "CODE", 4, 0, false, {}, {{"BBBB", 2}, {"AAAA", 1}});
  // The mark must not keep another reader from listing the entries.
  index->mark_out_of_step();
  EXPECT_EQ(reader_listing(path, "C"), (std::vector<std::string>{"AAAA|1", "BBBB|2"}));
}

}  // namespace
}  // namespace xb
