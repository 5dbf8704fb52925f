/*
 * Loads colour tables and checks which rows become palettes, which palette is current and which
 * colours a role then sets. The tests write a table, load it, and read the effect back through
 * palette_state, SETCOLOR and the numbers the Q_ functions return. The state is shared, and a new
 * load replaces the palettes of the one before. Palette numbers count from 1, while a Palette
 * holds its name at index 0 and the normal colours at 1.
 */
#include "ui/palettes.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/end_capture.hpp"
#include "runtime/screen/colour.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

class PalettesTest : public UiTest {
 protected:
  std::vector<std::string> loaded_names() {
    std::vector<std::string> names;
    for (const Palette& p : palette_state().palettes) names.push_back(p[0]);
    return names;
  }
  PaletteRow named_colour(std::string name, std::string normal, bool active = true, std::string group = "") {
    PaletteRow r = palette_row(std::move(name), active, std::move(group));
    r.colours[0] = std::move(normal);
    return r;
  }
};

TEST_F(PalettesTest, LoadsActiveRowsInRecordOrderAndStartsOnBackground) {
  // Names are trimmed and put in upper case, the inactive row is left out and the unnamed one
  // kept. Numbers count loaded palettes, so background, the fourth row, becomes 3.
  make_colour_table("COL", {named_colour("first", "W/N"), named_colour("OFF", "W/N", false), named_colour("", "R/N"),
                            named_colour(" background ", "GR/B")});
  call("Q_LOADCOLORS", {Value(""), Value(" COL ")});
  EXPECT_EQ(loaded_names(), (std::vector<std::string>{"FIRST", "", "BACKGROUND"}));
  EXPECT_EQ(palette_state().current, 3);
  EXPECT_EQ(call("SETCOLOR").text().substr(0, 4), "GR/B");
}

TEST_F(PalettesTest, WithoutBackgroundStartsOnTheFirstUnnamedPaletteAfterTheFirst) {
  // The unnamed row at 1 is passed over for the one at 3; when every row has a name, as in the
  // second table, 1 is taken.
  make_colour_table("COL", {named_colour("", "W/N"), named_colour("A", "W/N"), named_colour("", "R/N")});
  call("Q_LOADCOLORS", {Value(""), Value("COL")});
  EXPECT_EQ(palette_state().current, 3);

  make_colour_table("NAMED", {named_colour("A", "W/N"), named_colour("B", "W/N")});
  call("Q_LOADCOLORS", {Value(""), Value("NAMED")});
  EXPECT_EQ(palette_state().current, 1);
}

TEST_F(PalettesTest, TheCurrentFolderCopyWinsOverTheGeneralOne) {
  std::filesystem::create_directory("apl");
  make_colour_table("apl/COL", {named_colour("GENERAL", "W/N")});
  call("Q_LOADCOLORS", {Value("apl/"), Value("COL")});
  EXPECT_EQ(loaded_names(), std::vector<std::string>{"GENERAL"});

  make_colour_table("COL", {named_colour("LOCAL", "W/N")});
  call("Q_LOADCOLORS", {Value("apl/"), Value("COL")});
  EXPECT_EQ(loaded_names(), std::vector<std::string>{"LOCAL"});
}

TEST_F(PalettesTest, AMissingOrEmptyTableEndsTheProgram) {
  // This table exists but its single row is inactive, which ends the program just as a missing
  // table does.
  make_colour_table("NONE", {named_colour("A", "W/N", false)});
  for (const char* name : {"", "ABSENT", "NONE"}) {
    const Ended ended = run_to_end([&] { call("Q_LOADCOLORS", {Value(""), Value(name)}); });
    EXPECT_EQ(ended.exit_code, 1) << name;
    EXPECT_EQ(ended.message, "EROARE: Fisierul Palete de culori absent/eronat !") << name;
  }
}

TEST_F(PalettesTest, TerminalGroupsReplaceTheActiveConsoleGroupsOnLinux) {
  // With groups on, the VGA-COLOR rows load in spite of their inactive flags and the active
  // VGA-COLOR1 rows drop out; PLAIN, in no group, loads by its flag either way.
  const std::vector<PaletteRow> grouped{
      named_colour("BACKGROUND", "W/N", true, "VGA-COLOR1"), named_colour("BACKGROUND", "W/B", false, "VGA-COLOR"),
      named_colour("HELP", "W/N", true, "VGA-COLOR1"), named_colour("HELP", "W/B", false, "VGA-COLOR"),
      named_colour("PLAIN", "W/N", true)};
  make_colour_table("COL", grouped);
  const auto loaded_with = [&](bool groups) {
    qkit::load_palettes("", "COL", groups);
    std::vector<std::string> normals;
    for (const Palette& p : palette_state().palettes) normals.push_back(p[0] + " " + p[1]);
    return normals;
  };
  const std::vector<std::string> terminal{"BACKGROUND W/B", "HELP W/B", "PLAIN W/N"};
  const std::vector<std::string> by_flags{"BACKGROUND W/N", "HELP W/N", "PLAIN W/N"};
  EXPECT_EQ(loaded_with(true), terminal);
  EXPECT_EQ(loaded_with(false), by_flags);
  {
    // With this value the flags decide even though groups is passed as true.
    const Environment workplace("Q_OS", "LINUX_WP2");
    EXPECT_EQ(loaded_with(true), by_flags);
  }
  // The rule needs both groups: without an active console row the flags decide.
  make_colour_table("COL", {named_colour("A", "W/N", false, "VGA-COLOR1"), named_colour("B", "W/B", false, "VGA-COLOR"),
                            named_colour("C", "R/N", true)});
  EXPECT_EQ(loaded_with(true), std::vector<std::string>{"C R/N"});
}

TEST_F(PalettesTest, NumbersByNameAndUnnamedPalettesTakeTurns) {
  load_palettes();  // BACKGROUND HELP WARNING ERROR "" ""
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value(" help ")}).num(), 2);
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value("HEL")}).num(), 5);  // no prefix match: the rotation
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value("*")}).num(), 5);
  // Asking does not use up a turn: the answer stays 5 until a window on palette 5 has been
  // activated.
  EXPECT_EQ(call("Q_PALETTENUMBER").num(), 5);

  Window first = new_window("", 1, 1, 5, 20);
  call("Q_CREATEWINDOW", {first.value()});
  call("Q_ACTWINDOW", {first.value()});
  EXPECT_EQ(first.palette_number().get(), 5);
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value("*")}).num(), 6);
  call("Q_DEACTWINDOW");
  Window second = new_window("", 6, 1, 9, 20);
  call("Q_CREATEWINDOW", {second.value()});
  // The turn survives the deactivation: 6 was next while the first window was active, and the
  // second window gets it.
  EXPECT_EQ(second.palette_number().get(), 6);
  call("Q_ACTWINDOW", {second.value()});
  // From the last palette the turn wraps to the first unnamed one from the top.
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value("*")}).num(), 5);
}

TEST_F(PalettesTest, WithoutUnnamedPalettesAWindowTakesThePaletteOfTheCurrentOne) {
  make_colour_table("COL", {named_colour("BACKGROUND", "W/B"), named_colour("HELP", "N/BG")});
  call("Q_LOADCOLORS", {Value(""), Value("COL")});
  Window help = new_window("H", 1, 1, 5, 20);
  call("Q_CREATEWINDOW", {help.value()});
  call("Q_ACTWINDOW", {help.value()});
  // With no unnamed palette to turn to, the answer is 2, the palette of the active help window.
  EXPECT_EQ(call("Q_PALETTENUMBER", {Value()}).num(), 2);
}

TEST_F(PalettesTest, SelectingPalettesClampsAndHandsBackThePaletteBefore) {
  load_palettes();
  xb::Cell old;
  // The return value is the number before the change: 1 here, 1 again when 99 is cut down to 6,
  // then 6 for nil, which changes nothing.
  EXPECT_EQ(call("Q_SETPALETTE", {Value(0), reference(old)}).num(), 1);
  EXPECT_EQ(palette_state().current, 1);
  EXPECT_EQ(old->array_ptr()->items.size(), 13u);
  EXPECT_EQ(old->array_ptr()->items[0].text(), "BACKGROUND");
  EXPECT_EQ(call("Q_SETPALETTE", {Value(99)}).num(), 1);
  EXPECT_EQ(palette_state().current, 6);
  EXPECT_EQ(call("Q_SETPALETTE", {Value()}).num(), 6);
  EXPECT_EQ(palette_state().current, 6);
}

TEST_F(PalettesTest, RolesSelectTheirColumnAndRoleTwoTheNormalSet) {
  EXPECT_EQ(call("Q_SETCOLOR", {Value(13)}).num(), 2);
  EXPECT_EQ(call("SETCOLOR").text().substr(0, 4), "N/W,");  // before loading every role is n/w
  load_palettes();
  // The unused parts are empty here, while SETCOLOR reports them as N/N.
  EXPECT_EQ(role_colours(2), "W/B,N/W,,,W+/B");
  call("Q_SETCOLOR", {Value(2)});
  EXPECT_EQ(call("SETCOLOR").text(), "W/B,N/W,N/N,N/N,W+/B");
  EXPECT_EQ(call("Q_SETCOLOR", {Value(13)}).num(), 2);
  // Compared with role 2, the first pair alone differs; the rest still comes from the normal set.
  EXPECT_EQ(call("SETCOLOR").text(), "GR+/R,N/W,N/N,N/N,W+/B");
  EXPECT_EQ(call("Q_SETCOLOR").num(), 13);
}

TEST_F(PalettesTest, ARoleThatNamesNoColourLeavesTheColoursAloneAlsoWhenThePaletteChanges) {
  load_palettes();
  call("Q_SETCOLOR", {Value(12)});
  const std::string warning = call("SETCOLOR").text();
  // The number is kept as the current role although it sets no colours. The later palette change
  // therefore has nothing to apply, and the last call returns 99.
  call("Q_SETCOLOR", {Value(99)});
  EXPECT_EQ(call("SETCOLOR").text(), warning);
  call("Q_SETPALETTE", {Value(2)});
  EXPECT_EQ(call("SETCOLOR").text(), warning);
  EXPECT_EQ(call("Q_SETCOLOR", {Value(2)}).num(), 99);
}

}  // namespace
}  // namespace qkit::testing
