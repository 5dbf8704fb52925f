/*
 * Drives the file picker over a small folder tree built anew for each test. Some tests create the
 * window and look at its state and screen rows; the others queue keys or clicks and then run the
 * picker until it ends. Input must be queued before the run, because the call returns only once
 * the picker has closed. The listing lives in the window's kind data, while the chosen path and
 * the item count are read from the caller state.
 */
#include "browse/file_picker.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "browse/browse_fixture.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

namespace fs = std::filesystem;

class FilePickerTest : public BrowseTest {
 protected:
  // Upper, lower and mixed-case names let the tests check masks and sorting. Making SUB/DEEP also
  // makes pick and SUB, which the files then go into. "data" is four bytes long, the size that a
  // later test looks for on screen.
  FilePickerTest() {
    fs::create_directories(fs::path(root()) / "SUB" / "DEEP");
    for (const char* name : {"GOODS.DBF", "x.dbf", "AB1.TXT", "AB.TXT", "note.txt"})
      folder.write("pick/" + std::string(name), "data");
    folder.write("pick/SUB/INNER.DBF", "inner");
  }
  /// The picker's folder, without a trailing separator.
  std::string root() const { return folder.file("pick"); }

  // The last argument is the caller state: item 1, row 1, no count yet, and the path with its
  // mask. A nil `right` leaves the right edge to the picker.
  Window picker(const std::string& path_mask, Value right = Value()) {
    return Window(call("Q_NEWFILEMAN", {Value(""), Value(2), Value(0), Value(20), std::move(right), Value(), Value(),
                                        Value(), Value::array({Value(1), Value(1), Value(), Value(path_mask)})})
                      .array_ptr());
  }
  // Reads the first field of each entry, its name, in list order. The tests call it after
  // Q_CREATEWINDOW, when the entries have been read from disk.
  static std::vector<std::string> names(const Window& w) {
    std::vector<std::string> found;
    for (const Value& e : PickerState(w.kind_data().raw().array_ptr()).entries().raw().items())
      found.push_back(e.items()[0].text());
    return found;
  }
  // Runs a whole picker session and returns the chosen path, or an empty text after Esc. The keys
  // that end it must already be queued.
  std::string fileman(const std::string& path_mask) {
    return call("Q_FILEMAN", {Value(2), Value(), Value(20), Value(path_mask)}).text();
  }
};

TEST_F(FilePickerTest, AMaskFindsFilesInEitherCaseAfterEverySubFolder) {
  Window w = picker(root() + "/*.DBF");
  call("Q_CREATEWINDOW", {w.value()});
  // SUB is listed although it does not match the mask, which filters files alone. The count of 4
  // below therefore includes ".." and SUB.
  EXPECT_EQ(names(w), (std::vector<std::string>{"..", "SUB", "GOODS.DBF", "x.dbf"}));
  EXPECT_EQ(PickerState(w.kind_data().raw().array_ptr()).mask().get(), "*.dbf");
  EXPECT_EQ(PickerState(w.kind_data().raw().array_ptr()).folder().get(), root() + "/");
  EXPECT_EQ(ListCallerState(w.caller_state().raw().array_ptr()).count().get(), 4);
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FilePickerTest, APathWithoutWildcardsListsEverythingByTheAlignedName) {
  Window w = picker(root());
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(names(w), (std::vector<std::string>{"..", "SUB", "AB.TXT", "AB1.TXT", "GOODS.DBF", "note.txt", "x.dbf"}));
  // Under the title and the headings, the list starts on row 7.
  EXPECT_EQ(row(7).substr(1, 2), "..");
  // Row 8 holds SUB, marked "dir" in place of a size; row 9 holds AB.TXT with its 4 bytes.
  EXPECT_NE(row(8).find("dir"), std::string::npos);
  EXPECT_NE(row(9).find("       4"), std::string::npos);
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FilePickerTest, AnInvalidPathFallsBackToTheCurrentFolderAndAllFiles) {
  // A wildcard in the folder part makes the whole path invalid, so the mask "*.d?f" is dropped
  // along with the folder.
  Window w = picker(root() + "/a*b/*.d?f");
  call("Q_CREATEWINDOW", {w.value()});
  const PickerState s(w.kind_data().raw().array_ptr());
  EXPECT_EQ(s.folder().get(), fs::current_path().string() + "/");
  EXPECT_EQ(s.mask().get(), call("Q_ALLF").text());
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FilePickerTest, EnterOpensFoldersAndChoosesFiles) {
  // SUB is the second entry; in SUB, INNER.DBF follows "..", and DEEP.
  console.key(key::Down).key(key::Enter).keys({key::Down, key::Down}).key(key::Enter);
  EXPECT_EQ(fileman(root() + "/*.dbf"), root() + "/SUB/INNER.DBF");
  // ".." goes to the parent.
  console.key(key::Down).key(key::Enter).key(key::Enter).keys({key::Down, key::Down}).key(key::Enter);
  EXPECT_EQ(fileman(root() + "/*.dbf"), root() + "/GOODS.DBF");
}

TEST_F(FilePickerTest, CtrlAndAltEnterChooseTheEntryWhateverItIs) {
  console.key(key::CtrlEnter);
  // The entry's name is appended to the folder as it stands, so ".." is neither opened nor
  // resolved to the parent's path.
  EXPECT_EQ(fileman(root() + "/*.dbf"), root() + "/..");
  console.key(key::Down).key(key::AltEnter);
  EXPECT_EQ(fileman(root() + "/*.dbf"), root() + "/SUB");
  console.key(key::Esc);
  EXPECT_EQ(fileman(root() + "/*.dbf"), "");
}

TEST_F(FilePickerTest, TheRunShowsTheLinuxHintAndTheWheelMovesTheCursor) {
  std::string hint;
  // The hint has to be taken during the run, so a global key copies the bottom row before Esc
  // closes the picker.
  call("Q_SETGLOBALKEY", {new_key(key::F9, "", xb::make_block([&](xb::Args) {
                                    hint = bottom_row();
                                    return Value();
                                  }))
                              .value()});
  console.key(key::F9).key(key::Esc);
  EXPECT_EQ(fileman(root() + "/*.dbf"), "");
  if (!xb::os::is_windows) {
    EXPECT_NE(hint.find("Shift F1-ajutor, Alt Enter sau Enter-acceptare, ESC-revenire"), std::string::npos);
  }
  call("Q_MPRESENT", {Value(true)});
  // One wheel step moves the cursor from ".." to SUB, and Alt+Enter then returns that folder.
  console.mouse(xb::MouseAction::WheelBackward, xb::MouseButton::None, 8, 4).after(1).key(key::AltEnter);
  EXPECT_EQ(fileman(root() + "/*.dbf"), root() + "/SUB");
}

TEST_F(FilePickerTest, DoubleClicksOpenFoldersAndChooseFilesAndTheButtonsChooseOrLeave) {
  call("Q_MPRESENT", {Value(true)});
  // The list starts on row 7 and the names on column 1: "..", SUB, GOODS.DBF, x.dbf; in SUB
  // "..", DEEP, INNER.DBF.
  constexpr int kFirstRow = 7;
  constexpr int kNameColumn = 2;
  // Takes a 1-based entry number. Two clicks on one cell with no pause between them count as a
  // double click; the pause afterwards keeps the next pair separate.
  const auto double_click = [this](int r) {
    console.click(kFirstRow + r - 1, kNameColumn).click(kFirstRow + r - 1, kNameColumn).after(1);
  };
  // The result is read from the caller state because the popup's own return value does not carry
  // the path.
  const auto run = [this](const Window& w) {
    call("Q_POPUPWINDOW", {w.value()});
    return PickerCallerState(w.caller_state().raw().array_ptr()).chosen().get();
  };
  double_click(2);
  double_click(3);
  EXPECT_EQ(run(picker(root() + "/*.dbf")), root() + "/SUB/INNER.DBF");

  // A click moves the cursor; "Alege" chooses the folder under it, "Enter" opens it.
  const auto button = [](const Window& w, std::string_view id) {
    const List<MouseZone> zones(w.mouse_zones().raw().array_ptr());
    // These lists count from 1. An id need not be text, so its type is checked before it is
    // compared.
    for (std::size_t i = 1; i <= zones.size(); ++i)
      if (zones[i].id().raw().is_text() && zones[i].id().raw().text() == id) return zones[i];
    ADD_FAILURE() << "no button " << id;
    return MouseZone();
  };
  // Clicks must be queued before a run, yet the button positions are known only from a window. A
  // probe with the same arguments supplies them and is destroyed before the real runs.
  Window probe = picker(root() + "/*.dbf");
  call("Q_CREATEWINDOW", {probe.value()});
  // The ids differ only in case: "s" chooses the entry under the cursor, "S" acts like Enter and
  // opens a folder.
  const MouseZone choose = button(probe, "s");
  const MouseZone enter = button(probe, "S");
  const MouseZone escape = button(probe, "x");
  call("Q_DESTROYWINDOW", {probe.value()});
  console.click(kFirstRow + 1, kNameColumn).after(1).click(choose.top(), choose.left()).after(1);
  EXPECT_EQ(run(picker(root() + "/*.dbf")), root() + "/SUB");
  console.click(kFirstRow + 1, kNameColumn).after(1).click(enter.top(), enter.left()).after(1);
  console.click(escape.top(), escape.left());
  Window left_in_sub = picker(root() + "/*.dbf");
  EXPECT_EQ(run(left_in_sub), "");
  // Leaving by the button chooses nothing, but the window's state still names the folder that was
  // reached.
  EXPECT_EQ(PickerState(left_in_sub.kind_data().raw().array_ptr()).folder().get(), root() + "/SUB/");
}

TEST_F(FilePickerTest, AtTheRootThereIsNoParentEntry) {
  Window w = picker("/");
  call("Q_CREATEWINDOW", {w.value()});
  // This lists the machine's real root folder, so nothing beyond a non-empty list and its first
  // entry can be checked.
  const std::vector<std::string> found = names(w);
  ASSERT_FALSE(found.empty());
  EXPECT_NE(found.front(), "..");
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FilePickerTest, ALongNameShowsItsTail) {
  const std::string long_name = std::string(30, 'L') + "END.DBF";
  folder.write("pick/" + long_name, "x");
  // A right edge of 60: a name column of 60 - 0 - 1 - 31 = 28 characters.
  Window w = picker(root() + "/*.DBF", Value(60));
  call("Q_CREATEWINDOW", {w.value()});
  // The name sorts after "..", SUB and GOODS.DBF and before x.dbf. It has 37 characters, so the 28
  // columns show "..." and its last 25.
  const int item = 4;
  EXPECT_EQ(names(w)[item - 1], long_name);
  EXPECT_EQ(row(7 + item - 1).substr(1, 28), "..." + long_name.substr(long_name.size() - 25));
  call("Q_DESTROYWINDOW", {w.value()});
}

TEST_F(FilePickerTest, AnEmptyFolderListsOnlyItsParent) {
  fs::create_directories(fs::path(root()) / "EMPTY");
  Window w = picker(root() + "/EMPTY");
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(names(w), (std::vector<std::string>{".."}));
  call("Q_DESTROYWINDOW", {w.value()});
}

}  // namespace
}  // namespace qkit::testing
