/*
 * Types keys into an InputField on a test console and checks its buffer, the variable behind it,
 * the drawn cells and the caret. A test gets a field from field_over, gives it the focus, sends
 * keys through read_keys or calls the editing methods itself, and then assigns, undoes or leaves
 * the field. The field reaches its variable through a code block, so typing changes the buffer and
 * the variable follows at assign. The last test goes the same way from scripts.
 */
#include "runtime/screen/input_field.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/expr/compiler.hpp"
#include "screen_fixture.hpp"

namespace xb {
namespace {

constexpr int kRow = 3;
constexpr int kCol = 10;

/// A field over a C++ variable, and a small reader that types the test console's keys into
/// it the way an input form does.
class InputFieldTest : public ScreenTest {
 protected:
  // Makes a fresh variable on every call and replaces the member with it. The block keeps its own
  // shared pointer, so a field made earlier goes on using its own variable.
  std::shared_ptr<InputField> field_over(Value initial, std::string picture, std::string colours = "") {
    variable = std::make_shared<Value>(std::move(initial));
    auto cell = variable;
    Value block = make_block([cell](Args args) {
      // Without an argument, or with NIL, the block only reads; it can therefore never store NIL
      // in the variable.
      if (!args.empty() && !args[0].deref().is_nil()) *cell = args[0].deref();
      return *cell;
    });
    return std::make_shared<InputField>(kRow, kCol, block, "V", std::move(picture), std::move(colours));
  }

  /// Types the keys on the console and reads them into the field the way an input form
  /// does: characters are typed (inserted or written over), "." and "," go to the decimals
  /// of a number, the editing keys edit.
  void read_keys(InputField& field, const std::vector<int>& codes, bool inserting = false) {
    // The keys are queued first and then exactly as many are taken, so inkey(0), which waits
    // without limit, has a key for each turn of the loop.
    for (int code : codes) console.key(code);
    for (std::size_t n = 0; n < codes.size(); ++n) {
      const int code = screen().inkey(0);
      switch (code) {
        case key::Left: field.left(); break;
        case key::Right: field.right(); break;
        case key::Home: field.home(); break;
        case key::End: field.end(); break;
        case key::Backspace: field.backspace(); break;
        case key::Del: field.delete_char(); break;
        case key::CtrlT: field.del_word_right(); break;
        case key::CtrlU: field.undo(); break;
        case key::CtrlLeft: field.word_left(); break;
        case key::CtrlRight: field.word_right(); break;
        case key::CtrlY:
          field.home();
          field.del_end();
          break;
        default:
          // In a numeric field both signs jump to the decimals and are not typed: under "999.99",
          // 12.5 puts 12 before the point and 5 after it.
          if (field.type() == 'N' && (code == '.' || code == ',')) {
            field.to_dec_pos();
          } else if (field.takes_character(code)) {
            // The casts to char come after takes_character, which has by then refused codes that
            // are no characters, such as key::Up.
            inserting ? field.insert(static_cast<char>(code)) : field.over_strike(static_cast<char>(code));
          }
      }
    }
  }

  /// The field's cells on the screen.
  std::string on_screen(int width) { return console.row_text(kRow).substr(kCol, width); }

  // The variable of the field made last; field_over must run before a test looks at it.
  std::shared_ptr<Value> variable;
};

// One typing case, from the value on entry to the display after leaving. In "template shorter" the
// picture XXX shows three places of "abcdef": typing z makes the buffer "zbc", and assigning keeps
// the hidden "def", so the value becomes "zbcdef".
struct Typing {
  const char* what;
  Value initial;
  const char* picture;
  std::vector<int> keys;
  const char* buffer;  ///< while the field has the focus
  Value value;         ///< assigned when the field is left
  const char* shown;   ///< the field left, through its picture
};

// Turns text into key codes and adds the codes in after. The text should be plain ASCII, since a
// char above 127 becomes a negative int where char is signed.
std::vector<int> keys_of(std::string_view text, std::vector<int> after = {}) {
  std::vector<int> codes(text.begin(), text.end());
  codes.insert(codes.end(), after.begin(), after.end());
  return codes;
}

TEST_F(InputFieldTest, TypingThroughPicturesGivesTheBufferTheValueAndTheDisplay) {
  // Some rows work in pairs. With @K the first character typed empties the field, but a cursor
  // move before it cancels that, so "hello" becomes "hallo". With @R the dash of 999-999 lives in
  // the buffer alone and "923-456" is stored as "923456", while without it "12-74" keeps its dash
  // in the value.
  const std::vector<Typing> cases = {
      {"text over", Value("abc   "), "", keys_of("xy"), "xyc   ", Value("xyc   "), "xyc"},
      {"upper", Value("abc"), "@!", keys_of("de"), "DEC", Value("DEC"), "DEC"},
      {"K clears", Value("hello"), "@K", keys_of("a"), "a    ", Value("a    "), "a"},
      {"K after a move", Value("hello"), "@K", {key::Right, 'a'}, "hallo", Value("hallo"), "hallo"},
      {"R literals", Value("123456"), "@R 999-999", keys_of("9"), "923-456", Value("923456"), "923-456"},
      {"literals over", Value("12-34"), "99-99", {key::Right, key::Right, '7'}, "12-74", Value("12-74"), "12-74"},
      {"A refuses digits", Value("abc"), "@A", keys_of("1z"), "zbc", Value("zbc"), "zbc"},
      {"9 refuses letters", Value("000"), "999", keys_of("a5"), "500", Value("500"), "500"},
      {"template shorter", Value("abcdef"), "XXX", keys_of("z"), "zbc", Value("zbcdef"), "zbc"},
      {"number typed", Value(0), "", keys_of("123"), "123       ", Value(123), "       123"},
      {"decimals", Value::number(1.5, 6, 2), "999.99", keys_of("12.5"), " 12.50", Value::number(12.5, 6, 2), " 12.50"},
      {"negative", Value::number(1.5, 6, 2), "999.99", keys_of("-5"), "-5 .  ", Value::number(-5, 6, 2), " -5.00"},
      {"Z blanks zero", Value::number(0, 6, 2), "@Z 999.99", keys_of("7"), "7  .  ", Value::number(7, 6, 2), "  7.00"},
      {"E comma", Value::number(12.5, 6, 2), "@E 999.99", keys_of("3,4"), "  3,40", Value::number(3.4, 6, 2), "  3,40"},
      {"commas", Value::number(1234, 9, 0), "9,999,999", keys_of("98765"), "9 876,5  ", Value::number(98765, 9, 0),
       "   98,765"},
      {"date", Value(Date()), "", keys_of("05032024"), "05/03/2024", Value(Date::from_ymd(2024, 3, 5)), "05/03/2024"},
      {"logical", Value(false), "", keys_of("xy"), "Y", Value(true), "T"},
      {"logical Y", Value(true), "Y", keys_of("n"), "N", Value(false), "N"},
      {"backspace", Value("ab  "), "", {key::End, key::Backspace}, "a   ", Value("a   "), "a"},
      {"delete closes up", Value("abcd"), "", {key::Right, key::Del}, "acd ", Value("acd "), "acd"},
      {"delete stays in its run", Value("1234"), "@R 99-99", {key::Del}, "2 -34", Value("2 34"), "2 -34"},
      {"word right deleted", Value("one two"), "", {key::CtrlT}, "two    ", Value("two    "), "two"},
      {"word moves",
       Value("one two"),
       "",
       {key::CtrlRight, 'T', key::CtrlLeft, key::CtrlLeft, 'O'},
       "One Two",
       Value("One Two"),
       "One Two"},
      {"Ctrl-Y clears", Value("abc"), "", {key::Right, key::CtrlY}, "   ", Value("   "), ""},
  };
  for (const Typing& c : cases) {
    SCOPED_TRACE(c.what);
    auto field = field_over(c.initial, c.picture);
    field->set_focus();
    read_keys(*field, c.keys);
    EXPECT_EQ(field->buffer(), c.buffer);
    // This holds for every row, so a case whose keys alter nothing cannot be added to the table.
    EXPECT_TRUE(field->changed());
    field->assign();
    EXPECT_TRUE(variable->identical(c.value)) << testing::PrintToString(variable->type_letter());
    if (c.value.is_number()) {
      // The decimals are checked apart, so 12.5 has to come back with the two decimals of its
      // layout and not just with the right amount.
      EXPECT_EQ(variable->number_layout().decimals, c.value.number_layout().decimals);
    }
    field->kill_focus();
    // row_text leaves out trailing blanks, so after Ctrl-Y the row is shorter than kCol. The start
    // is held to the row's length because substr throws when it begins past the end.
    EXPECT_EQ(console.row_text(kRow).substr(std::min<std::size_t>(kCol, console.row_text(kRow).size())), c.shown);
    // Wipes the row, or a long display would show behind the shorter one of the next case.
    screen().fill(screen().whole(), screen().colour(ColourIndex::Standard));
  }
}

TEST_F(InputFieldTest, TypingPastTheLastPlaceTypesOutAndFurtherCharactersAreRefused) {
  auto field = field_over(Value(Date()), "");
  field->set_focus();
  EXPECT_EQ(field->pos(), 1);
  // The caret jumps over the slashes: 05 leads to place 4, 03 to place 7, and 202 to place 10, the
  // last one.
  read_keys(*field, keys_of("0503202"));
  EXPECT_FALSE(field->type_out());
  EXPECT_EQ(field->pos(), 10);
  // The eighth digit fills place 10 and moves the position to 11, one past the end, which is what
  // type_out reports.
  field->over_strike('4');
  EXPECT_TRUE(field->type_out());
  EXPECT_EQ(field->pos(), 11);
  field->over_strike('9');
  EXPECT_TRUE(field->rejected());
  EXPECT_EQ(field->buffer(), "05/03/2024");
  // Stepping back from 11 to 10 stands on a real place again, so type_out is withdrawn.
  field->left();
  EXPECT_FALSE(field->type_out());
  EXPECT_EQ(field->pos(), 10);

  auto empty = field_over(Value(""), "");
  empty->set_focus();
  EXPECT_TRUE(empty->type_out());  // nothing to type
}

TEST_F(InputFieldTest, InsertShiftsTheRestOfItsRunAndUndoGivesBackTheValueOnEntry) {
  auto field = field_over(Value("abc "), "");
  field->set_focus();
  // The width stays at four: x gives "xabc", then y gives "xyab" and pushes the c out.
  read_keys(*field, keys_of("xy"), true);
  EXPECT_EQ(field->buffer(), "xyab");
  field->assign();
  EXPECT_EQ(variable->text(), "xyab");
  // Undo comes after assign on purpose: it has to put back the variable as well as the buffer, and
  // return the caret to place 1.
  field->undo();
  EXPECT_EQ(field->buffer(), "abc ");
  EXPECT_FALSE(field->changed());
  EXPECT_EQ(variable->text(), "abc ");
  EXPECT_EQ(field->pos(), 1);
}

TEST_F(InputFieldTest, TheFieldIsDrawnInItsColoursAndTheCaretFollowsThePosition) {
  auto field = field_over(Value("abc"), "", "W/B,GR+/R");
  // Without the focus the first colour pair is used, with it the second.
  field->display();
  EXPECT_EQ(on_screen(3), "abc");
  EXPECT_EQ(attribute_at(kRow, kCol), *parse_colour("W/B"));
  field->set_focus();
  field->right();
  // This cell lies to the right of the caret, so it shows that the focus colour covers more than
  // the caret's own place.
  EXPECT_EQ(attribute_at(kRow, kCol + 2), *parse_colour("GR+/R"));
  EXPECT_EQ(console.cursor().row, kRow);
  EXPECT_EQ(console.cursor().col, kCol + 1);
}

TEST_F(InputFieldTest, AScrollingWidthShowsTheColumnsAroundTheCaret) {
  auto field = field_over(Value("abcdefghij"), "@S5");
  field->display();
  EXPECT_EQ(console.row_text(kRow).substr(kCol), "abcde");
  field->set_focus();
  // Place 10 has to be visible in a window of five columns, so places 6 to 10 are shown and the
  // caret stands in the fifth column, kCol + 4.
  field->end();
  EXPECT_EQ(console.row_text(kRow).substr(kCol), "fghij");
  EXPECT_EQ(console.cursor().col, kCol + 4);
  field->home();
  EXPECT_EQ(console.row_text(kRow).substr(kCol), "abcde");
  EXPECT_EQ(field->width(), 5);
}

TEST_F(InputFieldTest, CharactersAbove127NeedTheFunctionX) {
  constexpr int kAccented = 0xC3;
  EXPECT_FALSE(field_over(Value("a"), "")->takes_character(kAccented));
  EXPECT_TRUE(field_over(Value("a"), "@x")->takes_character(kAccented));
  EXPECT_TRUE(field_over(Value("a"), "")->takes_character('~'));
  // The X function widens the characters taken, but a cursor key is still refused.
  EXPECT_FALSE(field_over(Value("a"), "@x")->takes_character(key::Up));
}

TEST_F(InputFieldTest, ScriptsMakeAndUseTheFieldThroughGetnew) {
  evaluate("v := 'abc'");
  // Called without an argument the block returns v, otherwise it stores x, the same contract as
  // the C++ block in field_over.
  evaluate("o := GETNEW(2, 4, {|x| IIF(x == NIL, v, v := x)}, 'v', '@!')");
  EXPECT_EQ(evaluate("o:name").text(), "v");
  EXPECT_EQ(evaluate("o:row").num(), 2);
  EXPECT_FALSE(evaluate("o:hasFocus").logical());
  evaluate("o:setFocus()");
  // The @! picture makes capitals in the buffer already on entry, while v still holds "abc".
  EXPECT_EQ(evaluate("o:buffer").text(), "ABC");
  // The caret goes to place 2, x becomes X there, B moves to place 3 and C drops off the end,
  // which leaves the caret on 3.
  evaluate("o:right():insert('x')");
  EXPECT_EQ(evaluate("o:buffer").text(), "AXB");
  EXPECT_EQ(evaluate("o:pos").num(), 3);
  EXPECT_TRUE(evaluate("o:changed").logical());
  evaluate("o:assign()");
  EXPECT_EQ(evaluate("v").text(), "AXB");
  // Assigning does not renew the original: it stays the value on entry.
  EXPECT_EQ(evaluate("o:original").text(), "abc");
  evaluate("o:cargo := {1, 2}");
  EXPECT_EQ(evaluate("LEN(o:cargo)").num(), 2);
  evaluate("o:killFocus()");
  // Leaving the field drops the buffer, though the screen goes on showing the value from column 4.
  EXPECT_TRUE(evaluate("o:buffer").is_nil());
  EXPECT_EQ(console.row_text(2), "    AXB");
  EXPECT_EQ(evaluate("o:type").text(), "C");
  EXPECT_EQ(evaluate("o:varGet()").text(), "AXB");
}

}  // namespace
}  // namespace xb
