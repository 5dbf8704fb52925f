// The tree against a model: a seeded random run of inserts, removes, key changes and seeks,
// with the whole tree walked and checked after every batch.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "runtime/runtime.hpp"
#include "runtime/tables/ntx_file.hpp"
#include "runtime/tables/ntx_support.hpp"

namespace xb {
namespace {

/// An order other than the bytes': the letters backwards, as a code page's weights could be.
int backwards(std::string_view a, std::string_view b) { return b.compare(a); }

struct ModelOrder {
  KeyCollation collation;
  int keys(std::string_view a, std::string_view b) const { return collation ? collation(a, b) : a.compare(b); }
  bool operator()(const std::pair<std::string, std::uint32_t>& a,
                  const std::pair<std::string, std::uint32_t>& b) const {
    const int by_key = keys(a.first, b.first);
    return by_key != 0 ? by_key < 0 : a.second < b.second;
  }
};

using Model = std::set<std::pair<std::string, std::uint32_t>, ModelOrder>;

std::vector<NtxEntry> model_entries(const Model& model) {
  std::vector<NtxEntry> entries;
  for (const auto& [key, record] : model) entries.push_back({key, record});
  return entries;
}

/// Keys over a small alphabet, so that equal keys and shared prefixes are common.
class KeyMaker {
 public:
  KeyMaker(std::mt19937& random, std::size_t key_size) : random_(random), key_size_(key_size) {}
  std::string key() {
    std::string key(key_size_, ' ');
    const std::size_t used = std::min<std::size_t>(key_size_, 3);
    for (std::size_t i = 0; i < used; ++i) key[i] = "ABCD"[pick(4)];
    return key;
  }
  std::string prefix() { return key().substr(0, 1 + pick(std::min<std::size_t>(key_size_, 3))); }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  std::mt19937& random_;
  std::size_t key_size_;
};

std::optional<NtxEntry> model_seek(const Model& model, const std::string& prefix, bool soft) {
  for (const auto& [key, record] : model) {
    const std::string head = key.substr(0, prefix.size());
    if (model.key_comp().keys(head, prefix) < 0) continue;
    if (!soft && head != prefix) return std::nullopt;
    return NtxEntry{key, record};
  }
  return std::nullopt;
}

struct RunShape {
  int key_size;  // 250 gives two items a page: deep trees, a split or merge on most updates
  int batches;
  int per_batch;
  bool backwards = false;  // text keys through a collation that is not byte order
};

class NtxRandomRun : public ::testing::TestWithParam<RunShape> {
 protected:
  Runtime runtime;
  test::TempFolder folder;
};

TEST_P(NtxRandomRun, AgreesWithModelAndKeepsTreeRules) {
  const RunShape shape = GetParam();
  std::mt19937 random(20240611 + shape.key_size);
  KeyMaker keys(random, static_cast<std::size_t>(shape.key_size));
  const std::string path = folder.file("RUN.NTX");
  const KeyCollation collation = shape.backwards ? KeyCollation(backwards) : KeyCollation();
  auto index = NtxFile::create(path, "CODE", shape.key_size, 0, false, collation);
  ASSERT_NE(index, nullptr);
  Model model(ModelOrder{collation});
  std::vector<std::pair<std::string, std::uint32_t>> live;  // the model's entries, for picking
  std::uint32_t next_record = 1;
  std::size_t deepest = 0;
  auto forget = [&](std::size_t at) {
    model.erase(live[at]);
    live[at] = live.back();
    live.pop_back();
  };
  for (int batch = 0; batch < shape.batches; ++batch) {
    // Early batches grow the tree, later ones shrink it down to nothing and grow it again.
    const std::size_t insert_weight = batch % 4 == 3 ? 2 : 6;
    for (int step = 0; step < shape.per_batch; ++step) {
      const std::size_t action = keys.pick(10);
      if (action < insert_weight || live.empty()) {
        const NtxEntry entry{keys.key(), next_record++};
        ASSERT_TRUE(index->insert(entry));
        model.insert({entry.key, entry.record});
        live.emplace_back(entry.key, entry.record);
      } else if (action < 8) {
        const std::size_t at = keys.pick(live.size());
        ASSERT_TRUE(index->remove({live[at].first, live[at].second}));
        forget(at);
      } else {
        // A key change: the record leaves its old place and takes a new one.
        const std::size_t at = keys.pick(live.size());
        const auto [old_key, record] = live[at];
        const std::string new_key = keys.key();
        ASSERT_TRUE(index->remove({old_key, record}));
        ASSERT_TRUE(index->insert({new_key, record}));
        forget(at);
        model.insert({new_key, record});
        live.emplace_back(new_key, record);
      }
    }
    // Windows lets nobody read a file that is open exclusively: close it for the walk.
    index.reset();
    const test::NtxWalk walk = test::walk_ntx(path, collation);
    index = NtxFile::open(path, os::Access::ReadWrite, os::Share::Exclusive, collation);
    ASSERT_EQ(walk.fault, "") << "batch " << batch;
    ASSERT_EQ(walk.entries, model_entries(model)) << "batch " << batch;
    deepest = std::max(deepest, walk.depth);
    EXPECT_FALSE(index->remove({keys.key(), next_record})) << "an entry never added";
    for (int probe = 0; probe < 20; ++probe) {
      const std::string prefix = keys.prefix();
      const bool soft = probe % 2 == 1;
      ASSERT_EQ(index->seek(prefix, soft), model_seek(model, prefix, soft)) << prefix;
    }
    if (!live.empty()) {
      const auto [key, record] = live[keys.pick(live.size())];
      auto it = model.find({key, record});
      const auto after = std::next(it);
      EXPECT_EQ(index->next({key, record}),
                after == model.end() ? std::nullopt : std::optional<NtxEntry>({after->first, after->second}));
      EXPECT_EQ(
          index->previous({key, record}),
          it == model.begin() ? std::nullopt : std::optional<NtxEntry>({std::prev(it)->first, std::prev(it)->second}));
    }
  }
  EXPECT_GE(deepest, 3u) << "the run must reach inner pages below the root";
  // Walking the whole index both ways gives the model's order.
  std::vector<NtxEntry> forward, backward;
  for (auto at = index->first(); at; at = index->next(*at)) forward.push_back(*at);
  for (auto at = index->last(); at; at = index->previous(*at)) backward.insert(backward.begin(), *at);
  EXPECT_EQ(forward, model_entries(model));
  EXPECT_EQ(backward, model_entries(model));
}

INSTANTIATE_TEST_SUITE_P(KeySizes, NtxRandomRun,
                         ::testing::Values(RunShape{250, 24, 60}, RunShape{100, 20, 150}, RunShape{10, 16, 900},
                                           RunShape{100, 12, 150, true}),
                         [](const auto& info) {
                           return "key" + std::to_string(info.param.key_size) +
                                  (info.param.backwards ? "backwards" : "");
                         });

}  // namespace
}  // namespace xb
