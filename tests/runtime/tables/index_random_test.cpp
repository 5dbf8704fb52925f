// A seeded random run of appends, key changes, deletes and seeks through the table
// functions, checked against a simple model of the index: the set of (key, record) pairs.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ntx_support.hpp"
#include "table_fixture.hpp"

namespace xb::testing {
namespace {

constexpr int kKeySize = 4;
constexpr int kOperations = 1500;
// With 1500 operations this gives ten checks, and every second one also closes and reopens the
// files.
constexpr int kCheckEvery = 150;

using Entry = std::pair<std::string, long>;

// Each change is made to the table and to the model alike. A deleted record keeps its index entry,
// so deleting touches only `deleted_`, and the model hides such records when it is asked for them.
// The parameter says whether the table is opened shared.
class IndexRandomRun : public TableTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    call("DBCREATE", {Value(folder.file("r.dbf")), Value::array({field("CODE", "C", kKeySize)})});
    use(folder.file("r.dbf"), GetParam());
    call("DBCREATEINDEX", {Value(folder.file("r")), Value("CODE")});
  }
  void open() {
    use(folder.file("r.dbf"), GetParam());
    call("DBSETINDEX", {Value(folder.file("r"))});
  }

  /// A short key from few letters, so that equal keys and shared prefixes are common.
  std::string random_text(int longest) {
    std::string text(std::uniform_int_distribution<int>(0, longest)(random_), ' ');
    // Three letters and lengths 0 to 4 make only 121 different texts, far fewer than the roughly
    // 525 appends of a run, so equal keys are certain to be common.
    for (char& c : text) c = static_cast<char>('A' + std::uniform_int_distribution<int>(0, 2)(random_));
    return text;
  }
  std::string padded(std::string text) {
    text.resize(kKeySize, ' ');
    return text;
  }
  // Needs at least one record, as the range 1 to 0 is not allowed; the test appends while there is
  // none.
  long any_record() { return std::uniform_int_distribution<long>(1, static_cast<long>(keys_.size()))(random_); }
  bool visible(long record) const { return !runtime.settings.deleted || !deleted_.contains(record); }
  long recno() { return static_cast<long>(call("RECNO").num()); }

  void append() {
    const std::string key = padded(random_text(kKeySize));
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value(key)});
    call("DBUNLOCK");
    keys_.push_back(key);
    // Record numbers start at 1, so the size after the push is the new record's number; inserting
    // before the push would be one short.
    model_.insert({key, static_cast<long>(keys_.size())});
  }
  void change_key() {
    const long record = any_record();
    const std::string key = padded(random_text(kKeySize));
    call("DBGOTO", {Value(record)});
    ASSERT_TRUE(call("RLOCK").logical());
    call("FIELDPUT", {Value(1), Value(key)});
    call("DBUNLOCK");
    // The old pair can only be found while `keys_` still holds the old key, so this comes before
    // the assignment.
    model_.erase({keys_[static_cast<std::size_t>(record - 1)], record});
    keys_[static_cast<std::size_t>(record - 1)] = key;
    model_.insert({key, record});
  }
  void delete_or_recall() {
    const long record = any_record();
    call("DBGOTO", {Value(record)});
    ASSERT_TRUE(call("RLOCK").logical());
    // `erase` returns 1 if the record was marked deleted, so it tests the mark and clears it in
    // one step.
    if (deleted_.erase(record)) {
      call("DBRECALL");
    } else {
      call("DBDELETE");
      deleted_.insert(record);
    }
    call("DBUNLOCK");
  }
  void seek() {
    const std::string prefix = random_text(kKeySize - 1);
    const bool soft = std::bernoulli_distribution(0.5)(random_);
    const bool found = call("DBSEEK", {Value(prefix), Value(soft)}).logical();
    // Records start at 1, so 0 sorts before every entry with the same key. An unpadded prefix also
    // sorts before the padded keys it begins: `AB` comes before `AB  `.
    auto at = model_.lower_bound({prefix, 0});
    while (at != model_.end() && !visible(at->second)) ++at;
    // An empty prefix begins every key, so it is found whenever a visible record exists.
    const bool expect_found = at != model_.end() && at->first.starts_with(prefix);
    ASSERT_EQ(found, expect_found) << "seek '" << prefix << "'";
    // A soft seek that misses stops at the next visible record; a hard miss, or nothing visible
    // further on, ends at EOF.
    if (expect_found || (soft && at != model_.end())) {
      ASSERT_EQ(recno(), at->second) << "seek '" << prefix << "'";
    } else {
      ASSERT_TRUE(call("EOF").logical()) << "seek '" << prefix << "'";
    }
  }
  /// Every visible record in index order, forwards and backwards.
  void check_order() {
    std::vector<long> expected;
    for (const Entry& entry : model_)
      if (visible(entry.second)) expected.push_back(entry.second);
    std::vector<long> forward, backward;
    for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) forward.push_back(recno());
    for (call("DBGOBOTTOM"); !call("BOF").logical(); call("DBSKIP", {Value(-1)})) backward.push_back(recno());
    std::reverse(backward.begin(), backward.end());
    // Equal keys must come in record order, because the set sorts its pairs by key and then by
    // record.
    ASSERT_EQ(forward, expected);
    ASSERT_EQ(backward, expected);
  }

  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other numbers with another one.
  std::mt19937 random_{20240315};
  std::vector<std::string> keys_;  ///< by record number - 1
  std::set<long> deleted_;
  std::set<Entry> model_;
};

TEST_P(IndexRandomRun, TheIndexAgreesWithTheModel) {
  for (int step = 1; step <= kOperations; ++step) {
    // About 35 in 100 steps append, 25 change a key, 10 delete or recall and 30 seek.
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (keys_.empty() || roll < 35) {
      append();
    } else if (roll < 60) {
      change_key();
    } else if (roll < 70) {
      delete_or_recall();
    } else {
      seek();
    }
    // A failed ASSERT only leaves the helper it stands in, so the loop has to stop itself.
    if (HasFatalFailure()) return;
    if (step % kCheckEvery == 0) {
      // The flipped setting also holds for the next 150 steps, so seeks run both with deleted
      // records hidden and with them shown.
      runtime.settings.deleted = !runtime.settings.deleted;
      check_order();
      if (HasFatalFailure()) return;
      // Now and then everything is written and the files opened again.
      if (step % (2 * kCheckEvery) == 0) {
        call("DBCLOSEALL");
        open();
      }
    }
  }
  call("DBCLOSEALL");
  const test::NtxWalk walk = test::walk_ntx(folder.file("r.NTX"));
  ASSERT_EQ(walk.fault, "");
  std::vector<Entry> stored;
  for (const NtxEntry& entry : walk.entries) stored.emplace_back(entry.key, static_cast<long>(entry.record));
  // The file is read directly here, so the entries of deleted records count whatever the setting
  // is.
  EXPECT_EQ(stored, std::vector<Entry>(model_.begin(), model_.end()));
  EXPECT_GT(walk.depth, 1u);  // pages were split and merged on the way
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(ExclusiveAndShared, IndexRandomRun, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shared" : "Exclusive"; });

}  // namespace
}  // namespace xb::testing
