#include "base/workstation_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/descriptors.hpp"
#include "runtime/os/platform.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit {
namespace {

namespace fs = std::filesystem;
const std::string kSeparator(1, xb::os::path_separator);
using testing::Environment;
using testing::UiTest;
using xb::Value;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Writes the file whole under another name first: the clock of these tests does not sleep,
/// so the runner's one-second waits pass at once and must never meet a file half written.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::path writing = path;
  writing += ".part";
  {
    std::ofstream out(writing, std::ios::binary);
    out << bytes;
  }
  fs::rename(writing, path);
}

/// What stands between "echo " and "%ERRORLEVEL% >" on the batch file's last line, and the
/// file after ">".
std::pair<std::string, std::string> tag_and_result(const std::string& batch) {
  const std::size_t echo = batch.rfind("echo ");
  const std::size_t level = batch.find("%ERRORLEVEL% >", echo);
  const std::size_t end = batch.find("\r\n", level);
  const std::size_t file = level + std::string("%ERRORLEVEL% >").size();
  return {batch.substr(echo + 5, level - echo - 5), batch.substr(file, end - file)};
}

/// The workstation's runner, played by a thread: it takes each command file from the drop
/// folder, reads the batch file it names and answers as the batch would, or as told.
class FakeRunner {
 public:
  /// Gives the result file's text for the batch file's tag; by default the tag, 0 and a blank.
  using Answer = std::function<std::string(const std::string& tag)>;
  /// Acts as the command would, given the batch file's text.
  using Command = std::function<void(const std::string& batch)>;

  FakeRunner(fs::path drop, Answer answer = {}, Command command = {})
      : drop_(std::move(drop)), answer_(std::move(answer)), command_(std::move(command)), thread_([this] { run(); }) {}
  ~FakeRunner() {
    stop_ = true;
    thread_.join();
  }

  std::string command_file() {
    std::lock_guard lock(mutex_);
    return command_file_;
  }
  std::string batch_file() {
    std::lock_guard lock(mutex_);
    return batch_file_;
  }

 private:
  void run() {
    while (!stop_) {
      for (const fs::directory_entry& entry : fs::directory_iterator(drop_)) {
        if (entry.path().extension() == ".CMD") take(entry.path());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void take(const fs::path& command_path) {
    // Another system may show the file a moment before it can be read: the next look takes it.
    const std::string command = read_file(command_path);
    const std::size_t exe_line = command.find("EXE=");
    if (exe_line == std::string::npos) return;
    const std::size_t exe = exe_line + 4;
    const std::string batch = read_file(command.substr(exe, command.find("\r\n", exe) - exe));
    fs::remove(command_path);
    {
      std::lock_guard lock(mutex_);
      command_file_ = command;
      batch_file_ = batch;
    }
    if (command_) command_(batch);
    const auto [tag, result] = tag_and_result(batch);
    write_file(result, answer_ ? answer_(tag) : tag + "0 \r\n");
  }

  fs::path drop_;
  Answer answer_;
  Command command_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string command_file_, batch_file_;
  std::thread thread_;
};

class WorkstationRunnerTest : public UiTest {
 protected:
  WorkstationRunnerTest() {
    fs::create_directories(temporary());
    fs::create_directories(drop());
    DescriptorTable table;
    set_descriptor_number("tmp",
                          table.add({temporary().string() + kSeparator, (temporary() / "TMP").string(), "Temporar"}));
  }

  fs::path temporary() const { return folder.path() / "tmp"; }
  fs::path drop() const { return folder.path() / "scat"; }
  void define_drop_folder() {
    DescriptorTable table;
    set_descriptor_number("scat", table.add({drop().string() + kSeparator, (drop() / "SCAT").string(), "Comenzi"}));
  }

  /// Q_RUNQWTOOLS with prefix "RQ"; the answer or error text lands in `result`.
  bool run(const std::string& command, const std::string& title, Value timeout, std::string& result) {
    xb::Cell cell;
    const Value answered =
        call("Q_RUNQWTOOLS", {Value("RQ"), Value(command), Value(title), timeout, reference(cell), Value(false)});
    result = cell->is_text() ? cell->text() : "<not a text>";
    return answered.logical();
  }

  Environment station{"STATION", "ST07"};
  /// The runner's station runs our system, so that it sees our paths as they are.
  Environment station_system{"Q_STOS", xb::os::is_windows ? "windows" : "linux"};
};

TEST_F(WorkstationRunnerTest, WithoutTheDropFolderWritesNothing) {
  std::string result;
  EXPECT_FALSE(run("dir", "Lista", Value(), result));
  EXPECT_EQ(result, runner_message::NoDropFolder);
  EXPECT_TRUE(fs::is_empty(temporary()));
}

TEST_F(WorkstationRunnerTest, AnAnsweredRequestGivesTheExitCodeAndLeavesNoFilesBehind) {
  define_drop_folder();
  FakeRunner runner(drop());
  const std::string started = call("TIME").text();
  std::string result;
  ASSERT_TRUE(run("prog.exe /x", "Program", Value(), result));
  EXPECT_EQ(result, "0 \r\n");
  const std::string batch_path = (temporary() / "RQ07.BAT").string();
  EXPECT_EQ(runner.command_file(), "[RUN]\r\nMODE=/MIN\r\nDIRECTORY=\r\nEXE=" + batch_path + "\r\nPARAMETERS=\r\n");
  const std::string batch = runner.batch_file();
  const auto [tag, result_file] = tag_and_result(batch);
  EXPECT_EQ(tag, "RQ07-" + call("DTOS", {call("DATE")}).text().insert(4, ".").insert(7, ".") + "-" + started + ":");
  EXPECT_EQ(batch, "@echo off\r\necho Ruleaza: Program\r\necho.\r\nprog.exe /x\r\n\r\necho " + tag + "%ERRORLEVEL% >" +
                       (temporary() / "RQ07.REZ").string() + "\r\n");
  // The batch and the answer are gone; the command file is the runner's.
  EXPECT_TRUE(fs::is_empty(temporary()));
}

TEST_F(WorkstationRunnerTest, ACommandThatWaitsTellsTheUserNotToCloseTheWindow) {
  define_drop_folder();
  FakeRunner runner(drop());
  for (const std::string command : {"start /WAIT x.exe", "start /Wait x.exe"}) {
    std::string result;
    ASSERT_TRUE(run(command, "T", Value(), result));
    EXPECT_NE(runner.batch_file().find("echo.\r\necho Asteptati ... nu inchideti fereastra de comanda !\r\necho.\r\n" +
                                       command + "\r\n"),
              std::string::npos);
  }
}

TEST_F(WorkstationRunnerTest, TheTitleCannotAddCommandsToTheBatchFile) {
  define_drop_folder();
  FakeRunner runner(drop());
  std::string result;
  ASSERT_TRUE(run("x.exe", "a & del *.* | y > z ^ (%PATH%)\r\nformat c:", Value(), result));
  EXPECT_NE(
      runner.batch_file().find("\r\necho Ruleaza: a ^& del *.* ^| y ^> z ^^ ^(%%PATH%%^)  format c:\r\necho.\r\n"),
      std::string::npos);
}

TEST_F(WorkstationRunnerTest, AnAnswerOfAnEarlierRequestIsNotTaken) {
  define_drop_folder();
  FakeRunner runner(drop(), [](const std::string& tag) { return tag.substr(0, tag.size() - 3) + "59:0 \r\n"; });
  std::string result;
  EXPECT_FALSE(run("x.exe", "T", Value(), result));
  EXPECT_EQ(result, runner_message::RunFailed);
  EXPECT_TRUE(fs::is_empty(temporary()));
}

TEST_F(WorkstationRunnerTest, TheTimeLimitGivesUpAfterItsPasses) {
  define_drop_folder();
  struct Case {
    double timeout;
    double waited;
  };
  for (const Case c : {Case{0, 1}, Case{3, 4}}) {
    const double before = clock->slept();
    std::string result;
    EXPECT_FALSE(run("x.exe", "T", Value(c.timeout), result));
    EXPECT_EQ(result, runner_message::TimeUp);
    EXPECT_DOUBLE_EQ(clock->slept() - before, c.waited) << c.timeout;
    fs::remove(drop() / "RQ07.CMD");
  }
}

TEST_F(WorkstationRunnerTest, ACommandFileStillWaitingStopsTheRequestAfterBoundedRetries) {
  define_drop_folder();
  write_file(drop() / "RQ07.CMD", "[RUN]\r\n");
  std::string result;
  EXPECT_FALSE(run("x.exe", "T", Value(), result));
  EXPECT_EQ(result, runner_message::CommandNotMade);
  EXPECT_EQ(read_file(drop() / "RQ07.CMD"), "[RUN]\r\n");
  EXPECT_TRUE(fs::is_empty(temporary()));
}

std::vector<std::string> errors_shown;
Value record_error(xb::Args args) {
  errors_shown.push_back(args[0].text() + (args[1].is_number() && args[1].num() == 0 ? " (waits)" : ""));
  return Value();
}

TEST_F(WorkstationRunnerTest, AFailureIsShownOnlyWhenAsked) {
  errors_shown.clear();
  runtime.functions.add_native("Q_MESERR", &record_error);
  for (const bool show : {false, true}) {
    xb::Cell cell;
    EXPECT_FALSE(
        call("Q_RUNQWTOOLS", {Value("RQ"), Value("x"), Value("T"), Value(), reference(cell), Value(show)}).logical());
  }
  EXPECT_EQ(errors_shown, std::vector<std::string>{std::string(runner_message::NoDropFolder) + " (waits)"});
}

/// The remote existence test, with a runner that lists the file as "dir /b" would.
class RemoteFileTest : public WorkstationRunnerTest {
 protected:
  RemoteFileTest() {
    define_drop_folder();
    runtime.variables.declare_public("Q_APPLIDNT", Value::array({Value("VORAN"), Value("qGOODT"), Value("V 4.3")}));
    // As after the start-up: upper-case file names, which our own request files escape.
    call("Q_SETFILECASE", {Value(2)});
  }

  /// Writes the listing of the quoted name when it exists (`list` false: no listing at all).
  static FakeRunner::Command dir(bool list) {
    return [list](const std::string& batch) {
      if (!list) return;
      const std::size_t open = batch.find("dir \"") + 5;
      const std::size_t close = batch.find('"', open);
      const fs::path wanted = batch.substr(open, close - open);
      const std::size_t into = batch.find(" /b >", close) + 5;
      const std::string listing = batch.substr(into, batch.find("\r\n", into) - into);
      write_file(listing, fs::exists(wanted) ? wanted.filename().string() + "\r\n" : "");
    };
  }

  bool exists_remotely(const std::string& file, std::string& message) {
    xb::Cell cell;
    const bool found = call("Q_STFILEEX", {Value(file), reference(cell), Value(false)}).logical();
    message = cell->text();
    return found;
  }
};

TEST_F(RemoteFileTest, AFileThatTheStationListsIsFound) {
  FakeRunner runner(drop(), {}, dir(true));
  folder.write("D300.XML", "x");
  std::string message;
  EXPECT_TRUE(exists_remotely(folder.file("D300.XML"), message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(read_file(temporary() / "DIR_07.TXT"), "D300.XML\r\n");
  EXPECT_NE(runner.batch_file().find("echo Ruleaza: qGOODT- cautare: " + folder.file("D300.XML") + "\r\n"),
            std::string::npos);
}

TEST_F(RemoteFileTest, AFileMissingOrNotListedIsReported) {
  {
    FakeRunner runner(drop(), {}, dir(true));
    std::string message;
    EXPECT_FALSE(exists_remotely(folder.file("NONE.XML"), message));
    EXPECT_EQ(message, "NONE.XML nu se gaseste in calea indicata !");
    EXPECT_TRUE(fs::is_empty(temporary()));  // neither the listing nor the request's files stay
  }
  FakeRunner silent(drop(), {}, dir(false));
  std::string message;
  EXPECT_FALSE(exists_remotely(folder.file("NONE.XML"), message));
  EXPECT_EQ(message, "Verificare nereusita NONE.XML !");
}

TEST_F(RemoteFileTest, TheFileNameCannotAddCommandsToTheBatchFile) {
  FakeRunner runner(drop(), {}, dir(false));
  std::string message;
  exists_remotely("a\" & del *.* & \"b%x%\r\nformat", message);
  const std::string batch = runner.batch_file();
  EXPECT_NE(batch.find("\r\ndir \"a & del *.* & b%%x%%format\" /b >"), std::string::npos) << batch;
  EXPECT_EQ(std::count(batch.begin(), batch.end(), '\n'), 6);  // no line more than usual
}

TEST_F(RemoteFileTest, ARunThatFailsGivesItsText) {
  std::string message;
  write_file(drop() / "qGOODT07.CMD", "[RUN]\r\n");  // an earlier request, still not taken
  EXPECT_FALSE(exists_remotely("x", message));
  EXPECT_EQ(message, runner_message::CommandNotMade);
}

}  // namespace
}  // namespace qkit
