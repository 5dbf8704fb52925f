/*
 * Takes windows through creation, activation, running, deactivation and destruction by calling the
 * Q_ functions by name, then compares the screen, the window record and the window manager with
 * what each step should leave. The background gives a row its own letter, such as c in row 2, so
 * an area that was given back is recognised by its letters. A window must be created before it is
 * activated and deactivated before it is destroyed, and breaking that order ends the program with
 * a message. The dragging tests reuse the fixture with one active window and queued mouse events.
 */
#include <gtest/gtest.h>

#include "base/end_capture.hpp"
#include "runtime/screen/device.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

using xb::make_block;

class WindowLifeTest : public UiTest {
 protected:
  WindowLifeTest() {
    load_palettes();
    fill_background();
  }
  static void create(const Window& w) { call("Q_CREATEWINDOW", {w.value()}); }
  static void activate(const Window& w) { call("Q_ACTWINDOW", {w.value()}); }
  static Value deactivate(bool close = false, bool no_wait = false) {
    return call("Q_DEACTWINDOW", {Value(close), Value(no_wait)});
  }
  static void destroy(const Window& w) { call("Q_DESTROYWINDOW", {w.value()}); }
  static std::string whole_screen() { return call("SAVESCREEN").text(); }
  /// The screen without its bottom row, where deactivations leave their wait text.
  static std::string screen_above_bottom() { return call("SAVESCREEN", {0, 0, 23, 79}).text(); }
};

TEST_F(WindowLifeTest, CreationDrawsFrameAndTitleAndDestructionGivesTheAreaBack) {
  const std::string before = whole_screen();
  // Columns 10 to 40 are 31 cells, which leaves 10 background cells on the left and 39 on the
  // right of an 80-column row. The frame takes row 2, the title row 3 and the line below it row 4,
  // so the client area begins at row 5, column 11.
  Window w = new_window("", 2, 10, 8, 40, Value("Titlu"));
  create(w);
  EXPECT_EQ(sketch(2), "cccccccccc+-----------------------------+" + std::string(39, 'c'));
  EXPECT_EQ(sketch(3), "dddddddddd|            Titlu            |" + std::string(39, 'd'));
  EXPECT_EQ(sketch(4), "eeeeeeeeee[-----------------------------]" + std::string(39, 'e'));
  EXPECT_EQ(sketch(5), "ffffffffff|                             |" + std::string(39, 'f'));
  EXPECT_EQ(sketch(8), "iiiiiiiiii+-----------------------------+" + std::string(39, 'i'));
  EXPECT_EQ(attribute_at(2, 10), kBorder);
  // The five letters are centred in the 29 cells inside the frame: (29 - 5) / 2 = 12 blanks, so
  // the title starts at column 11 + 12 = 23.
  EXPECT_EQ(attribute_at(3, 23), kTitle);
  EXPECT_EQ(attribute_at(4, 20), kBorder);
  EXPECT_EQ(attribute_at(5, 11), kNormal);
  EXPECT_EQ(w.state().get(), WindowState::Created);
  EXPECT_EQ(w.client_row().get(), 5);
  EXPECT_EQ(w.client_column().get(), 11);
  EXPECT_EQ(w.saved_cursor_row().get(), 5);

  activate(w);
  EXPECT_EQ(attribute_at(2, 10), kActiveBorder);
  EXPECT_EQ(attribute_at(4, 40), kActiveBorder);
  EXPECT_EQ(call("Q_ACTWINDOW").array_ptr(), w.array());
  EXPECT_EQ(deactivate(true, true).array_ptr(), w.array());
  EXPECT_EQ(attribute_at(2, 10), kBorder);
  destroy(w);
  EXPECT_EQ(whole_screen(), before);
  EXPECT_EQ(w.state().get(), WindowState::New);
  // Destruction has to clear what creation and activation stored, because the same record may be
  // created again.
  for (const Value& v : {w.saved_cursor_row().raw(), w.saved_cursor_column().raw(), w.saved_device().raw(),
                         w.saved_area().raw(), w.bottom_line().raw()})
    EXPECT_TRUE(v.is_nil());
}

TEST_F(WindowLifeTest, ARecordIsCreatedRunAndDestroyedAgainWithTheParentReadAnew) {
  Window outer = new_window("", 0, 0, 20, 70);
  Window w = new_window("", 2, 10, 8, 40, Value("Titlu"));
  int runs = 0;
  w.run_hook().raw() = make_block([&runs](xb::Args) { return Value(++runs); });
  create(w);
  // No window was active when this one was created, so it has no parent yet. The popup further
  // down finds outer active and must replace this nil.
  EXPECT_TRUE(w.parent().raw().is_nil());
  activate(w);
  EXPECT_EQ(call("Q_RUNWINDOW").num(), 1);
  deactivate(true);
  destroy(w);

  create(outer);
  activate(outer);
  // The popup returns the run block's value. The counter was already 1 from the direct run, so 2
  // shows that the block ran exactly once more.
  EXPECT_EQ(call("Q_POPUPWINDOW", {w.value()}).num(), 2);
  EXPECT_EQ(w.parent_window()->array(), outer.array());
  EXPECT_EQ(w.state().get(), WindowState::New);
  EXPECT_EQ(call("Q_ACTWINDOW").array_ptr(), outer.array());
}

TEST_F(WindowLifeTest, JointsFollowBoxSdAndTheActiveBorder) {
  struct Case {
    const char* box_sd;
    const char* type;
    const char* created;  ///< the title line's ends while created
    const char* active;   ///< and while active
    xb::Attribute active_frame;
  };
  // BOX_SD is accepted in either letter case and with a trailing blank. When it is on, the ends
  // are braces, and the active border turns them into brackets. A "-" window keeps the plain
  // border colour while active, so its ends do not change either.
  const Case cases[] = {
      {"", "", "[]", "[]", kActiveBorder},
      {"on ", "", "{}", "[]", kActiveBorder},
      {"ON", "-", "{}", "{}", kBorder},
      {"OFF", "-", "[]", "[]", kBorder},
  };
  for (const Case& c : cases) {
    window_manager().alternative_joints.reset();  // BOX_SD is read once a run
    const Environment box_sd("BOX_SD", c.box_sd);
    Window w = new_window(c.type, 2, 10, 8, 40, Value("T"));
    create(w);
    // Row 4 is the line under the title: the frame is at row 2 and the title at row 3.
    const auto ends = [&] { return std::string{sketch(4)[10], sketch(4)[40]}; };
    EXPECT_EQ(ends(), c.created) << c.box_sd << c.type;
    activate(w);
    EXPECT_EQ(ends(), c.active) << c.box_sd << c.type;
    EXPECT_EQ(attribute_at(4, 10), c.active_frame) << c.box_sd << c.type;
    deactivate();
    EXPECT_EQ(ends(), c.created) << c.box_sd << c.type;
  }
}

TEST_F(WindowLifeTest, TheClientOriginAndTheRelativeCoordinatesFollowFrameAndTitle) {
  struct Case {
    bool framed;
    const char* title;
    int origin_row;
    int origin_col;
    int max_row;
    int max_col;
  };
  // For the first case the origin row is 5 + 1 for the frame + 2 for the title and its line = 8,
  // and the last inner row is 14, so the highest relative row is 14 - 8 = 6. Without a frame the
  // title costs one row only: 5 + 1 = 6, and 15 - 6 = 9. Columns run from 11 to 39 with a frame
  // and from 10 to 40 without, which gives 28 and 30.
  const Case cases[] = {
      {true, "T", 8, 11, 6, 28},
      {true, nullptr, 6, 11, 8, 28},
      {false, "T", 6, 10, 9, 30},
      {false, nullptr, 5, 10, 10, 30},
  };
  for (const Case& c : cases) {
    Window w = new_window("", 5, 10, 15, 40, c.title ? Value(c.title) : Value());
    // A window without a frame hook is an unframed one; it has to be cleared before creation,
    // which computes the client origin.
    if (!c.framed) w.frame_hook().raw() = Value();
    create(w);
    activate(w);
    EXPECT_EQ(w.client_row().get(), c.origin_row) << c.framed << c.title;
    EXPECT_EQ(w.client_column().get(), c.origin_col) << c.framed << c.title;
    EXPECT_EQ(call("Q_MAXROW").num(), c.max_row) << c.framed << c.title;
    EXPECT_EQ(call("Q_MAXCOL").num(), c.max_col) << c.framed << c.title;
    call("Q_SETPOS", {Value(2), Value(3)});
    EXPECT_EQ(xb::screen().row(), c.origin_row + 2);
    EXPECT_EQ(call("Q_ROW").num(), 2);
    EXPECT_EQ(call("Q_COL").num(), 3);
    // A nil row leaves the cursor on its row, so the 2 set above is still there while the column
    // changes.
    call("Q_SETPOS", {Value(), Value(1)});
    EXPECT_EQ(call("Q_ROW").num(), 2);
    EXPECT_EQ(call("Q_SCREENROW", {Value(1)}).num(), c.origin_row + 1);
    EXPECT_EQ(call("Q_SCREENCOL", {Value(1)}).num(), c.origin_col + 1);
    deactivate(true, true);
    destroy(w);
  }
}

TEST_F(WindowLifeTest, AShadowWindowSavesOneMoreRowAndColumnWhereTheScreenHasRoom) {
  const std::string before = whole_screen();
  Window inside = new_window("O", 2, 10, 5, 20);
  create(inside);
  // Rows 2 to 5 and one more make 5, columns 10 to 20 and one more make 12, and each cell takes
  // two bytes, for its character and its attribute.
  EXPECT_EQ(inside.saved_area().raw().text().size(), 5u * 12u * 2u);
  EXPECT_EQ(row(6).substr(10, 12), std::string(12, 'g'));  // no shadow is drawn
  Window at_edge = new_window("O", 10, 70, 12, 79);
  create(at_edge);
  // The right edge is already the last column, so no column can be added. The extra row is left
  // out as well, although row 13 exists: 3 rows by 10 columns.
  EXPECT_EQ(at_edge.saved_area().raw().text().size(), 3u * 10u * 2u);
  destroy(at_edge);
  destroy(inside);
  EXPECT_EQ(whole_screen(), before);
}

TEST_F(WindowLifeTest, AFullScreenWindowLeavesItsAreaAndHasNoTitleJoints) {
  Window w = new_window("s", 0, 0, 24, 79, Value("Fond"));
  create(w);
  // Row 2 holds the line under the title, and its ends are the plain frame sides. Row 5 still
  // shows the background letters, because this kind of window does not clear its inside.
  EXPECT_EQ(sketch(2), "|" + std::string(78, '-') + "|");  // no joints at its ends
  EXPECT_EQ(sketch(5), "|" + std::string(78, 'f') + "|");
}

TEST_F(WindowLifeTest, DeactivationKeepsTheBottomRowAndReactivationPutsItBack) {
  Window outer = new_window("", 0, 0, 10, 40);
  create(outer);
  activate(outer);
  // The error text gives the bottom row content and a colour that differ from the wait text, so
  // the later comparison notices if either is lost.
  call("Q_MESERR", {Value("Eroare veche")});
  const std::string bottom_before = call("SAVESCREEN", {24, 0, 24, 79}).text();
  Window inner = new_window("", 12, 0, 20, 40);
  std::string seen_while_inner;
  inner.run_hook().raw() = make_block([&](xb::Args) {
    // The row is captured from inside the run block because the wait text is gone again once the
    // popup returns and outer is active.
    seen_while_inner = bottom_row();
    return Value(true);
  });
  call("Q_POPUPWINDOW", {inner.value()});
  EXPECT_EQ(seen_while_inner, std::string(34, ' ') + "Asteptati !");
  EXPECT_EQ(call("SAVESCREEN", {24, 0, 24, 79}).text(), bottom_before);
  EXPECT_EQ(attribute_at(24, 40), kError);
}

TEST_F(WindowLifeTest, AHintOfTheKindIsShownInTheHelpColourAtActivation) {
  Window w = new_window("", 2, 2, 8, 40);
  // The paint hook runs before the activation shows the hint, so a text stored here is in time for
  // it.
  w.paint_hook().raw() = make_block([](xb::Args args) {
    Window(args[0].array_ptr()).bottom_line().raw() = Value("Esc-abandon");
    return Value();
  });
  create(w);
  activate(w);
  // The text has 11 characters, and (80 - 11) / 2 rounds down to 34 blanks before it.
  EXPECT_EQ(bottom_row(), std::string(34, ' ') + "Esc-abandon");
  EXPECT_EQ(attribute_at(24, 0), kHelp);
}

TEST_F(WindowLifeTest, HooksRunInTheirOrderWithTheWindow) {
  std::vector<std::string> order;
  Window w = new_window("", 2, 2, 8, 40);
  const auto hook = [&](const char* name) {
    // The record's array is captured by itself so that its identity can be compared: the hooks
    // must receive this very window and not a copy.
    return make_block([&order, name, array = w.array()](xb::Args args) {
      EXPECT_EQ(args[0].array_ptr(), array) << name;
      order.emplace_back(name);
      return Value(name);
    });
  };
  w.layout_hook().raw() = hook("layout");
  w.paint_hook().raw() = hook("paint");
  w.activate_hook().raw() = hook("activate");
  w.run_hook().raw() = hook("run");
  w.deactivate_hook().raw() = hook("deactivate");
  w.destroy_hook().raw() = hook("destroy");
  // The popup goes through the whole life of the window and still returns the run hook's value,
  // not that of the deactivate or destroy hook that follows.
  EXPECT_EQ(call("Q_POPUPWINDOW", {w.value()}).text(), "run");
  EXPECT_EQ(order, (std::vector<std::string>{"layout", "paint", "activate", "run", "deactivate", "destroy"}));
}

TEST_F(WindowLifeTest, TheLayoutHookComputesMissingCornersBeforeTheAreaIsSaved) {
  // Only the type is given, so the corners are unset until the layout hook fills them. Creation
  // would otherwise have no rectangle to save or draw.
  Window w(call("Q_NEWWINDOW", {Value("")}).array_ptr());
  w.layout_hook().raw() = make_block([](xb::Args args) {
    Window made(args[0].array_ptr());
    // Five rows centred on 25 give (25 - 5) / 2 = 10 to 14, and 30 columns centred on 80 give 25
    // to 54.
    made.top() = call("Q_WTOP", {Value(5)}).num();
    made.bottom() = call("Q_WBOTTOM", {Value(5)}).num();
    made.left() = call("Q_WLEFT", {Value(30)}).num();
    made.right() = call("Q_WRIGHT", {Value(30)}).num();
    return Value();
  });
  create(w);
  EXPECT_EQ(w.rect().top, 10);
  EXPECT_EQ(w.rect().bottom, 14);
  EXPECT_EQ(w.rect().left, 25);
  EXPECT_EQ(w.rect().right, 54);
  EXPECT_EQ(sketch(10).substr(25, 30), "+" + std::string(28, '-') + "+");
  // (25 - 30) / 2 is -2.5, which the floor makes -3, where integer division in C++ would give -2.
  EXPECT_EQ(call("Q_WTOP", {Value(30)}).num(), -3);  // floor, also below zero
}

TEST_F(WindowLifeTest, NonModalWindowsOpenAndCloseInPairs) {
  const std::string before = screen_above_bottom();
  Window outer = new_window("", 0, 0, 10, 40);
  create(outer);
  activate(outer);
  Window w = new_window("", 2, 2, 8, 30);
  Window back = new_window("", 1, 1, 9, 35);
  // The first window becomes the active one, while the second is only created behind it.
  // Q_ENDWINDOW must name the same pair; it destroys both and makes outer active again.
  call("Q_BEGWINDOW", {w.value(), back.value()});
  EXPECT_EQ(call("Q_ACTWINDOW").array_ptr(), w.array());
  EXPECT_EQ(back.state().get(), WindowState::Created);
  call("Q_ENDWINDOW", {w.value(), back.value()});
  EXPECT_EQ(w.state().get(), WindowState::New);
  EXPECT_EQ(back.state().get(), WindowState::New);
  EXPECT_EQ(call("Q_ACTWINDOW").array_ptr(), outer.array());

  // With nil as the first window only the background is opened. No window is active in between,
  // yet outer still comes back at the end.
  call("Q_BEGWINDOW", {Value(), back.value()});
  EXPECT_TRUE(call("Q_ACTWINDOW").is_nil());
  call("Q_ENDWINDOW", {Value(), back.value()});
  EXPECT_EQ(call("Q_ACTWINDOW").array_ptr(), outer.array());
  deactivate(true, true);
  destroy(outer);
  EXPECT_EQ(screen_above_bottom(), before);
}

TEST_F(WindowLifeTest, ARunOnceMoreKeepsTheWindowCreated) {
  Window w = new_window("", 2, 2, 8, 30);
  w.run_hook().raw() = make_block([](xb::Args) { return Value("again"); });
  EXPECT_TRUE(call("Q_ACTWINDOW").is_nil());
  EXPECT_TRUE(deactivate().is_nil());
  create(w);
  // Q_EXECWINDOW needs a window that is already created. It activates, runs and deactivates it but
  // does not destroy it, so the window can be run again.
  EXPECT_EQ(call("Q_EXECWINDOW", {w.value()}).text(), "again");
  EXPECT_EQ(w.state().get(), WindowState::Created);
  EXPECT_TRUE(call("Q_ACTWINDOW").is_nil());
}

TEST_F(WindowLifeTest, LifeCycleStepsDrawOnTheScreenWhilePrintingAndPutThePrinterBack) {
  xb::device().set_to_printer(true);
  Window w = new_window("", 2, 10, 8, 40, Value("Titlu"));
  create(w);
  // Creation goes to the screen only for its own drawing and has the printer back on return.
  // Activation instead leaves the screen selected and keeps the old device in the record until
  // deactivation.
  EXPECT_TRUE(xb::device().to_printer());
  EXPECT_EQ(sketch(3).substr(23, 5), "Titlu");
  activate(w);
  EXPECT_FALSE(xb::device().to_printer());
  EXPECT_EQ(w.saved_device().raw().text(), "PRINTER");
  // The printer is chosen again while the window is active, to show that Q_SCREENOUT still writes
  // in the window and leaves the device as it found it.
  xb::device().set_to_printer(true);
  call("Q_SETPOS", {Value(0), Value(0)});
  call("Q_SCREENOUT", {Value(12.5), Value("999.99")});
  EXPECT_EQ(row(5).substr(11, 6), " 12.50");
  EXPECT_TRUE(xb::device().to_printer());
  deactivate(true);
  EXPECT_TRUE(xb::device().to_printer());
  EXPECT_TRUE(w.saved_device().raw().is_nil());
  xb::device().set_to_printer(false);
}

TEST_F(WindowLifeTest, WarningAndErrorWindowsSoundAtEveryActivation) {
  Window warning = new_window("W", 2, 2, 8, 30);
  Window error = new_window("E", 2, 2, 8, 30);
  EXPECT_EQ(warning.palette_wanted().raw().text(), "WARNING");
  call("Q_POPUPWINDOW", {warning.value()});
  call("Q_POPUPWINDOW", {error.value()});
  // Read after both popups, so the three tones belong to the two activations together.
  const std::vector<std::pair<double, double>> tones = console.tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].first, 300);
  EXPECT_EQ(tones[1].first, 349);
  EXPECT_EQ(tones[2].first, 300);
  EXPECT_EQ(warning.palette_number().get(), 3);
  EXPECT_EQ(error.palette_number().get(), 4);
}

TEST_F(WindowLifeTest, MisuseEndsTheProgramWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void()> misuse;
    const char* message;
  };
  // Leaves the window created but not active, the state from which the cases take their wrong
  // step.
  const auto created = [] {
    Window w = new_window("", 2, 2, 5, 20);
    call("Q_CREATEWINDOW", {w.value()});
    return w;
  };
  const Case cases[] = {
      {"create twice", [&] { create(created()); }, "Fereastra este deja creata !"},
      {"activate a new window", [] { activate(new_window("", 2, 2, 5, 20)); }, "Fereastra nu poate fi activata !"},
      {"two active windows",
       [&] {
         // These are two different windows: the second activation fails because the first is still
         // active, not because of its own state.
         activate(created());
         activate(created());
       },
       "Exista deja o fereastra activa !"},
      {"destroy an active window",
       [&] {
         Window w = created();
         activate(w);
         destroy(w);
       },
       "Fereastra nu poate fi distrusa !"},
      {"destroy with nothing current", [] { call("Q_DESTROYWINDOW"); }, "Fereastra nu poate fi distrusa !"},
      {"run without an active window", [] { call("Q_RUNWINDOW"); }, "Nu exista fereastra activa !"},
      {"relative row without one", [] { call("Q_ROW"); }, "Nu exista fereastra activa !"},
      {"exit key without one",
       [] {
         // A nil window stands for the active one, and here there is none.
         call("Q_SETEXITKEY", {Value(), call("Q_NEWKEY", {Value(13)})});
       },
       "Nu exista fereastra activa !"},
      {"end without begin", [] { call("Q_ENDWINDOW"); }, "Secventa q_BegWindow, q_EndWindow eronata !"},
      {"end of another begin",
       [&] {
         // The pair is opened with one background window and closed with another, so the end does
         // not match its begin.
         call("Q_BEGWINDOW", {Value(), new_window("", 2, 2, 5, 20).value()});
         call("Q_ENDWINDOW", {Value(), new_window("", 2, 2, 5, 20).value()});
       },
       "Secventa q_BegWindow, q_EndWindow eronata !"},
  };
  for (const Case& c : cases) {
    // Some cases stop with a window still active or a pair still open. Without a new manager that
    // would change the message of the next case.
    window_manager() = WindowManager{};
    const Ended ended = run_to_end(c.misuse);
    EXPECT_EQ(ended.exit_code, 2) << c.what;
    EXPECT_EQ(ended.message, std::string("EROARE: ") + c.message) << c.what;
  }
}

// Starts each test with one active window that has two mouse zones: one inside it and one for a
// bottom-line button. The mouse has to be reported present before the drags.
class DraggingTest : public WindowLifeTest {
 protected:
  DraggingTest() {
    call("Q_MPRESENT", {Value(true)});
    w = new_window("", 2, 10, 6, 30, Value("Mutare"));
    // An item zone moves with the window; a bottom-line button stays.
    w.mouse_zones().raw() = Value::array({Value::array({"M", 5, 11, 5, 20, 1, true})});
    // Adds the button's zone behind the item zone, so the item is zone 1 and the button zone 2.
    call("Q_BLD24MZONES", {w.mouse_zones().raw(), Value::array({Value::array({"x", "Esc"})})});
    create(w);
    activate(w);
  }
  /// Presses the left button on the cell and drags through the cells given.
  bool drag(int row, int col, const std::vector<std::pair<int, int>>& path) {
    console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, row, col);
    for (auto [r, c] : path) console.mouse(xb::MouseAction::Move, xb::MouseButton::Left, r, c);
    console.mouse(xb::MouseAction::Release, xb::MouseButton::Left, path.back().first, path.back().second);
    console.mouse(xb::MouseAction::Move, xb::MouseButton::None, 12, 12);
    // Reading the press first is what puts the left button down; Q_MOVEWINDOW then follows the
    // remaining events up to the release.
    EXPECT_EQ(call("Q_INKEY", {Value(0), Value("*")}).num(), 1002);
    return call("Q_MOVEWINDOW", {w.value()}).logical();
  }
  MouseZone zone(int n) { return List<MouseZone>(w.mouse_zones().raw().array_ptr())[n]; }
  Window w;
};

TEST_F(DraggingTest, TheWindowFollowsTheMouseAndTheCoveredAreaComesBack) {
  int moved_rows = 0;
  int moved_cols = 0;
  // The block receives the distance moved, not a position, so the sums hold however many steps the
  // drag is reported in.
  const Value moved = make_block([&](xb::Args args) {
    moved_rows += static_cast<int>(args[1].num());
    moved_cols += static_cast<int>(args[2].num());
    return Value();
  });
  // The grabbed cell is 5 columns from the left edge and keeps that distance: from (2,15) to
  // (5,20) the window moves 3 rows and 5 columns, and its left edge goes from 10 to 15.
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, 2, 15);
  console.mouse(xb::MouseAction::Move, xb::MouseButton::Left, 5, 20);
  console.mouse(xb::MouseAction::Release, xb::MouseButton::Left, 5, 20);
  console.mouse(xb::MouseAction::Move, xb::MouseButton::None, 12, 12);
  call("Q_INKEY", {Value(0), Value("*")});
  EXPECT_TRUE(call("Q_MOVEWINDOW", {w.value(), moved}).logical());
  EXPECT_EQ(moved_rows, 3);
  EXPECT_EQ(moved_cols, 5);
  EXPECT_EQ(sketch(2), std::string(80, 'c'));
  EXPECT_EQ(sketch(5), std::string(15, 'f') + "+---------------- X +" + std::string(44, 'f'));
  EXPECT_EQ(sketch(6).substr(15, 21), "|      Mutare       |");
  // The client origin moves by the same distance, 5 + 3 and 11 + 5, and so does the item zone.
  EXPECT_EQ(w.client_row().get(), 8);
  EXPECT_EQ(w.client_column().get(), 16);
  EXPECT_EQ(zone(1).top().get(), 8);
  EXPECT_EQ(zone(1).left().get(), 16);
  EXPECT_EQ(zone(2).top().get(), 23);  // the bottom-line button stays
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(DraggingTest, TheWindowStaysOnTheScreenAndOffTheBottomRow) {
  // Held 5 columns from its left edge, the window would begin at column -5 when the mouse reaches
  // column 0; it stops at 0 instead.
  EXPECT_TRUE(drag(2, 15, {{0, 15}, {0, 0}}));
  EXPECT_EQ(w.rect().top, 0);
  EXPECT_EQ(w.rect().left, 0);
  // The window is 5 rows by 21 columns. Row 24 stays free, so the bottom stops at 23 and the right
  // edge at 79, which puts the top at 23 - 4 = 19 and the left at 79 - 20 = 59.
  EXPECT_TRUE(drag(0, 5, {{24, 79}}));
  EXPECT_EQ(w.rect().bottom, 23);
  EXPECT_EQ(w.rect().right, 79);
  EXPECT_EQ(w.rect().top, 19);
  EXPECT_EQ(w.rect().left, 59);
}

TEST_F(DraggingTest, InputThatEndsWhileTheButtonIsDownEndsTheDrag) {
  console.mouse(xb::MouseAction::Press, xb::MouseButton::Left, 2, 15);
  // No release follows. The drag must end when the events run out, keep the one row already moved,
  // and leave the button recorded as down.
  console.mouse(xb::MouseAction::Move, xb::MouseButton::Left, 3, 15);
  call("Q_INKEY", {Value(0), Value("*")});
  EXPECT_TRUE(call("Q_MOVEWINDOW", {w.value()}).logical());
  EXPECT_EQ(w.rect().top, 3);
  EXPECT_TRUE(xb::screen().left_down());
}

}  // namespace
}  // namespace qkit::testing
