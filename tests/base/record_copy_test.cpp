/*
 * Copies records between the current table and a hash of field names and values. Q_GETREC reads
 * the current record, Q_PUTREC appends one from a hash, and Q_CLONEREC appends a copy of the
 * current one. They work on whichever area is selected, so the tests switch areas to reach a
 * filled table, an empty one and an area with no table.
 */
#include "base/record_copy.hpp"

#include <gtest/gtest.h>

#include "alias_fixture.hpp"

namespace qkit::testing {
namespace {

class RecordCopy : public AliasTest {
 protected:
  RecordCopy() {
    make_table("PART", {"P1"});
    make_table("GOL");
    define("part", "PART", "PARTENERI");
    define("gol", "GOL", "GOL");
    // The last alias opened stays selected, so tests begin on part, at its single record.
    EXPECT_TRUE(call("Q_USEALIAS", {texts({"gol", "part"}), xb::Value(), xb::Value("S")}).logical());
  }
  // Positions count from 1, and the padding of the field is trimmed off.
  std::string field(int position) { return std::string(xb::trim(current_table()->get_field(position).text())); }
};

TEST_F(RecordCopy, ARecordIsCopiedAsAHashOfItsFields) {
  const xb::Value record = call("Q_GETREC");
  ASSERT_TRUE(record.is_hash());
  ASSERT_EQ(record.hash_ptr()->pairs.size(), 2u);
  EXPECT_EQ(record.hash_ptr()->pairs[0].first.text(), "CODE");
  // The hash keeps the value at full field width, trailing blanks included.
  EXPECT_EQ(record.hash_ptr()->pairs[1].second.text(), "Nume P1             ");

  EXPECT_TRUE(call("Q_CLONEREC").logical());
  // The appended copy becomes the current record.
  EXPECT_EQ(current_table()->record_number(), 2u);
  EXPECT_EQ(field(1), "P1");
  EXPECT_EQ(field(2), "Nume P1");

  // Keys that name no field are passed over; a key in any case names its field.
  auto partial = std::make_shared<xb::HashData>();
  partial->set(xb::Value("code"), xb::Value("P9"));
  partial->set(xb::Value("NICIUNUL"), xb::Value(1));
  EXPECT_TRUE(call("Q_PUTREC", {xb::Value(partial)}).logical());
  EXPECT_EQ(field(1), "P9");
  // A field the hash does not name stays blank; nothing carries over from the record that was
  // current before.
  EXPECT_EQ(field(2), "");
  EXPECT_EQ(current_table()->record_count(), 3u);
}

TEST_F(RecordCopy, NothingIsAppendedWithoutARecordToCopy) {
  EXPECT_FALSE(call("Q_PUTREC", {xb::Value::array()}).logical());
  EXPECT_FALSE(call("Q_PUTREC", {xb::Value(std::make_shared<xb::HashData>())}).logical());
  call("DBSELECTAREA", {xb::Value(number_of("gol"))});
  EXPECT_TRUE(call("Q_GETREC").is_nil());
  EXPECT_FALSE(call("Q_CLONEREC").logical());
  EXPECT_EQ(current_table()->record_count(), 0u);
  call("DBSELECTAREA", {xb::Value(kFirstScratchArea)});
  EXPECT_TRUE(call("Q_GETREC").is_nil());
  EXPECT_FALSE(call("Q_CLONEREC").logical());
  // Back on part, the count shows that the refused array and empty hash appended nothing there.
  call("DBSELECTAREA", {xb::Value(number_of("part"))});
  EXPECT_EQ(current_table()->record_count(), 1u);
}

}  // namespace
}  // namespace qkit::testing
