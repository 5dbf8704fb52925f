/*
 * Runs forms of input fields against a scripted console and checks what the READ returns, what the
 * variables hold and which status and error text the fields end with. A test adds fields, scripts
 * the keys and then calls read(), which returns only when the form has ended. A field and the test
 * share one variable, so a typed value shows in value(n) without being copied back. What exists
 * only during the READ, such as the active field or the buttons, is looked at from validation
 * blocks and global keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/expr/compiler.hpp"
#include "runtime/library/settings.hpp"
#include "runtime/screen/input_field.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_manager.hpp"
#include "ui_fixture.hpp"

namespace qkit::testing {
namespace {

using xb::InputField;
using xb::InputFieldPtr;

// The form's window: a frame from (5, 10) to (12, 50), its client area from (6, 11).
constexpr int kTop = 5, kLeft = 10, kBottom = 12, kRight = 50;
constexpr int kClientRow = kTop + 1, kClientCol = kLeft + 1;

class ReadTest : public UiTest {
 protected:
  /// A field at the row and column of the window's client area over a fresh variable.
  InputFieldPtr add_field(int r, int c, Value initial, std::string picture = "", std::string hint = "") {
    // The list here and the field's block share this variable, and the block holds its pointer by
    // value, so it lives as long as either of them.
    auto cell = std::make_shared<Value>(std::move(initial));
    cells.push_back(cell);
    // Without an argument, or with nil, the block only reads; with a value it assigns first. A nil
    // is therefore never stored through it.
    Value block = xb::make_block([cell](xb::Args args) {
      if (!args.empty() && !args[0].deref().is_nil()) *cell = args[0].deref();
      return *cell;
    });
    // The cell is already in the list at this point, so the names count from F1, in step with
    // value(n).
    auto field = std::make_shared<InputField>(r, c, block, "F" + std::to_string(cells.size()), std::move(picture), "");
    field->cargo() = Value::array({Value(hint), Value(), Value(), Value(1), Value(false), Value::array(), Value()});
    form.push_back(Value(xb::ObjectPtr(field)));
    return field;
  }
  // Counts from 1 in the order of add_field; at() throws on a number out of range, 0 included.
  const Value& value(std::size_t n) const { return *cells.at(n - 1); }
  static GetStatus status(InputField& field) { return cargo_of(field).status(); }

  /// Runs the form modally and gives the READ's result.
  Value read(std::string type = "") {
    // Set before the form runs, so that key blocks can reach the window meanwhile and tests can
    // ask it afterwards. A second read() makes a new window over the same fields, which go on from
    // their present values.
    window = Window(Q_NEWGETWINDOW(type, Value(kTop), Value(kLeft), Value(kBottom), Value(kRight), Value(), Value(),
                                   Value::array(form), Value::array({Value(1)})));
    return Q_POPUPWINDOW(*window, std::nullopt);
  }
  /// The field's cells on the screen while the window is up (the screen as a key saw it).
  std::string cells_at(int r, int c, int width) const { return row(kClientRow + r).substr(kClientCol + c, width); }

  std::vector<std::shared_ptr<Value>> cells;
  std::vector<Value> form;
  std::optional<Window> window;
};

TEST_F(ReadTest, FieldsAreTypedInOrderAndEnterOnTheLastEndsTheRead) {
  add_field(0, 0, Value("    "));
  add_field(1, 0, xb::Value::number(0, 5, 0));
  console.type("ab").key(key::Enter).type("42").key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(1).text(), "ab  ");
  EXPECT_EQ(value(2).num(), 42);
  EXPECT_TRUE(UPDATED());
  EXPECT_EQ(status(*xb::input_field_of(form[0])), GetStatus::Valid);
  EXPECT_EQ(xb::screen().read_variable, "");
}

TEST_F(ReadTest, AReadWhoseEveryWhenRefusesEnds) {
  for (int r = 0; r < 3; ++r)
    add_field(r, 0, Value("x"))->set_pre_block(xb::make_block([](xb::Args) { return Value(false); }));
  for (bool exit : {false, true}) {
    SCOPED_TRACE(exit);
    READEXIT(exit);
    console.type("zz");
    EXPECT_TRUE(read().logical());  // Enter's result
    EXPECT_EQ(value(1).text(), "x");
    EXPECT_EQ(xb::screen().inkey(0), 'z');  // nothing was read
    // Takes the other z, so that the second pass starts with no key left over.
    xb::screen().inkey(0);
  }
}

TEST_F(ReadTest, FormsWithoutEditableFieldsEndAtOnceWithoutACloseBox) {
  // An item of text, not a field: it takes form[0] but no cell, so the field added next is form[1]
  // and yet value(1).
  form.push_back(Value::array({Value(0), Value(2), xb::make_block([](xb::Args) { return Value("Titlu"); }), Value()}));
  add_field(1, 0, Value("x"));
  cargo_of(*xb::input_field_of(form[1])).status() = GetStatus::Disabled;
  // No key is scripted, so the READ has to end without waiting for one.
  EXPECT_TRUE(read().logical());
  EXPECT_TRUE(window->has_type('x'));
  EXPECT_TRUE(console.script_used_up());
}

TEST_F(ReadTest, AnInvalidFieldCanBeLeftWithDownButNotWithEnterAndTheReadWaitsForIt) {
  auto first = add_field(0, 0, xb::Value::number(0, 3, 0));
  add_field(1, 0, Value("a"));
  // Q_VALRANGE is given only the bounds and takes the value from the field being read.
  first->set_post_block(xb::make_block([](xb::Args) { return Value(Q_VALRANGE(Value(1), Value(10))); }));
  // 50 is refused: Enter stays, Down leaves; Enter on the last field brings the READ back
  // to the invalid one, where 5 is taken.
  // The messages that wait a second end early on a key: the keys after them come later.
  console.type("50").key(key::Enter);
  console.key(key::Down).after(2).key(key::Enter);
  // After 5 passes, its Enter moves on to the second field, and the last Enter ends the READ
  // there.
  console.after(2).key(key::CtrlY).type("5").key(key::Enter).key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(1).num(), 5);
  // The text of the refused 50 stays on the field after 5 has passed; it is the status that tells
  // the field is valid now.
  EXPECT_EQ(cargo_of(*first).error_text().raw().text(), "Eroare interval: 1 - 10,  ESC - abandon");
  EXPECT_EQ(status(*first), GetStatus::Valid);
}

TEST_F(ReadTest, EscAbandonsWithTheFieldAsItWasOnEntry) {
  add_field(0, 0, Value("abc"));
  console.type("xy").key(key::Esc);
  EXPECT_FALSE(read().logical());
  EXPECT_EQ(value(1).text(), "abc");
}

TEST_F(ReadTest, ADependentIsRecomputedAndItsFailureMakesTheEditedFieldInvalid) {
  auto price = add_field(0, 0, xb::Value::number(0, 3, 0));
  auto total = add_field(1, 0, xb::Value::number(0, 4, 0));
  const auto price_cell = cells[0];
  // The computation reads the variable, not the field, so price has to be assigned before the
  // total is recomputed.
  cargo_of(*total).compute() = xb::make_block([price_cell](xb::Args) { return Value(price_cell->num() * 2); });
  total->set_post_block(
      xb::make_block([total](xb::Args args) { return Value(Q_VALID(args[0].deref().num() < 100, {"Prea mare"})); }));
  const Value total_value{xb::ObjectPtr(total)};
  cargo_of(*price).dependents() = Value::array({xb::make_block([total_value](xb::Args) { return total_value; })});
  // 70 makes the total 140, which fails; 30 gives 60.
  console.type("70").key(key::Enter);
  console.key(key::CtrlY).type("30").key(key::Enter).key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(2).num(), 60);
  // The total's own block refused, yet the text is kept on price, the field that was being edited.
  EXPECT_EQ(cargo_of(*price).error_text().raw().text(), "Prea mare");
  EXPECT_EQ(status(*price), GetStatus::Valid);
}

TEST_F(ReadTest, ADependentCycleStopsAtTheSecondVisit) {
  auto a = add_field(0, 0, Value(" "));
  auto b = add_field(1, 0, Value(" "));
  int visits = 0;
  const Value va{xb::ObjectPtr(a)}, vb{xb::ObjectPtr(b)};
  // Leaving the first field asks for the second, which asks for the first again: two visits. The
  // walk began at the first, so its block does not run again.
  cargo_of(*a).dependents() = Value::array({xb::make_block([vb, &visits](xb::Args) { return ++visits, vb; })});
  cargo_of(*b).dependents() = Value::array({xb::make_block([va, &visits](xb::Args) { return ++visits, va; })});
  console.type("q").key(key::Enter).key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(visits, 2);
}

TEST_F(ReadTest, TypingOutTheLastFieldReentersItAndDownWithoutExitStays) {
  add_field(0, 0, Value("  "));
  add_field(1, 0, Value("  "));
  // After Down, "ab" fills the second field and "cd" overwrites it from the start; Down on the
  // last field then stays with the caret at the front, where "e" replaces "c".
  console.key(key::Down).type("abcd").key(key::Down).type("e").key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(1).text(), "  ");
  EXPECT_EQ(value(2).text(), "ed");  // "cd" over "ab" re-entered, then Down stays, "e"

  READEXIT(true);
  // The first Down goes to the second field; the next one leaves it and so ends the READ, with no
  // Enter scripted.
  console.key(key::Down).key(key::Down);
  EXPECT_TRUE(read().logical());
}

TEST_F(ReadTest, CharactersAbove127NeedTheFunctionX) {
  add_field(0, 0, Value("  "));
  add_field(1, 0, Value("  "), "@x");
  // The same character goes to both fields: the plain one drops it and keeps its blanks, the one
  // with @x takes it.
  console.key(0xC3).key(key::Enter).key(0xC3).key(key::Enter);
  read();
  EXPECT_EQ(value(1).text(), "  ");
  EXPECT_EQ(value(2).text(), "\xC3 ");
}

TEST_F(ReadTest, AClickOnAFieldMovesThereWithTheCaretAtTheClickedColumn) {
  Q_MPRESENT(Value(true));
  add_field(0, 0, Value("aaaa"));
  // At (2, 5) of the client area the field starts at screen row 8, column 16; the click on column
  // 18 is on its third letter, which Z replaces.
  add_field(2, 5, Value("bbbb"));
  // A click waits for a second one that would make it a double click.
  console.click(kClientRow + 2, kClientCol + 7).after(1).type("Z").key(key::CtrlW);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(2).text(), "bbZb");
  EXPECT_EQ(value(1).text(), "aaaa");
}

TEST_F(ReadTest, CtrlVPastesTheClipboardIntoFieldsThatTakeIt) {
  console.clipboard("42");
  add_field(0, 0, Value("      "));
  add_field(1, 0, xb::Value::number(0, 6, 0), "999999");
  console.key(key::CtrlV).key(key::Enter).key(key::CtrlV).key(key::Enter);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(value(1).text(), "42    ");
  EXPECT_EQ(value(2).num(), 42) << "a number takes a text that begins with a digit, as typed";
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(ReadTest, APasteThatTheFieldCannotTakeIsRefused) {
  // A number needs a digit first; an empty clipboard has nothing to paste.
  for (const std::string clipboard : {"ab12", ""}) {
    // A new console for each pass, so that the tones counted below belong to this refusal alone.
    xb::TestConsole& screen = xb::use_test_console();
    screen.clipboard(clipboard);
    cells.clear();
    form.clear();
    add_field(0, 0, xb::Value::number(7, 6, 0), "999999");
    screen.key(key::CtrlV).key(key::CtrlW);
    read();
    EXPECT_EQ(value(1).num(), 7) << clipboard;
    EXPECT_EQ(screen.tones().size(), 1u) << "the refusal signal for \"" << clipboard << '"';
  }
}

/// The console of the form being read, and its bottom row as T_BUTTONS saw it.
xb::TestConsole* screen = nullptr;
std::string buttons;

// A plain function captures nothing, so the console and the row pass through the two variables
// above. It has to run from a key, while the form's buttons are still on the screen.
Value note_buttons(xb::Args) {
  buttons = screen->row_text(screen->rows() - 1);
  return Value();
}

TEST_F(ReadTest, ThePasteButtonComesWithTheClipboard) {
  Q_MPRESENT(Value(true));
  screen = &console;
  xb::rt().functions.add_native("T_BUTTONS", note_buttons);
  Q_SETGLOBALKEY(new_key(key::F5, "", xb::make_block([](xb::Args) { return xb::call_function("T_BUTTONS"); })));
  // Without a text the fixture's own console stays in use. With one, a new console takes over, and
  // the keys after that must be scripted through screen, not console.
  const auto fresh_form = [&](std::optional<std::string> clipboard) {
    if (clipboard) {
      screen = &xb::use_test_console();
      screen->clipboard(*clipboard);
    }
    cells.clear();
    form.clear();
    add_field(0, 0, Value("    "));
  };

  // A terminal without a clipboard: no button, and Ctrl-V types nothing.
  fresh_form(std::nullopt);
  screen->key(key::F5).key(key::CtrlV).key(key::CtrlW);
  read();
  EXPECT_EQ(buttons.find("Lipire"), std::string::npos) << buttons;
  EXPECT_EQ(value(1).text(), "    ");

  fresh_form("xy");
  screen->key(key::F5).key(key::CtrlW);
  read();
  const std::size_t paste = buttons.find("Lipire");
  ASSERT_NE(paste, std::string::npos) << buttons;
  EXPECT_LT(buttons.find(">|"), paste);
  EXPECT_LT(paste, buttons.find("Enter"));

  fresh_form("xy");
  // The form is the same as in the pass before, so the column found there still holds the button,
  // and one further is inside its text.
  screen->click(screen->rows() - 1, static_cast<int>(paste) + 1).after(1).key(key::CtrlW);
  read();
  EXPECT_EQ(value(1).text(), "xy  ") << "a click on the button pastes";
}

TEST_F(ReadTest, TheFormatBlockRunsAndKillReadEndsWithoutValidation) {
  // The block refuses whatever the field holds, so a READ that still validated could not end on
  // the one key scripted.
  add_field(0, 0, Value("a"))->set_post_block(xb::make_block([](xb::Args) { return Value(false); }));
  int formats = 0;
  __SETFORMAT(xb::make_block([&formats](xb::Args) {
    ++formats;
    return Value();
  }));
  xb::rt().functions.add_native("T_KILL", [](xb::Args) {
    __KILLREAD();
    return Value();
  });
  Q_SETGLOBALKEY(new_key(key::F5, "", xb::make_block([](xb::Args) { return xb::call_function("T_KILL"); })));
  console.key(key::F5);
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(formats, 1);
  // The format block refers to a local of this test, so it must be taken away before that local is
  // gone.
  __SETFORMAT(Value());
}

TEST_F(ReadTest, GetactiveAndTheValidatorsWorkOnTheFieldBeingRead) {
  add_field(0, 0, xb::Value(xb::Date::from_ymd(2024, 2, 1)));
  struct Seen {
    bool date, empty_date, range, name;
    std::string range_text;
  } seen{};
  // A raw pointer, so that the field does not own itself through its own block; the form keeps it
  // alive.
  xb::InputField* first = xb::input_field_of(form[0]).get();
  first->set_post_block(xb::make_block([&seen, first](xb::Args) {
    // With no date given, the field's own is judged and passes; an empty date given outright is
    // refused. The range then fails because 1 February is one day past its upper bound.
    seen.date = Q_VALDATE(std::nullopt);
    seen.empty_date = Q_VALDATE(xb::Date());
    seen.range = Q_VALRANGE(Value(xb::Date::from_ymd(2024, 1, 1)), Value(xb::Date::from_ymd(2024, 1, 31)));
    // Only the message counts here, so the result is dropped: the bounds are numbers 10 wide, and
    // the text has to show them as 1 and 10.
    Q_VALRANGE(Value::number(1, 10, 0), Value::number(10, 10, 0));
    seen.range_text = cargo_of(*first).error_text().raw().text();
    // This refusal comes last, so its text is the one still on the field after the READ, although
    // the block goes on to accept.
    seen.name = Q_VALNAME(Value("  "));
    EXPECT_EQ(xb::input_field_of(GETACTIVE(Value())).get(), first);
    return Value(true);
  }));
  console.key(key::Enter);
  read();
  EXPECT_TRUE(seen.date);
  EXPECT_FALSE(seen.empty_date);
  EXPECT_FALSE(seen.range);
  EXPECT_EQ(seen.range_text, "Eroare interval: 1 - 10,  ESC - abandon") << "the bounds without their blanks";
  EXPECT_FALSE(seen.name);
  EXPECT_EQ(cargo_of(*first).error_text().raw().text(), "Lipseste denumirea !  ESC - abandon");
}

// Shift-F1 offers the key pages; the page of moves between fields only when there are two.
TEST_F(ReadTest, ShiftF1OffersTheNavigationPageOnlyBetweenFields) {
  std::string menu;
  // Adds the whole screen to menu, a line for each row, so menu has to be cleared before each
  // pass.
  Q_SETGLOBALKEY(new_key(key::F12, "", xb::make_block([this, &menu](xb::Args) {
                           for (int r = 0; r <= xb::screen().max_row(); ++r) menu += row(r) + "\n";
                           return Value();
                         })));
  for (int fields : {1, 2}) {
    SCOPED_TRACE(fields);
    form.clear();
    cells.clear();
    menu.clear();
    for (int r = 0; r < fields; ++r) add_field(r, 0, Value("ab"));
    // Shift-F1 opens the menu and F12 notes it; the first Esc closes the menu and the second
    // abandons the form, hence the false result.
    console.keys({key::ShiftF1, key::F12, key::Esc, key::Esc});
    EXPECT_FALSE(read().logical());
    EXPECT_NE(menu.find("Taste de iesire"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("Taste de navigare intre cimpuri") != std::string::npos, fields == 2) << menu;
    EXPECT_NE(menu.find("Taste de editare a unui cimp"), std::string::npos) << menu;
    EXPECT_TRUE(console.script_used_up());
  }
}

TEST_F(ReadTest, ANestedReadInAValidBlockLeavesTheOuterReadAsItWas) {
  auto first = add_field(0, 0, Value("  "));
  add_field(1, 0, xb::Value::number(0, 3, 0));
  // The first field's VALID asks for a number in a form of its own; nothing is changed there.
  Value asked;
  xb::InputField* outer = first.get();
  first->set_post_block(xb::make_block([&asked, outer](xb::Args) {
    xb::Cell cell;
    // The inner answer becomes the VALID's result, so abandoning the inner form would refuse the
    // outer field.
    const bool accepted = xb::call_function("Q_GETPARAM", {reference(cell, Value::number(7, 3, 0))}).logical();
    asked = *cell;
    EXPECT_EQ(xb::input_field_of(GETACTIVE(Value())).get(), outer) << "the outer field is active again";
    return Value(accepted);
  }));
  console.type("ab").key(key::Enter);  // the first field, left with Enter
  console.key(key::Enter);             // the inner form, accepted as it is
  console.key(key::Enter);             // the second field, untouched, ends the outer READ
  EXPECT_TRUE(read().logical());
  EXPECT_EQ(asked.num(), 7);
  EXPECT_EQ(value(1).text(), "ab");
  EXPECT_EQ(value(2).num(), 0);
  EXPECT_TRUE(UPDATED()) << "the inner READ changed nothing, but the outer one did";
  EXPECT_FALSE(xb::input_field_of(GETACTIVE(Value()))) << "no field is active after the READ";
}

TEST_F(ReadTest, TheBottomLineButtonsEndOrAbandonTheRead) {
  Q_MPRESENT(Value(true));
  add_field(0, 0, Value("    "));
  // A key that clicks the button with the id given, wherever the form put it.
  std::string wanted;
  // The buttons' places are known only once the form is built, so the click is scripted from
  // inside the READ. The id is checked to be a text before it is compared as one.
  Q_SETGLOBALKEY(new_key(key::F11, "", xb::make_block([this, &wanted](xb::Args) {
                           const Value& zones = window->mouse_zones().raw();
                           for (const Value& zone : zones.items()) {
                             const MouseZone z(zone.array_ptr());
                             if (z.id().get().is_text() && z.id().get().text() == wanted)
                               console.after(0.1).click(z.top(), z.left() + 1).after(1);
                           }
                           return Value();
                         })));
  struct Case {
    std::string button;
    bool result;
    std::string first;
  };
  const Case cases[] = {{"S", true, "ab  "}, {"x", false, "    "}};
  for (const Case& c : cases) {
    // The value is then reset in place: the field's block shares this variable, and a new pointer
    // in the list would not reach it.
    wanted = c.button;
    *cells[0] = Value("    ");
    console.type("ab").key(key::F11);
    EXPECT_EQ(read().logical(), c.result) << c.button;
    EXPECT_EQ(value(1).text(), c.first) << c.button;
  }
}

}  // namespace
}  // namespace qkit::testing
