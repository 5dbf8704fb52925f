#include "ui/calculator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/screen/input_field.hpp"
#include "ui/blocks.hpp"
#include "ui/dialog_fixture.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

namespace key = xb::key;

// On the 25 by 80 test console a new calculator stands at the top right: rows 0 to 18,
// columns 53 to 79.
constexpr int kLeft = 53;

class CalculatorTest : public DialogTest {
 protected:
  /// Types the text (a carriage return is Enter, a backspace Backspace) and then the keys.
  void type(const std::string& text, std::initializer_list<int> then = {}) {
    for (const char c : text) console.key(static_cast<unsigned char>(c));
    console.keys(then);
  }
  /// The accumulator as the calculator's display shows it.
  std::string display(const std::vector<std::string>& screen, int top = 0, int left = kLeft) const {
    return screen.at(static_cast<std::size_t>(top) + 2).substr(static_cast<std::size_t>(left) + 3, 21);
  }
  static Window window_of_calculator(const Value& w) { return Window(w.array_ptr()); }
  /// The keys waiting in the keyboard buffer, as text (Ctrl-Y as "^Y").
  static std::string typed_back() {
    std::string keys;
    while (const int code = xb::screen().next_key()) {
      xb::screen().inkey(std::nullopt);
      keys += code == key::CtrlY ? std::string("^Y") : std::string(1, static_cast<char>(code));
    }
    return keys;
  }
};

TEST_F(CalculatorTest, KeysComputeInTheAccumulator) {
  struct Case {
    std::string keys;
    double result;
  };
  const Case cases[] = {
      {"12+3\r", 15},
      {"50%20\r", 10},
      {"10/4\r", 2.5},
      {"5-8*2\r", -6},
      {"123\b4+\r", 124},
      // After Enter a digit waits for an operation: the 5 is refused.
      {"2+3\r5+1\r", 6},
      // An eleventh integer digit and a seventh decimal are refused; a second point too.
      {"12345678901+\r", 1234567890},
      {"1.1234567+\r", 1.123456},
      {"1..5+\r", 1.5},
      // A comma counts as the point.
      {"2,5*2\r", 5},
  };
  for (const Case& c : cases) {
    type("C" + c.keys, {key::Esc});
    const Value result = Q_CALCULATOR(Value());
    ASSERT_TRUE(result.is_number()) << c.keys;
    EXPECT_DOUBLE_EQ(result.num(), c.result) << c.keys;
  }
}

TEST_F(CalculatorTest, ShowsTheAccumulatorWithSixDecimalsAndWithoutATargetEnterIsRefused) {
  type("12+3\r", {kSnapshotKey, key::Enter, key::Esc});
  const Value result = Q_CALCULATOR(Value());
  EXPECT_EQ(result.num(), 15);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(display(snapshots[0]), "           15.000000 ");
  EXPECT_EQ(snapshots[0][6].substr(kLeft + 3, 21), " C     /     *     - ");
  EXPECT_EQ(snapshots[0][9].substr(kLeft + 21, 3), " + ");
  EXPECT_EQ(snapshots[0][16].substr(kLeft + 3, 21), "R-Citire de pe ecran ");
  // The Enter with nothing pending only sounds the refusal.
  EXPECT_EQ(refusals(), 1);
}

TEST_F(CalculatorTest, DivisionByZeroKeepsTheAccumulatorAndSaysSo) {
  // The message waits for a key, which ends it.
  type("9/0\r", {kSnapshotKey, 'x', key::Esc});
  EXPECT_EQ(Q_CALCULATOR(Value()).num(), 9);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0][3].substr(kLeft + 3, 21), "  Impartire cu 0 !!! ");
}

TEST_F(CalculatorTest, OpenedOverANumericFieldEnterTypesTheResultBack) {
  auto cell = std::make_shared<Value>(Value::number(0, 8, 2));
  const Value block = xb::make_block([cell](xb::Args args) {
    if (!args.empty() && !args[0].deref().is_nil()) *cell = args[0].deref();
    return *cell;
  });
  auto field = std::make_shared<xb::InputField>(0, 0, block, "SUMA", "99999.99", "");
  field->cargo() = Value::array({Value(""), Value(), Value(), Value(1), Value(false), Value::array(), Value()});
  const Window form(Q_NEWGETWINDOW(std::string(), Value(5), Value(10), Value(8), Value(40), Value(), Value(),
                                   Value::array({Value(xb::ObjectPtr(field))}), Value::array({Value(1)})));
  // F1 opens the calculator; its first Enter computes, the second closes it and types the
  // result back; the field's Enter ends the form.
  console.key(key::F1);
  type("12+3\r\r", {key::Enter});
  EXPECT_TRUE(Q_POPUPWINDOW(form, std::nullopt).logical());
  EXPECT_DOUBLE_EQ(cell->num(), 15);
}

/// A stand-in for an editor: a window of type "T" whose kind data reports an editing
/// position.
class EditingPosition : public xb::ObjectData {
 public:
  std::string class_name() const override { return "EDITOR"; }
  bool has(std::string_view name) const override { return name == "PEDIT"; }
  Value call(std::string_view method, xb::Args) override { return method == "PEDIT" ? Value(1) : Value(); }
};

TEST_F(CalculatorTest, AnEditorReceivesTheAccumulatorAsPlainText) {
  struct Case {
    Value accumulator;
    std::string keys;
    std::string typed;
  };
  const Case cases[] = {
      {Value(100), "\r", "^Y100"},
      {Value::number(2.5, 20, 6), "\r", "^Y2.5"},
      {Value(), "C\r", "^Y0"},
      {Value(), "C7*3\r\r", "^Y21"},
  };
  for (const Case& c : cases) {
    Window editor = new_window("T", 2, 2, 10, 40);
    editor.kind_data().raw() = Value(xb::ObjectPtr(std::make_shared<EditingPosition>()));
    std::string typed;
    const Value accumulator = c.accumulator;
    editor.run_hook().raw() = xb::make_block([&typed, accumulator](xb::Args) {
      Q_CALCULATOR(accumulator);
      typed = typed_back();
      return Value();
    });
    type(c.keys);
    Q_POPUPWINDOW(editor, std::nullopt);
    EXPECT_EQ(typed, c.typed) << c.keys;
  }
}

TEST_F(CalculatorTest, AFileWindowOnANumericColumnReceivesTheAccumulatorByTheColumnsPicture) {
  struct Case {
    Value shown;  ///< what the current column shows
    std::string keys;
    std::string typed;
  };
  const Case cases[] = {
      {Value(7), "1234.5+\r\r", "^Y1,234.50"},
      // A column of texts is no target: Enter is refused and Esc closes.
      {Value("abc"), "\r\x1B", ""},
  };
  for (const Case& c : cases) {
    Window browse = new_window("f", 2, 2, 10, 40);
    const Value column = Value::array({Value("Suma"), constant_block(c.shown), Value("999,999.99")});
    browse.items().raw() = Value::array({Value::array({Value("Cod"), Value(), Value("XXX")}), column});
    browse.caller_state().raw() = Value::array({Value(), Value(2), Value(1), Value()});
    std::string typed;
    browse.run_hook().raw() = xb::make_block([&typed](xb::Args) {
      Q_CALCULATOR(Value());
      typed = typed_back();
      return Value();
    });
    type("C" + c.keys);
    Q_POPUPWINDOW(browse, std::nullopt);
    EXPECT_EQ(typed, c.typed) << c.keys;
  }
}

TEST_F(CalculatorTest, TheMouseKeypadAndReadingANumberFromTheScreen) {
  Q_MPRESENT(Value(true));
  xb::screen().write(22, 5, "total 1,234.5 lei", 0x07);
  click(8, kLeft + 3);    // 7
  click(9, kLeft + 21);   // +
  click(12, kLeft + 9);   // 2
  click(13, kLeft + 21);  // =
  click(8, kLeft + 21);   // +, the top row of its key
  console.key('r');
  click(22, 14);  // inside "1,234.5"
  console.keys({key::Enter, key::Esc});
  const Value result = Q_CALCULATOR(Value());
  ASSERT_TRUE(result.is_number());
  EXPECT_DOUBLE_EQ(result.num(), 1243.5);
}

TEST_F(CalculatorTest, TheLayoutKeepsTheWholeWindowOnTheScreen) {
  struct Case {
    Value top, left;
    int expected_top, expected_left;
  };
  // MAXROW() 24 and MAXCOL() 79: the window takes 19 rows and 27 columns.
  const Case cases[] = {
      {Value(), Value(), 4, 26},    {Value(24), Value(79), 6, 53}, {Value(6), Value(53), 6, 53},
      {Value(7), Value(54), 6, 53}, {Value(0), Value(0), 0, 0},
  };
  for (const Case& c : cases) {
    const Window w(Q_NEWCALCULATOR(std::string(), c.top, c.left, Value(), Value(), Value(), Value(), Value(), Value()));
    console.key(key::Esc);
    Q_POPUPWINDOW(w, std::nullopt);
    EXPECT_EQ(w.top().get(), c.expected_top);
    EXPECT_EQ(w.left().get(), c.expected_left);
    EXPECT_LE(*w.bottom().get(), xb::screen().max_row());
    EXPECT_LE(*w.right().get(), xb::screen().max_col());
  }
}

TEST_F(CalculatorTest, MoveKeysStopAtTheEdgesAndThePlaceIsKeptForTheNextCall) {
  type("4*5\r", {key::End, key::Down, key::Right, kSnapshotKey, key::Esc});
  Q_CALCULATOR(Value());
  EXPECT_EQ(refusals(), 2);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(display(snapshots[0], 6, 53), "           20.000000 ");

  type("", {key::Home, key::Up, key::Left, key::Right, key::Down, kSnapshotKey, key::Esc});
  EXPECT_EQ(Q_CALCULATOR(Value()).num(), 20);
  EXPECT_EQ(refusals(), 4);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(display(snapshots[1], 1, 1), "           20.000000 ");
}

TEST_F(CalculatorTest, ShiftF1OffersTheKeysAndTheMovesAmongTheHelpPages) {
  console.keys({key::ShiftF1, kSnapshotKey, key::Esc, key::Esc});
  Q_CALCULATOR(Value());
  ASSERT_EQ(snapshots.size(), 1u);
  std::string screen;
  for (const std::string& r : snapshots[0]) screen += r + "\n";
  EXPECT_NE(screen.find("Taste de operare ale calculatorului"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Taste pentru mutarea calculatorului"), std::string::npos) << screen;
}

TEST_F(CalculatorTest, ACallWhileOpenIsRefused) {
  Q_SETGLOBALKEY(new_key(key::F2, "", xb::make_block([](xb::Args) { return Q_CALCULATOR(Value(5)); })));
  type("3", {key::F2, '+', key::Enter, key::Esc});
  EXPECT_EQ(Q_CALCULATOR(Value()).num(), 3);
  EXPECT_EQ(refusals(), 1);
}

}  // namespace
}  // namespace qkit::testing
