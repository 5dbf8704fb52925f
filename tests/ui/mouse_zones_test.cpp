/*
 * Checks how mouse zones, rectangles in screen coordinates kept in an array, are found, switched
 * off, painted and followed by the hover. The tests switch the mouse on with Q_MPRESENT, place it
 * through mouse_to and then call functions that work from that last position. The bottom line
 * buttons are zones as well: Q_BLD24MZONES lays them out in the array it is given, Q_PMESSMZONE
 * paints them, and Hover repaints them as the mouse moves.
 */
#include "ui/mouse_zones.hpp"

#include <gtest/gtest.h>

#include "runtime/screen/screen.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

class MouseZonesTest : public UiTest {
 protected:
  MouseZonesTest() { load_palettes(); }
  /// Moves the mouse to the cell, as the console reports it.
  void mouse_to(int r, int c) {
    // INKEY(0) takes the queued move off the console, which updates the mouse position. The mouse
    // must be on by then, since the event mask lets in keyboard events alone while it is off.
    console.mouse(xb::MouseAction::Move, xb::MouseButton::None, r, c);
    call("INKEY", {Value(0)});
  }
  static Value zone(const char* id, int top, int left, int bottom, int right, Value value, bool active = true) {
    return Value::array({Value(id), Value(top), Value(left), Value(bottom), Value(right), value, Value(active)});
  }
};

TEST_F(MouseZonesTest, TheMouseIsOffAtStartUntilSwitchedOn) {
  EXPECT_FALSE(call("Q_MPRESENT").logical());
  EXPECT_EQ(xb::screen().event_mask(), xb::event_mask::Keyboard);
  EXPECT_TRUE(call("Q_MPRESENT", {Value(true)}).logical());
  EXPECT_EQ(xb::screen().event_mask(), xb::event_mask::All);
  {
    // Lower case and a trailing blank still count as off for Q_MSTART.
    const Environment off("Q_MOUSE", "off ");
    EXPECT_TRUE(call("Q_MSTART").logical());
    EXPECT_FALSE(call("Q_MPRESENT").logical());
    call("Q_MSTART");
    EXPECT_TRUE(call("Q_MPRESENT", {Value(true)}).logical());  // true switches it on whatever Q_MOUSE says
  }
  call("Q_MSTART");
  EXPECT_TRUE(call("Q_MPRESENT").logical());
}

TEST_F(MouseZonesTest, MouseEventsAreTheButtonsAndMovesButNotTheWheel) {
  for (int code : {1001, 1004, 1007}) EXPECT_TRUE(call("Q_MEVENT", {Value(code)}).logical()) << code;
  for (int code : {1000, 1008, 1014, 1015, 13}) EXPECT_FALSE(call("Q_MEVENT", {Value(code)}).logical()) << code;
}

TEST_F(MouseZonesTest, ZonesAreFoundByTheBeginningOfTheirIdAndOnlyWhenActive) {
  call("Q_MPRESENT", {Value(true)});
  Window w = new_window("", 2, 2, 10, 40);
  // Mx covers row 4 and M rows 4 to 6, so 5,8 hits M alone, while 4,5 hits both and the list order
  // decides.
  w.mouse_zones().raw() = Value::array(
      {zone("Mx", 4, 4, 4, 10, Value(1)), zone("M", 4, 4, 6, 20, Value(2)), zone("X", 2, 37, 2, 39, Value())});
  mouse_to(5, 8);
  xb::Cell value;
  xb::Cell top;
  xb::Cell index;
  EXPECT_TRUE(call("Q_MZONE", {w.value(), Value("M"), reference(value), reference(top), Value(), Value(), Value(),
                               reference(index)})
                  .logical());
  EXPECT_EQ(value->num(), 2);
  EXPECT_EQ(top->num(), 4);
  EXPECT_EQ(index->num(), 2);

  mouse_to(4, 5);
  EXPECT_TRUE(call("Q_MZONE", {w.value(), Value("M"), reference(value)}).logical());
  EXPECT_EQ(value->num(), 1);  // the first in list order
  // Without an index the zone under the mouse is changed, here Mx, and its former state returned.
  // M still covers the spot, so a search for any id succeeds. With an index and no state the call
  // just reads, and 9 gives nil because there are three zones.
  EXPECT_TRUE(call("Q_MSETACTIVE", {w.value(), Value(false)}).logical());
  EXPECT_TRUE(call("Q_MZONE", {w.value(), Value("Mx")}).is_logical());
  EXPECT_FALSE(call("Q_MZONE", {w.value(), Value("Mx")}).logical());
  EXPECT_TRUE(call("Q_MZONE", {w.value()}).logical());  // any id
  EXPECT_FALSE(call("Q_MSETACTIVE", {w.value(), Value(), Value(1)}).logical());
  EXPECT_TRUE(call("Q_MSETACTIVE", {w.value(), Value(), Value(9)}).is_nil());

  mouse_to(20, 20);
  // A miss sets the reference arguments to nil, so the 1 and 4 left by the earlier calls do not
  // survive.
  EXPECT_FALSE(call("Q_MZONE", {w.value(), Value(), reference(value), reference(top)}).logical());
  EXPECT_TRUE(value->is_nil());
  EXPECT_TRUE(top->is_nil());
  EXPECT_FALSE(call("Q_MOVERW", {w.value()}).logical());
  EXPECT_TRUE(call("Q_MSETACTIVE", {w.value(), Value(true)}).is_nil());
}

TEST_F(MouseZonesTest, TheCloseBoxShowsOnFramedWindowsThatAskForIt) {
  // An empty type shows the box and "-" takes it away; an upper-case X after the "-" brings it
  // back, a lower-case x does not. Without a frame hook there is no box even for the empty type.
  const struct {
    const char* type;
    bool framed;
    bool shown;
  } cases[] = {{"", true, true},   {"x", true, false}, {"-", true, false}, {"-X", true, true},
               {"I", true, false}, {"", false, false}, {"-x", true, false}};
  EXPECT_FALSE(call("Q_MEXIT", {new_window("", 1, 1, 5, 20).value()}).logical());  // the mouse is off
  call("Q_MPRESENT", {Value(true)});
  for (const auto& c : cases) {
    Window w = new_window(c.type, 1, 1, 5, 20);
    if (!c.framed) w.frame_hook().raw() = Value();
    EXPECT_EQ(call("Q_MEXIT", {w.value()}).logical(), c.shown) << c.type << c.framed;
  }
  Window w = new_window("", 1, 1, 5, 20);
  call("Q_CREATEWINDOW", {w.value()});
  EXPECT_EQ(row(1).substr(16, 5), "\xC4 X \xBF");
  add_close_box_zone(w);
  // The box fills the three columns before the corner at 20, so 17 and 19 are its ends and both
  // belong to the zone.
  for (int col : {17, 19}) {
    mouse_to(1, col);
    EXPECT_TRUE(call("Q_MZONE", {w.value(), Value("X")}).logical()) << col;
  }
  mouse_to(1, 20);
  EXPECT_FALSE(call("Q_MZONE", {w.value(), Value("X")}).logical());
}

TEST_F(MouseZonesTest, TheWindowUnderTheMouseSkipsTheGivenOneAndInactiveOnes) {
  Window a = new_window("", 1, 1, 5, 20);
  Window b = new_window("", 1, 30, 5, 50);
  Window c = new_window("I", 1, 60, 5, 70);
  Window stranger = new_window("", 10, 10, 12, 12);
  const Value list = Value::array({a.value(), b.value(), c.value()});
  call("Q_MPRESENT", {Value(true)});
  mouse_to(3, 40);
  EXPECT_EQ(call("Q_MMWIN", {list}).num(), 2);
  EXPECT_EQ(call("Q_MMWIN", {list, b.value()}).num(), 0);
  // The window to skip must itself be in the list: with a stranger the answer is 0 although b lies
  // under the mouse.
  EXPECT_EQ(call("Q_MMWIN", {list, stranger.value()}).num(), 0);
  EXPECT_EQ(call("Q_MMWIN", {list, a.value()}).num(), 2);
  mouse_to(3, 65);
  EXPECT_EQ(call("Q_MMWIN", {list}).num(), 0);
  EXPECT_EQ(call("Q_MMWIN").num(), 0);  // no group runs
}

TEST_F(MouseZonesTest, BottomLineButtonsAreCentredAndPaintedWithTheirHover) {
  fill_background();
  call("Q_MPRESENT", {Value(true)});
  const Value zones = Value::array();
  call("Q_BLD24MZONES", {zones, Value::array({Value::array({"?", "Help"}), Value::array({"f", "Fx", false}),
                                              Value::array({"x", "Esc"})})});
  const List<MouseZone> list(zones.array_ptr());
  ASSERT_EQ(list.size(), 3u);
  // Labels get a blank on both sides and one column between them, so 6 + 1 + 4 + 1 + 5 = 17
  // columns start at (80 - 17) / 2 = 31.
  const std::pair<int, int> columns[] = {{31, 36}, {38, 41}, {43, 47}};
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(list[i].left().get(), columns[i - 1].first);
    EXPECT_EQ(list[i].right().get(), columns[i - 1].second);
    EXPECT_EQ(list[i].top().get(), 23);
    EXPECT_EQ(list[i].bottom().get(), 24);
  }
  EXPECT_EQ(list[1].value().raw().text(), " Help ");
  EXPECT_FALSE(list[2].active());

  zones.array_ptr()->items.push_back(zone("X", 2, 37, 2, 39, Value()));
  // Row 23 belongs to the button zones too, so the mouse selects Esc from one row above the line.
  mouse_to(23, 44);
  call("Q_PMESSMZONE", {zones});
  EXPECT_EQ(bottom_row(), std::string(31, ' ') + " Help   Fx   Esc");
  EXPECT_EQ(attribute_at(24, 0), kHelp);
  EXPECT_EQ(attribute_at(24, 31), kUnselected);
  EXPECT_EQ(attribute_at(24, 38), kHelp);  // inactive
  EXPECT_EQ(attribute_at(24, 44), kSelected);
  EXPECT_EQ(row(2).substr(37, 3), "ccc");  // the close box is painted only when its hover changes

  mouse_to(2, 38);
  call("Q_PMESSMZONE", {zones});
  EXPECT_EQ(row(2).substr(37, 3), " X ");
  EXPECT_EQ(attribute_at(2, 38), kSelected);
  EXPECT_EQ(List<MouseZone>(zones.array_ptr())[4].value().raw().text(), "X");
  mouse_to(3, 3);
  call("Q_PMESSMZONE", {zones});
  EXPECT_EQ(attribute_at(2, 38), kBorder);
  EXPECT_EQ(attribute_at(24, 44), kUnselected);
}

TEST_F(MouseZonesTest, ActivationShowsTheBottomLineButtonsInsteadOfTheHintWhenTheMouseIsOn) {
  Window w = new_window("", 2, 2, 10, 40);
  w.paint_hook().raw() = xb::make_block([](xb::Args args) {
    Window painted(args[0].array_ptr());
    painted.bottom_line().raw() = Value("Esc-abandon");
    painted.mouse_zones().raw() = Value::array();
    call("Q_BLD24MZONES", {painted.mouse_zones().raw(), Value::array({Value::array({"x", "Esc"})})});
    return Value();
  });
  // The hook sets both the hint and the button, so the mouse state alone decides which is shown.
  // The hint starts at (80 - 11) / 2 = 34, the button with its two blanks at (80 - 5) / 2 = 37.
  for (bool mouse : {false, true}) {
    call("Q_MPRESENT", {Value(mouse)});
    call("Q_CREATEWINDOW", {w.value()});
    call("Q_ACTWINDOW", {w.value()});
    EXPECT_EQ(bottom_row(), std::string(mouse ? 37 : 34, ' ') + (mouse ? " Esc" : "Esc-abandon")) << mouse;
    call("Q_DEACTWINDOW", {Value(true), Value(true)});
    call("Q_DESTROYWINDOW", {w.value()});
  }
}

TEST_F(MouseZonesTest, TheHoverRepaintsOnButtonsAndOnceMoreWhenTheMouseLeaves) {
  call("Q_MPRESENT", {Value(true)});
  Window w = new_window("", 2, 2, 10, 40);
  w.mouse_zones().raw() = Value::array();
  call("Q_BLD24MZONES", {w.mouse_zones().raw(), Value::array({Value::array({"x", "Esc"})})});
  // One object follows all three moves, because whether a repaint is due depends on the move
  // before. In the helper mouse_to comes first, as follow is given no position.
  Hover hover;
  const auto move_and_follow = [&](int r, int c) {
    mouse_to(r, c);
    hover.follow(w, xb::key::MouseMove);
  };
  move_and_follow(24, 39);
  EXPECT_EQ(attribute_at(24, 39), kSelected);
  move_and_follow(5, 5);
  EXPECT_EQ(attribute_at(24, 39), kUnselected);
  call("Q_MESHLP", {Value("alt text")});
  move_and_follow(6, 6);  // no hover shown: the line is left alone
  EXPECT_EQ(bottom_row(), std::string(36, ' ') + "alt text");
}

}  // namespace
}  // namespace qkit::testing
