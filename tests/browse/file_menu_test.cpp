#include <gtest/gtest.h>

#include "browse/browse_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

using xb::make_block;

// The bar stands on rows 1 to 3 from column 5, its labels on row 2: "Schimba" from column 6,
// "Operatii" from 14, "Iesire" from 23. The file window below it has a filter row: ten list
// rows, the first on screen row 8; a pulldown opens with its first item on row 6.
constexpr int kBarLeft = 5;
constexpr int kLabelRow = 2;
constexpr int kTop = 5;
constexpr int kLeft = 5;
constexpr int kBottom = 20;
constexpr int kFirstListRow = 8;
constexpr int kFirstItemRow = 6;
constexpr int kSnapshotKey = key::F12;
constexpr std::string_view kChanged = "SCHIMBAT";

class FileMenuTest : public BrowseTest {
 protected:
  FileMenuTest() {
    call("Q_SETGLOBALKEY", {new_key(kSnapshotKey, "", make_block([this](xb::Args) {
                                      std::vector<std::string> rows;
                                      for (int r = 0; r < console.rows(); ++r) rows.push_back(sketch(r));
                                      snapshots.push_back(std::move(rows));
                                      cells.push_back(console.shown());
                                      return Value();
                                    }))
                                .value()});
  }

  /// The file window over the goods table, with a prefix filter on code and name.
  Window goods_window() {
    const Value f = prefix_filter();
    return file_window(kTop, kLeft, kBottom,
                       {field_column("Cod   ", "CODE", f, Value(1)), field_column("Denumire            ", "NAME", f)},
                       Value(), caller);
  }
  /// The bar: "Schimba" renames the current record, "Operatii" opens a pulldown whose
  /// "Sterge" deletes it, "Iesire" closes the pair. Each change leaves the file window to
  /// redraw itself while the bar waits.
  Window goods_bar(const Window& file) {
    const auto changing = [file](std::function<void()> change) {
      return make_block([file, change](xb::Args) {
        change();
        call("QF_REFRPOS", {file.value(), call("RECNO"), Value(true)});
        return Value();
      });
    };
    const Value rename = changing([] { call("FIELDPUT", {Value(2), Value(std::string(kChanged))}); });
    const Value erase = changing([] { call("DBDELETE"); });
    const Value operations =
        Value::array({call("Q_NEWPCMD", {Value("Sterge"), erase}), call("Q_NEWPCMD", {Value("Nimic")})});
    const Value quit = make_block([](xb::Args) { return Value(false); });
    return Window(call("Q_NEWMENUBAR", {Value(""), Value(1), Value(kBarLeft), Value(), Value(), Value(), Value(),
                                        Value::array({call("Q_NEWBCMD", {Value("Schimba"), rename}),
                                                      call("Q_NEWBCMD", {Value("Operatii"), operations}),
                                                      call("Q_NEWBCMD", {Value("Iesire"), quit})}),
                                        bar_state})
                      .array_ptr());
  }
  Value run_pair() {
    Window file = goods_window();
    Window bar = goods_bar(file);
    return call("Q_FILEMENU", {file.value(), bar.value()});
  }
  static std::string name_of(int record) {
    call("DBGOTO", {Value(record)});
    return call("RTRIM", {call("FIELDGET", {Value(2)})}).text();
  }
  std::string list_row(std::size_t shot, int r) const {
    return snapshots[shot][static_cast<std::size_t>(kFirstListRow + r - 1)].substr(kLeft);
  }
  static MouseZone zone(const Window& w, std::string_view id) {
    const List<MouseZone> zones(w.mouse_zones().raw().array_ptr());
    for (std::size_t i = 1; i <= zones.size(); ++i)
      if (zones[i].id().raw().is_text() && zones[i].id().raw().text() == id) return zones[i];
    ADD_FAILURE() << "no zone " << id;
    return MouseZone();
  }

  Value caller = area_state();
  Value bar_state = Value::array({Value(1), Value(0)});
  std::vector<std::vector<std::string>> snapshots;
  std::vector<xb::CellBuffer> cells;
};

TEST_F(FileMenuTest, KeysTheBarDoesNotTakeGoToTheListAndEnterRunsTheCurrentCommand) {
  open_numbered_goods(30);
  // The filter text and Down go to the file window; Enter comes back to the bar and renames
  // record 12; the redraw happens while the bar waits.
  // Each key after the redraw of the one before: keys typed during a redraw are absorbed
  // (Down) or refused (Enter).
  console.type("00001").after(1).key(key::Down).after(1).key(key::Down).after(1).key(key::Enter);
  console.after(1).keys({kSnapshotKey, key::Esc});
  EXPECT_FALSE(run_pair().logical());
  EXPECT_EQ(name_of(12), kChanged);
  EXPECT_EQ(name_of(11), "N000011");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(list_row(0, 1), "|000010 N000010             |");
  EXPECT_EQ(list_row(0, 3), "|000012 SCHIMBAT            |");
  EXPECT_EQ(cells[0].at(kFirstListRow + 2, kLeft + 1).attribute, kSelected);
  EXPECT_EQ(cells[0].at(kLabelRow, kBarLeft + 1).attribute, kSelected);
  EXPECT_EQ(FileCallerState(caller.array_ptr()).row().get(), 3);
  // Without a mouse the bar's hint names the filter help.
  EXPECT_NE(snapshots[0][24].find("Shift F1-ajutor, F1-ajutor filtru, ENTER-acceptare, ESC-revenire"),
            std::string::npos);
}

TEST_F(FileMenuTest, TheBarOfAFileWindowHandsBackTheKeysItDoesNotTake) {
  open_numbered_goods(5);
  Window file = goods_window();
  Window bar = goods_bar(file);
  call("Q_CREATEWINDOW", {bar.value()});
  call("Q_CREATEWINDOW", {file.value()});
  for (int code : {key::Down, key::Home, key::End, key::PgDn, static_cast<int>('a')}) {
    console.key(code);
    call("Q_ACTWINDOW", {bar.value()});
    EXPECT_TRUE(call("RUNMENUBAR", {bar.value(), file.value()}).is_nil()) << code;
    EXPECT_EQ(bar.last_key().get(), code);
    call("Q_DEACTWINDOW");
  }
  // Right and Left it takes: they move along the bar, and Esc ends it with false.
  console.keys({key::Right, key::Right, key::Esc});
  call("Q_ACTWINDOW", {bar.value()});
  EXPECT_FALSE(call("RUNMENUBAR", {bar.value(), file.value()}).logical());
  EXPECT_EQ(bar_state.array_ptr()->items[0].num(), 3);
  call("Q_DEACTWINDOW");
  call("Q_DESTROYWINDOW", {file.value()});
  call("Q_DESTROYWINDOW", {bar.value()});
}

TEST_F(FileMenuTest, KeysTypedQuicklyAfterAHandedKeyAreKept) {
  open_numbered_goods(30);
  // Already in the keyboard buffer, as a terminal delivers keys typed in one go.
  xb::screen().put_keys({'0', '0', '0', '0', '1'});
  console.after(1).key(key::Esc);
  Window file = goods_window();
  Window bar = goods_bar(file);
  call("Q_FILEMENU", {file.value(), bar.value()});
  EXPECT_EQ(FileWindow(file).column(1).filter_text().get(), "00001");
}

TEST_F(FileMenuTest, ThePulldownOfACommandOpensOnEnterAndItsActionChangesTheTable) {
  open_numbered_goods(30);
  // Right moves along the bar; Enter opens the pulldown, whose Enter runs "Sterge" on the
  // first record and stays open; Esc goes back to the bar, Esc again ends the pair.
  console.keys({key::Right, kSnapshotKey, key::Enter, kSnapshotKey, key::Enter, key::Esc})
      .after(1)
      .keys({kSnapshotKey, key::Esc});
  EXPECT_FALSE(run_pair().logical());
  call("DBGOTO", {Value(1)});
  EXPECT_TRUE(call("DELETED").logical());
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_NE(snapshots[0][24].find("ENTER-meniu, ESC-revenire"), std::string::npos);
  EXPECT_EQ(cells[0].at(kLabelRow, 14).attribute, kSelected);
  EXPECT_EQ(snapshots[1][kFirstItemRow].substr(13, 10), "| Sterge |");
  EXPECT_EQ(snapshots[1][kFirstItemRow + 1].substr(13, 10), "| Nimic  |");
  EXPECT_EQ(list_row(2, 1), "|000001*N000001             |");
  EXPECT_EQ(list_row(2, 2), "|000002 N000002             |");
  EXPECT_EQ(bar_state.array_ptr()->items[0].num(), 2);
}

TEST_F(FileMenuTest, HomeAndEndInTheBarMoveTheListAndACommandReturningFalseEndsThePair) {
  open_numbered_goods(30);
  // Each key after the redraw of the one before: a jump drops the line moves queued with it.
  console.key(key::End).after(1).key(key::Home).after(1).key(key::Down).after(1).keys({key::Left, key::Enter});
  EXPECT_FALSE(run_pair().logical());
  EXPECT_EQ(bar_state.array_ptr()->items[0].num(), 3);
  EXPECT_EQ(current_code(), "000002");
  EXPECT_EQ(FileCallerState(caller.array_ptr()).row().get(), 2);
}

TEST_F(FileMenuTest, TheMouseChoosesARowAndACommandAndTheListsEscButtonEndsThePair) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(30);
  Window file = goods_window();
  Window bar = goods_bar(file);
  // Created once to find the buttons; the pair creates both again.
  call("Q_CREATEWINDOW", {file.value()});
  const MouseZone escape = zone(file, "x");
  call("Q_DESTROYWINDOW", {file.value()});
  console.click(kFirstListRow + 3, kLeft + 3)
      .after(1)
      .click(kLabelRow, kBarLeft + 3)
      .after(1)
      .key(kSnapshotKey)
      .after(1)
      .click(escape.top(), escape.left());
  EXPECT_FALSE(call("Q_FILEMENU", {file.value(), bar.value()}).logical());
  EXPECT_EQ(name_of(4), kChanged);
  EXPECT_EQ(FileCallerState(caller.array_ptr()).row().get(), 4);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(list_row(0, 4), "|000004 SCHIMBAT            |");
}

TEST_F(FileMenuTest, AClickOnACommandWithAPulldownOpensItAndAClickInItRunsTheAction) {
  call("Q_MPRESENT", {Value(true)});
  open_numbered_goods(30);
  Window file = goods_window();
  Window bar = goods_bar(file);
  console.click(kFirstListRow + 1, kLeft + 3)
      .after(1)
      .click(kLabelRow, 16)
      .after(1)
      .key(kSnapshotKey)
      .click(kFirstItemRow, 16)
      .after(1)
      .key(key::Esc)
      .after(1)
      .key(key::Esc);
  EXPECT_FALSE(call("Q_FILEMENU", {file.value(), bar.value()}).logical());
  call("DBGOTO", {Value(2)});
  EXPECT_TRUE(call("DELETED").logical());
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0][kFirstItemRow].substr(13, 10), "| Sterge |");
}

}  // namespace
}  // namespace qkit::testing
