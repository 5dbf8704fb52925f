/*
 * Drives the bottom-row functions by their script names through `call` and checks what they leave
 * behind: the text and colours of row 24, the tones the console recorded, the elapsed clock and
 * the returned value. Input is queued on the test console before the call that will consume it,
 * because that call does not return until its wait ends. To see the row during a wait, tests bind
 * F5 to a block that records it and queue F5 ahead of the ending key. The later fixtures build on
 * the first one, adding yes/no style queries and the batch mode that collects messages instead of
 * showing them.
 */
#include "ui/bottom_line.hpp"

#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/palettes.hpp"
#include "ui/ui_fixture.hpp"

namespace qkit::testing {
namespace {

class BottomLineTest : public UiTest {
 protected:
  // The filled background makes a restored row distinguishable from a blank one: after a timed
  // message the row must again read as 80 times 'y'.
  BottomLineTest() {
    load_palettes();
    fill_background();
  }
  // The left padding rounds down and nothing is added on the right: 17 characters give (80 - 17) /
  // 2 = 31 blanks. The text must not exceed 80 characters, since the subtraction is unsigned.
  static std::string centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }
  // Keeps the order of the tones but drops their lengths, which only the test of the signals
  // compares.
  std::vector<double> tone_hertz() const {
    std::vector<double> hertz;
    for (const auto& [h, seconds] : console.tones()) hertz.push_back(h);
    return hertz;
  }
};

// Sets a colour role, a cursor shape and a position first, so that the checks after the message
// can prove each of them unchanged.
TEST_F(BottomLineTest, AMessageWithoutWaitStaysAndLeavesTheCallersColourAndCursor) {
  call("Q_SETCOLOR", {Value(3)});
  call("SETCURSOR", {Value(2)});
  call("SETPOS", {Value(5), Value(7)});
  EXPECT_EQ(call("Q_MESHLP", {Value("Alegeti o optiune")}).text(), " ");
  EXPECT_EQ(bottom_row(), centred("Alegeti o optiune"));
  EXPECT_EQ(attribute_at(24, 0), kHelp);
  EXPECT_EQ(palette_state().role, 3);
  EXPECT_EQ(call("SETCOLOR").text().substr(0, 4), "N/W,");
  EXPECT_EQ(xb::screen().row(), 5);
  EXPECT_EQ(xb::screen().col(), 7);
  EXPECT_EQ(call("SETCURSOR").num(), 2);
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(BottomLineTest, AWaitForAKeyAppendsTheMarkIgnoresMouseMovesAndPutsTheLineBack) {
  call("Q_MPRESENT", {Value(true)});
  const std::string before = call("SAVESCREEN", {24, 0, 24, 79}).text();
  std::string shown;
  call("Q_SETGLOBALKEY", {new_key(key::F5, "", xb::make_block([&](xb::Args) {
                                    shown = bottom_row();
                                    return Value();
                                  }))
                              .value()});
  // The order matters: the mouse move must not end the wait, F5 captures the row while the message
  // is up, and only 'd' ends it and becomes the result.
  console.mouse(xb::MouseAction::Move, xb::MouseButton::None, 3, 3).key(key::F5).key('d');
  EXPECT_EQ(call("Q_MESERR", {Value("  Fisier blocat  "), Value(0)}).text(), "d");
  // The blanks around the text are trimmed before the mark is added and the whole is centred, so
  // the mark counts towards the width.
  EXPECT_EQ(shown, centred("Fisier blocat ..."));
  EXPECT_EQ(call("SAVESCREEN", {24, 0, 24, 79}).text(), before);
  EXPECT_EQ(tone_hertz(), (std::vector<double>{349, 300}));
}

// No key is queued, so only the limit of 3 seconds can end the wait. The result is a string of one
// zero character, not an empty one, hence the explicit length.
TEST_F(BottomLineTest, ATimedWaitEndsWithChrZeroAndWarningsSoundOnce) {
  const double start = clock->elapsed();
  EXPECT_EQ(call("Q_MESWAR", {Value("Atentie"), Value(3)}).text(), std::string(1, '\0'));
  EXPECT_GE(clock->elapsed() - start, 3);
  EXPECT_EQ(tone_hertz(), std::vector<double>{300});
  EXPECT_EQ(bottom_row(), std::string(80, 'y'));
}

// The text has 93 characters; the row keeps the first 80, so neither the last ten L's nor "END"
// appear.
TEST_F(BottomLineTest, ALongTextStartsAtTheLeftAndIsCut) {
  const std::string text(90, 'L');
  call("Q_MESHLP", {Value(text + "END")});
  EXPECT_EQ(bottom_row(), std::string(80, 'L'));
}

TEST_F(BottomLineTest, WithBeepsOffEverySignalPausesAndTheRefusalStillFlashes) {
  const Environment beep("BEEP", "off");
  call("Q_MESHLP", {Value("Mesaj")});
  xb::Attribute during = 0;
  call("Q_SETGLOBALKEY", {new_key(key::F5, "", xb::make_block([&](xb::Args) {
                                    during = attribute_at(24, 0);
                                    return Value();
                                  }))
                              .value()});
  // F5 is queued before the signals so that its block runs inside one of their pauses and sees the
  // flash colour, which is gone again by the time the calls return.
  console.key(key::F5);
  const double start = clock->elapsed();
  for (const char* signal : {"Q_BEEPKEY", "Q_BEEPWAR", "Q_BEEPERR"}) EXPECT_TRUE(call(signal).is_nil());
  EXPECT_TRUE(console.tones().empty());
  // The three pauses together take 0.3 seconds, although no tone is recorded.
  EXPECT_NEAR(clock->elapsed() - start, 0.3, 1e-9);
  EXPECT_EQ(during, kWarning);
  EXPECT_EQ(bottom_row(), centred("Mesaj"));
  EXPECT_EQ(attribute_at(24, 0), kHelp);
}

TEST_F(BottomLineTest, SignalsSoundTheirTonesUnlessSilenced) {
  call("Q_BEEPKEY");
  call("Q_BEEPWAR");
  call("Q_BEEPERR");
  EXPECT_EQ(call("Q_BEEPERR", {Value(true)}).logical(), true);
  EXPECT_EQ(tone_hertz(), (std::vector<double>{150, 300, 349, 300}));
  const double ticks[] = {1, 5, 3, 5};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(console.tones()[i].second, ticks[i] / 18.2, 1e-9);
}

// The row's first cell has the help colour, so cells in that colour turn to the warning colour,
// while the '!' written in another colour keeps its own. The text ends at column 41 (38 blanks and
// 4 letters), and 37 more blanks lead to column 79.
TEST_F(BottomLineTest, TheFlashChangesOnlyTheCellsInTheRowsFirstColour) {
  call("Q_MESHLP", {Value("Help")});
  xb::screen().write(24, 79, "!", kSelected);
  const std::string saved = call("SAVESCREEN", {24, 0, 24, 79}).text();
  call("SMES24", {Value(saved), Value(12)});
  EXPECT_EQ(bottom_row(), centred("Help") + std::string(37, ' ') + "!");
  EXPECT_EQ(attribute_at(24, 0), kWarning);
  EXPECT_EQ(attribute_at(24, 38), kWarning);
  EXPECT_EQ(attribute_at(24, 79), kSelected);
}

class QueryTest : public BottomLineTest {
 protected:
  // Passes the default by reference and reads the cell back whatever the result, so tests can also
  // check what an abandoned query leaves in it.
  bool ask(const char* question, const char* letters, Value given, std::string& answer) {
    xb::Cell cell;
    const bool accepted = call("Q_MESQRY", {Value(question), Value(letters), reference(cell, given)}).logical();
    answer = cell->text();
    return accepted;
  }
};

TEST_F(QueryTest, TypedAnswersAreUpperCasedAndOnlyListedLettersAccepted) {
  std::string answer;
  std::vector<std::string> rows;
  call("Q_SETGLOBALKEY", {new_key(key::F5, "", xb::make_block([&](xb::Args) {
                                    rows.push_back(bottom_row());
                                    return Value();
                                  }))
                              .value()});
  // 'x' is shown as "X" but is not listed, so the Enter after it is refused and the query goes on;
  // 'n' then replaces it. The 19 characters of the question and one for the answer leave 30 blanks
  // on the left.
  console.keys({key::F5, 'x', key::F5, key::Enter, 'n', key::F5, key::Enter});
  EXPECT_TRUE(ask("Stergeti ? [D/N] : ", "DN", Value("d"), answer));
  EXPECT_EQ(answer, "N");
  const std::string question = std::string(30, ' ') + "Stergeti ? [D/N] : ";
  EXPECT_EQ(rows, (std::vector<std::string>{question + "D", question + "X", question + "N"}));
  EXPECT_EQ(console.tones().size(), 2u);  // "x", then Enter on it

  // With no default the first Enter is refused. Esc returns false, yet the "D" typed before it
  // stays in the caller's variable.
  console.keys({key::Enter, 'd', key::Esc});
  EXPECT_FALSE(ask("Continuati ?", "DN", Value(), answer));
  EXPECT_EQ(answer, "D");
  EXPECT_EQ(console.tones().size(), 4u);  // the blank default, then Enter on it
}

TEST_F(QueryTest, WithTheMouseOnTheLettersAreButtons) {
  call("Q_MPRESENT", {Value(true)});
  std::string answer;
  std::string shown;
  call("Q_SETGLOBALKEY", {new_key(key::F5, "", xb::make_block([&](xb::Args) {
                                    shown = bottom_row();
                                    return Value();
                                  }))
                              .value()});
  console.keys({key::F5, key::Right, key::Right, key::Enter});
  EXPECT_TRUE(ask("Stergeti ? [D/N] : ", "DN", Value("D"), answer));
  // The bracketed letters are taken out of the question and drawn as buttons. "Stergeti ? " with
  // its blank has 11 characters and is centred alone, at (80 - 11) / 2 = 34, so the buttons begin
  // at columns 45 and 49.
  EXPECT_EQ(shown, std::string(34, ' ') + "Stergeti ? <D>  N");
  EXPECT_EQ(answer, "D");  // Right from the last wraps to the first
  EXPECT_EQ(attribute_at(24, 45), kSelected);
  EXPECT_EQ(attribute_at(24, 49), kUnselected);

  // The default "x" matches no button. End goes to the last one, and typing a listed letter
  // answers at once, without Enter.
  console.keys({key::End, 'n'});
  EXPECT_TRUE(ask("Renuntati [D,N]", "DN", Value("x"), answer));
  EXPECT_EQ(answer, "N");
  EXPECT_EQ(bottom_row(), std::string(35, ' ') + "Renuntati  D  <N>");

  // Column 50 is the letter inside the second button, which covers columns 49 to 51.
  console.click(24, 50);
  EXPECT_TRUE(ask("Stergeti ? [D/N] : ", "DN", Value("D"), answer));
  EXPECT_EQ(answer, "N");
  console.key(key::Esc);
  EXPECT_FALSE(ask("Stergeti ? [D/N] : ", "DN", Value("N"), answer));
  EXPECT_EQ(answer, "N");
}

TEST_F(QueryTest, ARightClickOnTheAnswerOffersTheLettersInAList) {
  call("Q_MPRESENT", {Value(true)});
  std::string answer;
  // This question has no bracketed letters, so it keeps the typed answer even with the mouse on.
  // The answer stands at column 46: 33 blanks, 12 characters and a blank.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Right, 24, 46).key('N').key(key::Enter);
  EXPECT_TRUE(ask("Continuati ?", "DN", Value("D"), answer));
  EXPECT_EQ(answer, "N");
  const Window list(last_pulldown.array_ptr());
  EXPECT_EQ(list.rect().top, 19);
  EXPECT_EQ(list.rect().left, 45);
  EXPECT_EQ(list.items().raw().array_ptr()->items[1].array_ptr()->items[0].text(), " N   ");
  EXPECT_EQ(bottom_row(), std::string(33, ' ') + "Continuati ? N");
}

class BatchTest : public BottomLineTest {};

// Without the public variable ApelBat, asking for batch mode has no effect: messages still go to
// the row and the count stays 0.
TEST_F(BatchTest, WithoutApelBatNothingIsCollected) {
  EXPECT_FALSE(call("Q_SETBAT", {Value(true)}).logical());
  call("Q_MESERR", {Value("Eroare")});
  EXPECT_EQ(bottom_row(), centred("Eroare"));
  EXPECT_TRUE(call("Q_MESBAT", {Value("*   x")}).is_nil());
  EXPECT_EQ(call("Q_ERRBAT").num(), 0);
}

TEST_F(BatchTest, ErrorsAndWarningsAreCollectedInsteadOfShown) {
  runtime.variables.declare_public("ApelBat", true);
  runtime.variables.declare_public("X_RET", Value());
  std::vector<std::string> called;
  // The block receives each collected text in its final form, with the mark that the wait argument
  // 0 adds to the first message.
  call("Q_SETBAT", {Value(), Value(), xb::make_block([&](xb::Args args) {
                      called.push_back(args[0].text());
                      return Value();
                    })});
  EXPECT_TRUE(call("Q_MESERR", {Value("Lipsa fisier"), Value(0)}).is_nil());
  EXPECT_TRUE(call("Q_MESWAR", {Value("Atentie")}).is_nil());
  EXPECT_EQ(call("Q_MESHLP", {Value("Doar un sfat")}).text(), " ");
  EXPECT_EQ(bottom_row(), centred("Doar un sfat"));
  EXPECT_TRUE(console.tones().empty());
  EXPECT_EQ(called, (std::vector<std::string>{"Lipsa fisier ...", "Atentie"}));
  EXPECT_EQ(call("Q_ERRBAT").num(), 2);
  EXPECT_EQ(runtime.variables.find("X_RET")->num(), 2);
  // A line with its own "*" prefix is accepted and joins the two collected ones, which got "*   "
  // in front. The count then reads 1 while the list has 3 lines, so it is not the list's length.
  const Value list = call("Q_MESBAT", {Value("*** Baza abandonata")});
  ASSERT_EQ(list.array_ptr()->items.size(), 3u);
  EXPECT_EQ(list.array_ptr()->items[0].text(), "*   Lipsa fisier ...");
  EXPECT_EQ(call("Q_ERRBAT").num(), 1);

  const Ended ended = run_to_end([] { call("Q_MESBAT", {Value("fara prefix")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: q_MesBat() -mesaj fara \"*\" in fata !");
}

// Q_SETBAT returns the mode in force before the call: true at first, because ApelBat alone turned
// it on, then false. With the stop flag set, an error is shown on the row and ends the program
// with exit code 1.
TEST_F(BatchTest, SwitchingTheModeStartsAnEmptyListAndTheStopFlagEndsTheProgram) {
  runtime.variables.declare_public("ApelBat", true);
  call("Q_MESWAR", {Value("Unu")});
  EXPECT_TRUE(call("Q_SETBAT", {Value(false)}).logical());
  EXPECT_EQ(call("Q_ERRBAT").num(), 0);
  EXPECT_FALSE(call("Q_SETBAT", {Value(true), Value(true)}).logical());
  xb::Cell mode;
  xb::Cell stop;
  EXPECT_TRUE(call("Q_GETBAT", {reference(mode), reference(stop)}).logical());
  EXPECT_TRUE(stop->logical());
  const Ended ended = run_to_end([] { call("Q_MESERR", {Value("Oprire")}); });
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_EQ(ended.message, "EROARE: Oprire");
  EXPECT_EQ(bottom_row(), centred("Oprire"));
}

TEST_F(BottomLineTest, WindowsOnlyOperationsAreRefusedWithAMessageThatWaits) {
  // The refusal waits for a key, so one must be queued before the call.
  console.key('z');
  EXPECT_FALSE(call("Q_UTVERXBDIALECT").logical());
  EXPECT_EQ(tone_hertz(), (std::vector<double>{349, 300}));
}

}  // namespace
}  // namespace qkit::testing
