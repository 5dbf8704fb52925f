/*
 * Exercises the functions that retry locking, appending and erasing while another station is in
 * the way. Time is a test clock that counts pauses, so a ten second wait costs nothing, and the
 * user's replies come from a prepared list. The other station is a second handle on the same
 * table, whose locks compete with those of the current area. Progress texts go to the bottom line,
 * and the same text becomes the question once the time is used up.
 */
#include "base/retries.hpp"
#include "runtime/os/platform.hpp"

#include <gtest/gtest.h>

#include "alias_fixture.hpp"

namespace qkit::testing {
namespace {

/// The table jrn open shared here, and a second station with the same table open shared.
class Retries : public AliasTest {
 protected:
  Retries() {
    make_table("JRN", {"J1", "J2"});
    define("jrn", "JRN", "JURNAL");
    EXPECT_TRUE(call("Q_USEALIAS", {xb::Value("jrn"), xb::Value(), xb::Value("S")}).logical());
    const xb::OpenRequest request{folder.file("JRN.DBF"), "OTHER", true, false};
    xb::ErrorInfo error;
    // Opened directly and not through the runtime's areas, so its locks belong to someone else as
    // far as the functions under test can tell.
    other_station = xb::DbfArea::open(kOtherArea, request, error);
    EXPECT_TRUE(other_station);
    call("DBSELECTAREA", {xb::Value(number_of("jrn"))});
  }
  ~Retries() override {
    // The table has to be closed here, while the base class still holds the folder it lies in.
    if (other_station) other_station->close();
  }

  static constexpr int kOtherArea = 300;
  std::unique_ptr<xb::DbfArea> other_station;
};

struct LockCase {
  const char* function;
  const char* message;
};

const LockCase kLockCases[] = {
    {"Q_FILLOCK", "Incerc sa blochez fisierul "},
    {"Q_RECLOCK", "Incerc sa blochez un articol in fis. "},
    {"Q_ADDREC", "Incerc sa adaug un articol in fis. "},
};

TEST_F(Retries, AHeldLockIsTriedEveryHalfSecondForTenSecondsThenTheUserDecides) {
  ASSERT_TRUE(other_station->lock_file());
  // The messages name the table by its full path without the extension.
  const std::string file = folder.path().string() + xb::os::path_separator + "JRN";
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.function);
    struct Wait {
      xb::Value seconds;
      std::vector<bool> answers;
      int pauses;
      std::size_t questions;
    };
    // The number of pauses is the wait divided by half a second, so 1.5 seconds give 3. Two yes
    // answers make three rounds of 20 pauses; the third question finds no answer left, which
    // counts as a no.
    const Wait waits[] = {
        {xb::Value(), {}, 20, 1},            // 21 attempts, 20 pauses, the question
        {xb::Value(0), {}, 0, 0},            // once, silently
        {xb::Value(1.5), {}, 3, 1},          //
        {xb::Value(), {true, true}, 60, 3},  // each " Reluare " waits the full time again
    };
    for (const Wait& w : waits) {
      // The clock, the lines and the questions are shared by all the cases and would add up. The
      // time slept is not reset, so it is compared as a difference.
      clock->pauses = 0;
      observed().bottom_line.clear();
      questions.clear();
      answers.assign(w.answers.begin(), w.answers.end());
      const std::size_t records = current_table()->record_count();
      const double slept = clock->slept();
      EXPECT_FALSE(call(c.function, {w.seconds}).logical());
      EXPECT_EQ(clock->pauses, w.pauses);
      EXPECT_DOUBLE_EQ(clock->slept() - slept, 0.5 * w.pauses);
      EXPECT_EQ(observed().bottom_line, std::vector<std::string>(static_cast<std::size_t>(w.pauses), c.message + file));
      EXPECT_EQ(questions, std::vector<std::string>(w.questions, c.message + file));
      // A refused Q_ADDREC must not leave an empty record behind.
      EXPECT_EQ(current_table()->record_count(), records);
    }
  }
}

TEST_F(Retries, TheLockSucceedsOnTheAttemptAfterTheOtherStationLetsGo) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.function);
    ASSERT_TRUE(other_station->lock_file());
    clock->pauses = 0;
    // The sixth pause frees the file, so the attempt right after it succeeds and no seventh pause
    // is counted.
    clock->on_pause = [this](int pause) {
      if (pause == 6) other_station->unlock();  // three seconds
    };
    EXPECT_TRUE(call(c.function).logical());
    EXPECT_EQ(clock->pauses, 6);
    EXPECT_TRUE(questions.empty());
    // Without this release the other station could not lock the file at the start of the next
    // pass.
    call("Q_UNLOCK");
  }
  // The appended record was locked by the append and is there for the caller to fill.
  EXPECT_EQ(current_table()->record_count(), 3u);
}

TEST_F(Retries, ErasingAMissingFileSucceedsAtOnceAndAnExistingOneIsErased) {
  EXPECT_TRUE(call("Q_SAFEERASE", {xb::Value(folder.file("NONE.TXT"))}).logical());
  folder.write("OLD.TXT", "x");
  EXPECT_TRUE(call("Q_SAFEERASE", {xb::Value(folder.file("OLD.TXT"))}).logical());
  EXPECT_EQ(folder.read("OLD.TXT"), "<missing>");
  EXPECT_TRUE(observed().bottom_line.empty());
  EXPECT_EQ(clock->pauses, 0);
}

TEST_F(Retries, UnlockReleasesTheLocksOfTheCurrentArea) {
  ASSERT_TRUE(call("Q_FILLOCK", {xb::Value(0)}).logical());
  // A file lock held here refuses even a single record to the other station, which makes that
  // record a probe for whether the lock is still held.
  EXPECT_FALSE(other_station->lock_record(1));
  EXPECT_TRUE(call("Q_UNLOCK").logical());
  EXPECT_TRUE(other_station->lock_record(1));
}

TEST_F(Retries, WithoutADialogTheQuestionGivesUp) {
  // With no question function set, the wait answers false as if the user had declined.
  runtime.state<RetryState>().question = nullptr;
  EXPECT_FALSE(call("WAIT_FOR_LAN", {xb::Value("Incerc")}).logical());
}

}  // namespace
}  // namespace qkit::testing
