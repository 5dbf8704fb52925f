// The waits against a second real process that holds the table, its lock or a record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../alias_fixture.hpp"

namespace qkit::testing {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kPatience = std::chrono::seconds(20);

bool appears(const std::filesystem::path& file) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

class SecondStation : public AliasTest {
 protected:
  SecondStation() {
    make_table("JRN", {"J1", "J2"});
    define("jrn", "JRN", "JURNAL");
  }
  ~SecondStation() override { let_go(); }

  /// Starts the other station and waits until it holds what it was told to.
  void start(const std::string& hold) {
    flag_ = folder.file("station-" + std::to_string(++stations_));
    const std::string command = xb::test::helper_program("table_holder") + " " + folder.file("JRN.DBF") + " " + hold +
                                " " + flag_ + " > " + flag_ + ".log 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(appears(flag_ + ".held")) << folder.read(std::filesystem::path(flag_).filename().string() + ".log");
  }
  /// Tells the other station to let go and waits until it has closed the table.
  void let_go() {
    if (flag_.empty()) return;
    std::filesystem::remove(flag_ + ".held");
    EXPECT_TRUE(appears(flag_ + ".gone"));
    flag_.clear();
  }
  void let_go_at_pause(int pause) {
    clock->on_pause = [this, pause](int now) {
      if (now == pause) let_go();
    };
  }

 private:
  std::string flag_;
  int stations_ = 0;
};

TEST_F(SecondStation, AnExclusiveOpenElsewhereIsWaitedForAndThenAskedAbout) {
  start("exclusive");
  EXPECT_FALSE(call("Q_USEALIAS", {xb::Value("jrn"), xb::Value(), xb::Value("S")}).logical());
  EXPECT_EQ(clock->pauses, 10);
  EXPECT_EQ(questions, std::vector<std::string>{"Incerc sa deschid PARTAJAT fisierul JURNAL"});

  answers = {true};
  let_go_at_pause(23);
  EXPECT_TRUE(call("Q_USEALIAS", {xb::Value("jrn"), xb::Value(), xb::Value("S")}).logical());
  EXPECT_EQ(clock->pauses, 23);  // ten more pauses, the question answered " Reluare ", three more
  EXPECT_EQ(questions.size(), 2u);
}

TEST_F(SecondStation, LocksAndAppendsWaitForTheOtherStation) {
  struct Case {
    const char* hold;
    const char* function;
    const char* message;
  };
  const Case cases[] = {
      {"file", "Q_FILLOCK", "Incerc sa blochez fisierul "},
      {"record", "Q_FILLOCK", "Incerc sa blochez fisierul "},
      {"record", "Q_RECLOCK", "Incerc sa blochez un articol in fis. "},
      {"file", "Q_RECLOCK", "Incerc sa blochez un articol in fis. "},
      {"file", "Q_ADDREC", "Incerc sa adaug un articol in fis. "},
  };
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("jrn"), xb::Value(), xb::Value("S")}).logical());
  const std::string message_end = folder.path().string() + "/JRN";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " against " + c.hold);
    call("DBGOTO", {xb::Value(1)});
    // Held throughout: 21 attempts, then the question, answered " Abandon ".
    start(c.hold);
    clock->pauses = 0;
    questions.clear();
    observed().bottom_line.clear();
    EXPECT_FALSE(call(c.function).logical());
    EXPECT_EQ(clock->pauses, 20);
    EXPECT_EQ(observed().bottom_line.front(), c.message + message_end);
    EXPECT_EQ(questions.size(), 1u);
    // Let go after three seconds: the attempt after that succeeds without a question.
    let_go_at_pause(26);
    EXPECT_TRUE(call(c.function).logical());
    EXPECT_EQ(clock->pauses, 26);
    EXPECT_EQ(questions.size(), 1u);
    clock->on_pause = nullptr;
    call("Q_UNLOCK");
  }
}

}  // namespace
}  // namespace qkit::testing
