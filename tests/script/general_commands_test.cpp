/*
 * Runs the general commands end to end: a command is begun, its script text is run whole or by
 * section, and it is ended, which puts the previous one back. The text comes from the gcmd table
 * or, when the FIL_GCMD variable is declared without a value, from the caller's arguments.
 * GCMD_EXEC wraps the whole cycle, while the other tests call GCMD_BEGIN, GCMD_RUN and GCMD_END
 * themselves, in that order. The dialogs are replaced by native functions that record the question
 * and give a preset answer.
 */
#include "script/general_commands.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/os/file.hpp"
#include "runtime/tables/tables.hpp"
#include "script/command_sections.hpp"
#include "script/gcmd_fixture.hpp"
#include "script/script_fixture.hpp"
#include "script/script_state.hpp"

namespace qkit {
namespace {

using testing::screen;
using testing::script;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

xb::Value texts(std::vector<std::string> items) {
  std::vector<xb::Value> values(items.begin(), items.end());
  return xb::Value::array(std::move(values));
}

/// The texts of a script array (other items as "?").
std::vector<std::string> texts_of(const xb::Value& list) {
  std::vector<std::string> out;
  for (const xb::Value& item : list.items()) out.push_back(item.is_text() ? item.text() : "?");
  return out;
}

using testing::Command;

/// What the option dialog was asked and the button it answers with.
struct Dialog {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> lines;
  // The number of the pressed button: 1 lets the command run, and the tests use 2 to decline.
  int answer = 1;
};

// Kept in the state of the current runtime, so the native functions and the test body share one
// record.
Dialog& dialog() { return xb::rt().state<Dialog>(); }

/// A gcmd table in the temporary folder, reached through its alias as in a database.
class CommandTest : public testing::ScriptTest {
 protected:
  CommandTest() {
    // The application code that the letters in a command's application list are matched against.
    runtime.variables.declare_public("Q_APPLCODE", xb::Value("t"));
    declare({"x", "J_02A", "ok", "d"});
    runtime.functions.add_native("Q_NEWOPTIONS", [](xb::Args args) {
      // The sixth argument is the title; the first item of the eighth is the list of lines.
      dialog().titles.push_back(args[5].deref().is_text() ? args[5].deref().text() : "?");
      dialog().lines.push_back(texts_of(args[7].deref().items()[0]));
      // Hands the caller's ninth argument back as the result.
      return args[8].deref();
    });
    runtime.functions.add_native("Q_POPUPWINDOW", [](xb::Args args) {
      // The answer travels back through the first item of the array argument, not through the
      // return value.
      args[0].deref().items()[0] = xb::Value(dialog().answer);
      return xb::Value(true);
    });
  }
  // Closes the tables in the derived destructor, which runs before the base fixture is taken down.
  ~CommandTest() override { runtime.tables().close_all(); }

  void make_table(const std::vector<Command>& commands) { testing::make_command_table(folder, commands); }

  /// No gcmd table: the caller hands the command in.
  void memory_mode() { runtime.variables.declare_public("FIL_GCMD"); }

  // Runs a command, or one section of it, and gives whether it ran. The code GCMD_EXEC writes to
  // its output argument lands in `result`, with "?" for anything that is not a text.
  bool exec(const std::string& code, std::string* result = nullptr, const std::string& section = "") {
    xb::Value returned;
    const bool ran = GCMD_EXEC({code}, {section}, xb::Out<std::string>(&returned));
    if (result) *result = returned.is_text() ? returned.text() : "?";
    return ran;
  }

  // The first item of the description is the code of the active command, and it is empty when none
  // is active.
  std::string active_code() { return GCMD_DESCR().items()[0].text(); }
};

// The order matters: tests use the record numbers, such as 2 for OFF, 4 for MINE and 5 for NOTEXT.
const std::vector<Command> kCommands{
    {"J_INCR", "Numar nota", "J_02A := '160002'"},
    {"OFF", "Inchisa", "x := 1", false},
    {"OTHER", "Alta aplicatie", "x := 1", true, "M"},
    {"MINE", "Aplicatia t", "x := 'mine'", true, "Mt", {"Prima linie   ", "", "A treia"}, 12},
    {"NOTEXT", "Fara text", ""},
    {"OUTER", "Exterioara", script({"ok := GCMD_EXEC('NOPE')", "d := GCMD_DESCR()"})},
    {"LOOP", "Fara sfirsit", "GCMD_EXEC('LOOP')"},
};

TEST_F(CommandTest, ExecRunsUsableCommandsAndRefusesTheOthers) {
  make_table(kCommands);
  struct Case {
    const char* code;
    bool ran;
    const char* result;
  };
  // The code is found in either case of letters. A closed command, one of another application and
  // one without text fail just like an unknown code, with " " as result and the same message.
  const Case cases[] = {{"J_INCR", true, "R"}, {"j_incr", true, "R"}, {"MINE", true, "R"},   {"NOPE", false, " "},
                        {"OFF", false, " "},   {"OTHER", false, " "}, {"NOTEXT", false, " "}};
  for (const Case& c : cases) {
    screen().messages.clear();
    std::string result;
    EXPECT_EQ(exec(c.code, &result), c.ran) << c.code;
    EXPECT_EQ(result, c.result) << c.code;
    EXPECT_EQ(screen().messages, c.ran ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Q_MESERR: " + std::string(c.code) +
                                                                  " - comanda generala inexistenta sau inchisa !"})
        << c.code;
    EXPECT_EQ(active_code(), "") << c.code;
  }
  EXPECT_EQ(value("J_02A").text(), "160002");
  EXPECT_EQ(value("x").text(), "mine");
  // Running a command leaves no table open, whether it succeeded or not.
  EXPECT_TRUE(runtime.tables().used().empty());
}

TEST_F(CommandTest, AMissingCommandInsideARunningOneLeavesTheOuterOneActive) {
  make_table(kCommands);
  EXPECT_TRUE(exec("OUTER"));
  EXPECT_FALSE(value("ok").logical());
  // Taken after the inner call failed, the description is still that of OUTER. The table's fixed
  // widths show: the code is padded to 6 characters and the name to 30.
  EXPECT_EQ(texts_of(value("d")), (std::vector<std::string>{"OUTER ", "Exterioara" + std::string(20, ' '), "?"}));
  EXPECT_TRUE(value("d").items()[2].is_nil());
  EXPECT_TRUE(command_state().saved.empty());
}

TEST_F(CommandTest, GetCmdFindsTheCodeAsWritten) {
  make_table(kCommands);
  EXPECT_EQ(GCMD_GETCMD(xb::Value("J_INCR")), "J_02A := '160002'");
  // Unlike GCMD_EXEC, this lookup respects the case of letters, and a miss ends with a message
  // instead of returning.
  EXPECT_EQ(end_message_of([] { GCMD_GETCMD(xb::Value("j_incr")); }),
            "j_incr - comanda generala inexistenta sau inchisa !");
  EXPECT_EQ(end_message_of([] { GCMD_GETCMD(xb::Value(5)); }), "parametru gcmd_GetCmd()");
}

TEST_F(CommandTest, ListGivesTheUsableCommandsOfAPrefixInTableOrder) {
  make_table(kCommands);
  std::vector<std::string> codes;
  const xb::Value all = GCMD_LIST({""}, {}, {}, {});
  for (const xb::Value& entry : all.items()) codes.push_back(entry.items()[0].text());
  // NOTEXT is listed although it cannot be executed, because the list does not look at the command
  // text. OFF and OTHER are left out.
  EXPECT_EQ(codes, (std::vector<std::string>{"J_INCR", "MINE  ", "NOTEXT", "OUTER ", "LOOP  "}));
  const xb::Value mine = GCMD_LIST({"MI"}, {}, {}, {});
  ASSERT_EQ(mine.items().size(), 1u);
  // The list has one entry for each of the four explanation columns, with trailing blanks cut and
  // empty ones kept.
  EXPECT_EQ(texts_of(mine.items()[0].items()[2]), (std::vector<std::string>{"Prima linie", "", "A treia", ""}));
}

TEST_F(CommandTest, MemoryModeTakesTheCommandFromTheCaller) {
  memory_mode();
  // With an empty name the command is refused, and nothing becomes active.
  EXPECT_FALSE(GCMD_BEGIN({"PRINT1"}, xb::Value(""), {}, xb::Value("x := 1"), {}, {}));
  EXPECT_EQ(active_code(), "");
  ASSERT_TRUE(GCMD_BEGIN({"print1"}, xb::Value("Lansare"), texts({"a  "}), xb::Value("x := 1"), {}, {}));
  // The code is stored in capitals. The third item is the running section, which is not a text
  // before the first run.
  EXPECT_EQ(texts_of(GCMD_DESCR()), (std::vector<std::string>{"PRINT1", "Lansare", "?"}));
  xb::Value code;
  EXPECT_TRUE(GCMD_RUN({""}, xb::Out<std::string>(&code)));
  EXPECT_EQ(value("x").num(), 1);
  EXPECT_TRUE(GCMD_END());
  EXPECT_EQ(active_code(), "");

  const xb::Value listed = GCMD_LIST({"PRINT"}, xb::Value("PRINT1"), xb::Value("Lansare imprimare"), {});
  ASSERT_EQ(listed.items().size(), 1u);
  EXPECT_EQ(texts_of(listed.items()[0]), (std::vector<std::string>{"PRINT1", "Lansare imprimare", ""}));
  // The caller's command is filtered by the prefix like a table record, and an empty code gives no
  // entry.
  EXPECT_TRUE(GCMD_LIST({"X"}, xb::Value("PRINT1"), {}, {}).items().empty());
  EXPECT_TRUE(GCMD_LIST({""}, xb::Value(""), {}, {}).items().empty());
}

TEST_F(CommandTest, BeginNeedsTheTableVariable) {
  try {
    // FIL_GCMD is not declared at all here, which is an error; memory mode needs it declared, even
    // if empty.
    GCMD_BEGIN({"X"}, {}, {}, {}, {}, {});
    ADD_FAILURE() << "no error";
  } catch (const xb::UnhandledError& error) {
    EXPECT_EQ(error.info.code, xb::ErrorCode::NoVariable);
  }
}

TEST_F(CommandTest, ConfirmationIsAskedAsTheOptionSays) {
  memory_mode();
  struct Case {
    xb::Value confirm;
    std::vector<std::string> explanations;
    int answer;
    bool ran;
    std::vector<std::vector<std::string>> asked;
  };
  // False never asks, "D" and true always ask, and "E" asks when there are explanations. Blank
  // explanations are dropped from the dialog and an empty line goes before the question.
  const Case cases[] = {
      {xb::Value(false), {"Linia"}, 2, true, {}},
      {xb::Value("E"), {}, 2, true, {}},
      {xb::Value("D"), {}, 1, true, {{"", "Executati ?"}}},
      {xb::Value("E"), {"Linia 1   ", "", "Linia 3"}, 2, false, {{"Linia 1", "Linia 3", "", "Executati ?"}}},
      {xb::Value(true), {}, 2, false, {{"", "Executati ?"}}},
  };
  for (const Case& c : cases) {
    dialog() = Dialog{{}, {}, c.answer};
    // Reset for each case, so the value after the run shows whether this command was executed.
    runtime.variables.declare_public("x", xb::Value(0));
    ASSERT_TRUE(
        GCMD_BEGIN({"ASK"}, xb::Value("Intrebare   "), texts(c.explanations), xb::Value("x := 1"), c.confirm, {}));
    xb::Value code;
    EXPECT_EQ(GCMD_RUN({""}, xb::Out<std::string>(&code)), c.ran);
    GCMD_END();
    // Declining does not change the code: it is "R" in every case, and only the return value tells
    // that nothing ran.
    EXPECT_EQ(code.text(), "R");
    EXPECT_EQ(value("x").num(), c.ran ? 1 : 0);
    EXPECT_EQ(dialog().lines, c.asked);
    if (!c.asked.empty()) {
      EXPECT_EQ(dialog().titles, std::vector<std::string>{"Intrebare"});
    }
  }
}

TEST_F(CommandTest, TheWaitOptionShowsTheWaitText) {
  memory_mode();
  // The last argument asks for the wait text while the command runs.
  ASSERT_TRUE(GCMD_BEGIN({"W"}, xb::Value("Asteptare"), {}, xb::Value("x := 1"), {}, xb::Value(true)));
  xb::Value code;
  GCMD_RUN({""}, xb::Out<std::string>(&code));
  GCMD_END();
  EXPECT_EQ(screen().messages, std::vector<std::string>{"Q_MESHLP: Asteptati !"});
}

TEST_F(CommandTest, SectionsRunAloneAndAnAbsentOneRunsNothing) {
  memory_mode();
  const std::string text = script({"#PRINT1", "x := 'print'", "#SFIRSIT_", "#LAST", "x := 'last'"});
  ASSERT_TRUE(GCMD_BEGIN({"S"}, xb::Value("Sectiuni"), {}, xb::Value(text), {}, {}));
  xb::Value code;
  EXPECT_TRUE(GCMD_RUN({"PRINT"}, xb::Out<std::string>(&code)));
  EXPECT_EQ(value("x").text(), "print");
  EXPECT_EQ(GCMD_DESCR().items()[2].text(), "PRINT");
  // An absent section still counts as a successful run but executes nothing, so `x` keeps its
  // value. GCMD_EXSECT is the way to learn whether a section exists.
  EXPECT_TRUE(GCMD_RUN({"NONE"}, xb::Out<std::string>(&code)));
  EXPECT_EQ(value("x").text(), "print");
  EXPECT_TRUE(GCMD_EXSECT({""}));
  EXPECT_TRUE(GCMD_EXSECT({"LAST"}));
  EXPECT_FALSE(GCMD_EXSECT({"NONE"}));
  EXPECT_EQ(GCMD_GETSECTION({"LAST"}), script({"", "x := 'last'"}));
  GCMD_END();
}

TEST(CommandSections, HeadingsMatchAsPrefixesAndOldNamesFindTheNewOnes) {
  struct Case {
    const char* name;
    std::string section;
  };
  const std::string text =
      script({"#PRINT1 titlu", "x := 1", "#SFIRSIT_", "#DOC_RIND", "y := 2", "#SFIRSIT_x", "#EMPTY#SFIRSIT_", "#END"}) +
      "z := 3";
  // A name matches the start of a heading and the section begins right after it, so "PRINT" on
  // "#PRINT1 titlu" leaves "1 titlu" in the text. The line break before the end mark is dropped,
  // and a section without an end mark runs to the end of the text.
  const Case cases[] = {
      {"PRINT", "1 titlu\r\nx := 1"},
      {"PRINT1", " titlu\r\nx := 1"},
      {"PAC_RIND", "\r\ny := 2"},
      {"DOC_RIND", "\r\ny := 2"},
      {"END", "\r\nz := 3"},
      {"EMPTY", ""},
      {"NONE", ""},
  };
  for (const Case& c : cases) {
    // `section_text` may change the text it searches, so each case needs a fresh copy.
    std::string copy = text;
    EXPECT_EQ(section_text(copy, c.name), c.section) << c.name;
  }
  std::string rewritten = text;
  // Asking for the old name renames the new heading in the text itself to the name asked for.
  section_text(rewritten, "PAC_RIND");
  EXPECT_NE(rewritten.find("#PAC_RIND"), std::string::npos);
  EXPECT_EQ(rewritten.find("#DOC_RIND"), std::string::npos);
}

TEST_F(CommandTest, LookUpFindsACodeByPrefixAndKeepsTheRecordWhenItFails) {
  make_table(kCommands);
  ASSERT_TRUE(call("Q_USEALIAS", {xb::Value("gcmd")}).logical());
  // Starts on record 2, so that finding MINE has to move the table to record 4.
  call("DBGOTO", {xb::Value(2)});
  xb::Value name, updates, record;
  const auto look_up = [&](const char* code) {
    return VF_GCMD({code}, xb::Out<std::string>(&name), xb::Out<xb::Value>(&updates), xb::Out<int>(&record));
  };
  EXPECT_TRUE(look_up("MI"));
  EXPECT_EQ(name.text(), "Aplicatia t" + std::string(19, ' '));
  EXPECT_EQ(updates.num(), 12);
  EXPECT_EQ(record.num(), 4);
  // A miss without an index clears the name and the update count and leaves the table on record 4.
  EXPECT_FALSE(look_up("ZZ"));
  EXPECT_EQ(name.text(), "");
  EXPECT_EQ(updates.num(), 0);
  EXPECT_EQ(call("RECNO").num(), 4);

  call("DBCREATEINDEX", {xb::Value(folder.file("GCMD1.NTX")), xb::Value("COD")});
  runtime.settings.soft_seek = true;
  EXPECT_TRUE(look_up("NOT"));
  EXPECT_EQ(record.num(), 5);
  // With an index and soft seek, a miss lands on the next key: after "NOU" comes OFF, record 2.
  // The result is false, yet the outputs describe that record.
  EXPECT_FALSE(look_up("NOU"));
  EXPECT_EQ(name.text().substr(0, 7), "Inchisa");
  EXPECT_EQ(record.num(), 2);
  EXPECT_EQ(call("INDEXORD").num(), 1);
}

TEST_F(CommandTest, TheEscFlagIsSwitchedOffByEveryBegin) {
  memory_mode();
  // The call returns the flag as it was before, and an empty argument reads it without a change.
  EXPECT_TRUE(GCMD_ESC({}));
  EXPECT_TRUE(GCMD_ESC(xb::Value(false)));
  EXPECT_FALSE(GCMD_ESC(xb::Value(true)));
  ASSERT_TRUE(GCMD_BEGIN({"E"}, xb::Value("Esc"), {}, xb::Value("GCMD_ESC(.T.)"), {}, {}));
  // The command was begun but not run, so its own GCMD_ESC(.T.) has had no effect, and ending it
  // does not restore the flag.
  EXPECT_FALSE(GCMD_ESC({}));
  GCMD_END();
  EXPECT_FALSE(GCMD_ESC({}));
}

TEST_F(CommandTest, ATableThatCannotBeOpenedBreaksOutWithTheContextPutBack) {
  make_table(kCommands);
  runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2024, 3, 15)));
  runtime.error_handler = framework_error_handler();
  // Answers no to the question whether to try again, so the failed opening ends instead of
  // repeating.
  runtime.state<RetryState>().question = [](const std::string&) { return false; };
  ASSERT_TRUE(GCMD_BEGIN({"J_INCR"}, {}, {}, {}, {}, {}));
  int error = 0;
  // Holds the file exclusively until the test ends, which makes both the second GCMD_BEGIN and the
  // later GCMD_LIST fail to open it.
  const auto holder =
      xb::os::File::open(folder.file("GCMD.DBF"), xb::os::Access::ReadWrite, xb::os::Share::Exclusive, error);
  ASSERT_TRUE(holder);
  EXPECT_THROW(GCMD_BEGIN({"MINE"}, {}, {}, {}, {}, {}), xb::Break);
  // The failed begin had a command to replace, so J_INCR must be active again and no saved context
  // may remain.
  EXPECT_EQ(active_code(), "J_INCR");
  EXPECT_TRUE(command_state().saved.empty());
  EXPECT_TRUE(GCMD_LIST({""}, {}, {}, {}).items().empty());
}

TEST_F(CommandTest, ACommandThatRunsItselfWithoutEndIsARunTimeError) {
  make_table(kCommands);
  try {
    // Each run begins another one before it ends, so the nesting grows until the limit error stops
    // it.
    exec("LOOP");
    ADD_FAILURE() << "no error";
  } catch (const xb::UnhandledError& error) {
    EXPECT_EQ(error.info.code, xb::ErrorCode::Limit);
  }
}

}  // namespace
}  // namespace qkit
