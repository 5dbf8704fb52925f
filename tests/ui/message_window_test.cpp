/*
 * Runs message windows, alone through popup and as pages through Q_MESSAGES, and checks their
 * layout, their keys and the page on which they end. Input is queued on the console first, because
 * the showing call comes back after a key or click has ended the window. Each queued kSnapshotKey
 * adds one entry to snapshots, which is later compared with the expected rows.
 */
#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/screen/key_decoder.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/window.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

std::string at(int col, const std::string& text) { return std::string(static_cast<std::size_t>(col), ' ') + text; }

class MessageWindowTest : public DialogTest {
 protected:
  // The four nil values after the type stand where Q_NEWWINDOW takes top, left, bottom and right,
  // so the window places itself around its text.
  static Value message(const std::vector<std::string>& lines, Value title = Value(), std::string type = "") {
    return call("Q_NEWMESSAGE", {Value(type), Value(), Value(), Value(), Value(), title, Value(), texts(lines)});
  }
  /// Q_MESSAGES with the start page by reference; gives {result, the start afterwards}.
  std::pair<int, int> show(const Value& pages, Value start) {
    // The cell must outlive the call and be read after it, since Q_MESSAGES writes the last page
    // back into it.
    xb::Cell cell;
    const Value result = call("Q_MESSAGES", {pages, reference(cell, std::move(start))});
    return {static_cast<int>(result.num()), static_cast<int>(cell->num())};
  }
  /// The title row of the page shown in each snapshot.
  std::vector<std::string> titles_shown() const {
    std::vector<std::string> titles;
    // A snapshot without a titled page adds no row and shifts the later indices, so check the
    // count before indexing.
    for (const auto& screen : snapshots)
      for (const std::string& r : screen)
        if (r.find("Pagina ") != std::string::npos && r.find('|') != std::string::npos) titles.push_back(r);
    return titles;
  }
};

TEST_F(MessageWindowTest, FiveTitledLinesOfFortyColumnsStandCentredAndEndOnEnterOrEsc) {
  const std::string forty(40, 'x');
  const Value w = message({forty, "b", "c", "d", "e"}, Value("Titlu"));
  console.keys({kSnapshotKey, key::Enter});
  EXPECT_EQ(outcome(popup(w)), ".F.");
  const Window shown(w.array_ptr());
  // Forty columns of text plus a blank and a border on both sides make 44, and (80 - 44) / 2 = 18.
  // Five text rows plus title, rule and two borders make nine, centred above the bottom line: (24
  // - 9) / 2 gives 7.
  EXPECT_EQ(shown.top().get(), 7);
  EXPECT_EQ(shown.bottom().get(), 15);
  EXPECT_EQ(shown.left().get(), 18);
  EXPECT_EQ(shown.right().get(), 61);
  EXPECT_EQ(rows(snapshots[0], 7, 11), (std::vector<std::string>{
                                           at(18, "+------------------------------------------+"),
                                           at(18, "|                  Titlu                   |"),
                                           at(18, "[------------------------------------------]"),
                                           at(18, "| " + forty + " |"),
                                           at(18, "| b                                        |"),
                                       }));
  EXPECT_EQ(snapshots[0][24], at(29, "Enter,ESC-revenire ..."));

  console.key(key::Esc);
  EXPECT_EQ(outcome(popup(w)), ".F.");
}

TEST_F(MessageWindowTest, KeysTypedBeforeEachReadAreDroppedAndOtherKeysRefused) {
  const Value w = message({"Text"});
  // Enter gives .F. as well, so the outcome would not show whether this key was dropped; the two
  // refusals show that the window went on to read the queued keys.
  xb::screen().put_keys({key::Enter});
  console.keys({'a', key::ShiftF1, key::Esc});
  call("Q_SETFUNCKEY", {w, call("Q_NEWKEY", {Value(key::ShiftF1)})});
  EXPECT_EQ(outcome(popup(w)), ".F.");
  // The stuffed Enter did not end the window; "a" and the Shift-F1 it no longer has did not either.
  EXPECT_EQ(refusals(), 2);
}

TEST_F(MessageWindowTest, PagesTurnRoundWithPgDnAndPgUpAndSkipMissingPages) {
  const Value pages = Value::array({message({"unu"}, Value("Pagina 1")), Value(), message({"doi"}, Value("Pagina 3")),
                                    message({"trei"}, Value("Pagina 4"))});
  // From page 3, PgDn goes to 4 and then round to 1, and PgUp goes back round to 4, where Esc ends
  // it; hence the pair of 4s.
  console.keys({kSnapshotKey, key::PgDn, kSnapshotKey, key::PgDn, kSnapshotKey, key::PgUp, kSnapshotKey, key::Esc});
  EXPECT_EQ(show(pages, Value(3)), (std::pair{4, 4}));
  const std::vector<std::string> titles = titles_shown();
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_NE(titles[0].find("Pagina 3"), std::string::npos);
  EXPECT_NE(titles[1].find("Pagina 4"), std::string::npos);
  EXPECT_NE(titles[2].find("Pagina 1"), std::string::npos);
  EXPECT_NE(titles[3].find("Pagina 4"), std::string::npos);
  EXPECT_NE(snapshots[0][24].find("PgDn,PgUp-pagina urmatoare,precedenta, Enter,ESC-revenire ..."), std::string::npos);

  // A missing start page gives the next one there; one out of range gives the first.
  console.key(key::Esc);
  EXPECT_EQ(show(pages, Value(2)), (std::pair{3, 3}));
  console.key(key::Esc);
  EXPECT_EQ(show(pages, Value(9)), (std::pair{1, 1}));
  // With no page to show nothing waits for input, so no key is queued, and the result is 0.
  EXPECT_EQ(show(Value::array({Value()}), Value(1)), (std::pair{0, 0}));
}

TEST_F(MessageWindowTest, ASinglePageHasNoPagingKeysAndEndsOnAnyExitKey) {
  const Value page = message({"singura"}, Value("Pagina 1"));
  console.keys({key::PgDn, key::Enter});
  EXPECT_EQ(show(Value::array({page}), Value()), (std::pair{1, 1}));
  EXPECT_EQ(refusals(), 1);
  EXPECT_FALSE(call("Q_ISEXITKEY", {page, Value(key::PgDn)}).logical());
}

TEST_F(MessageWindowTest, APageThatIsNoMessageWindowEndsTheProgram) {
  const Value other = call("Q_NEWWINDOW", {Value(""), Value(2), Value(2), Value(5), Value(20)});
  const Ended ended = run_to_end([&] { call("Q_MESSAGES", {Value::array({other})}); });
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.message, "EROARE: Nu este fereastra de tip: MESSAGE !");
}

TEST_F(MessageWindowTest, WithTheMouseOnThePagesOfferPagingButtonsAndTheWindowDrags) {
  call("Q_MPRESENT", {Value(true)});
  const Value pages = Value::array({message({"unu"}, Value("Pagina 1")), message({"doi"}, Value("Pagina 2"))});
  console.key(kSnapshotKey);
  // The buttons fill columns 26 to 52, with >> on 43 to 46 and Esc on 48 to 52.
  click(24, 44);  // >>
  console.key(kSnapshotKey);
  click(24, 50);  // Esc
  EXPECT_EQ(show(pages, Value(1)).first, 2);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0][24], at(26, " Help   Fx   <<   >>   Esc"));
  EXPECT_NE(titles_shown()[1].find("Pagina 2"), std::string::npos);

  const Value w = message({"trage"});
  const Window moved(w.array_ptr());
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, 11, 37)
      .after(0.5)
      .mouse(xb::MouseAction::Move, xb::MouseButton::Left, 5, 47)
      .mouse(xb::MouseAction::Release, xb::MouseButton::Left, 5, 47)
      .after(0.5)
      .key(key::Esc);
  popup(w);
  // The window moves as far as the mouse did with the button held: 5 - 11 = -6 rows and 47 - 37 =
  // 10 columns, from 10,35 to 4,45.
  EXPECT_EQ(moved.top().get(), 10 - 6);
  EXPECT_EQ(moved.left().get(), 35 + 10);
}

}  // namespace
}  // namespace qkit::testing
