/*
 * Feeds raw terminal bytes to decode_input and checks what it makes of the front of them: a key, a
 * mouse report, a character, something to ignore, or a sequence still incomplete. The second
 * argument tells whether to stop waiting for more bytes. The result's length says how many bytes
 * were used, so a caller can drop those and decode the rest. Tables of cases hold the sequences
 * and loops run through them; the last test checks the key code functions by themselves.
 */
#include "runtime/screen/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace xb {
namespace {

// The bytes come from a string literal and end at its first zero byte, so a case cannot contain
// one. A literal is split where a hex digit follows an escape, as in "\x1b" "a", because \x would
// otherwise swallow the a as a further digit.
struct KeyCase {
  std::string bytes;
  int code;
};

// What xterm, tmux and the Linux console send, and the code each must give.
const KeyCase key_cases[] = {
    {"a", 'a'},
    {"\r", key::Enter},
    {"\t", key::Tab},
    {"\x7f", key::Backspace},
    {"\x08", key::Backspace},
    {"\x01", key::CtrlA},
    {"\x03", key::CtrlC},
    {"\x11", key::CtrlQ},
    {"\x13", key::CtrlS},
    {"\x17", key::CtrlW},
    {"\x19", key::CtrlY},
    {"\x1a", key::CtrlZ},
    {"\n", key::ctrl('j')},
    {"\x1b[A", key::Up},
    {"\x1bOA", key::Up},
    {"\x1b[B", key::Down},
    {"\x1b[C", key::Right},
    {"\x1b[D", key::Left},
    {"\x1b[1;5A", key::CtrlUp},
    {"\x1b[1;5B", key::CtrlDown},
    {"\x1b[1;5C", key::CtrlRight},
    {"\x1b[1;5D", key::CtrlLeft},
    {"\x1b[1;3A", key::AltUp},
    {"\x1b[1;3D", key::AltLeft},
    {"\x1b[H", key::Home},
    {"\x1bOH", key::Home},
    {"\x1b[1~", key::Home},
    {"\x1b[F", key::End},
    {"\x1b[4~", key::End},
    {"\x1b[1;5H", key::CtrlHome},
    {"\x1b[1;5F", key::CtrlEnd},
    {"\x1b[2~", key::Ins},
    {"\x1b[3~", key::Del},
    {"\x1b[5~", key::PgUp},
    {"\x1b[6~", key::PgDn},
    {"\x1b[5;5~", key::CtrlPgUp},
    {"\x1b[6;5~", key::CtrlPgDn},
    {"\x1b[6;3~", key::AltPgDn},
    {"\x1b[3;5~", key::CtrlDel},
    {"\x1b[2;3~", key::AltIns},
    {"\x1bOP", key::F1},
    {"\x1bOQ", key::F2},
    {"\x1bOS", key::F4},
    {"\x1b[11~", key::F1},
    {"\x1b[[A", key::F1},
    {"\x1b[15~", key::F5},
    {"\x1b[20~", key::F9},
    {"\x1b[21~", key::F10},
    {"\x1b[23~", key::F11},
    {"\x1b[24~", key::F12},
    {"\x1b[1;2P", key::ShiftF1},
    {"\x1bO2P", key::ShiftF1},
    {"\x1b[21;2~", key::ShiftF10},
    {"\x1b[1;5P", key::CtrlF1},
    {"\x1b[21;5~", key::CtrlF10},
    {"\x1b[1;3Q", -31},  // Alt-F2
    {"\x1b[24;5~", key::CtrlF12},
    {"\x1b[Z", key::ShiftTab},
    {"\x1br", key::AltR},
    {"\x1bR", key::AltR},
    {"\x1bt", key::AltT},
    {"\x1b"
     "a",
     key::AltA},
    {"\x1bs", key::AltS},
    {"\x1b"
     "c",
     key::AltC},
    {"\x1bv", key::AltV},
    {"\x1bn", key::AltN},
    {"\x1bm", key::AltM},
    {"\x1bq", 272},
    {"\x1b"
     "1",
     376},
    {"\x1b\r", key::AltEnter},
    {"\x1b[97;5u", key::CtrlA},
    {"\x1bOp", '0'},
    {"\x1bOM", key::Enter},
};

TEST(KeyDecoder, GivesTheCodeOfEveryKeySequence) {
  for (const auto& c : key_cases) {
    // With false more bytes may follow, so a finished sequence has to be recognised at once and
    // not held back as incomplete.
    const DecodedInput d = decode_input(c.bytes, false);
    EXPECT_EQ(d.kind, DecodedInput::Kind::Key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.key, c.code) << testing::PrintToString(c.bytes);
    // Bytes left over would be read as typed keys: for "\x1b[1;5A" a length below 6 would leave at
    // least the A behind.
    EXPECT_EQ(d.length, c.bytes.size()) << testing::PrintToString(c.bytes);
  }
}

// Shift with a cursor or editing key: xterm's modifier 2, rxvt's lower-case arrows and "$".
// With Ctrl or Alt held too, those win; the page keys have no Shift code.
const KeyCase shifted_cases[] = {
    {"\x1b[1;2A", key::ShiftUp},   {"\x1b[1;2B", key::ShiftDown}, {"\x1b[1;2C", key::ShiftRight},
    {"\x1b[1;2D", key::ShiftLeft}, {"\x1b[1;2H", key::ShiftHome}, {"\x1b[1;2F", key::ShiftEnd},
    {"\x1b[1;2~", key::ShiftHome}, {"\x1b[4;2~", key::ShiftEnd},  {"\x1b[2;2~", key::ShiftIns},
    {"\x1b[3;2~", key::ShiftDel},  {"\x1bO2A", key::ShiftUp},     {"\x1b[a", key::ShiftUp},
    {"\x1b[b", key::ShiftDown},    {"\x1b[c", key::ShiftRight},   {"\x1b[d", key::ShiftLeft},
    {"\x1b[7$", key::ShiftHome},   {"\x1b[8$", key::ShiftEnd},    {"\x1b[2$", key::ShiftIns},
    {"\x1b[3$", key::ShiftDel},    {"\x1bOa", key::CtrlUp},       {"\x1bOd", key::CtrlLeft},
    {"\x1b[1;6C", key::CtrlRight}, {"\x1b[1;4D", key::AltLeft},   {"\x1b[5;2~", key::PgUp},
    {"\x1b[6;2~", key::PgDn},      {"\x1b[1;2P", key::ShiftF1},
};

// The modifier is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. So 6 is Shift with Ctrl and gives
// CtrlRight, 4 is Shift with Alt and gives AltLeft, and 2 on page up falls back to plain PgUp.
TEST(KeyDecoder, ShiftWithACursorKeyGivesTheSelectionKeys) {
  for (const auto& c : shifted_cases) {
    const DecodedInput d = decode_input(c.bytes, false);
    EXPECT_EQ(d.kind, DecodedInput::Kind::Key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.key, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size()) << testing::PrintToString(c.bytes);
  }
}

// Keys whose byte cannot carry their modifiers, as terminals report them once asked to:
// "ESC [ code ; modifiers u" (tmux) and "ESC [ 27 ; modifiers ; code ~" (xterm).
const KeyCase modified_cases[] = {
    {"\x1b[13;5u", key::CtrlEnter},         {"\x1b[27;5;13~", key::CtrlEnter}, {"\x1b[127;5u", key::CtrlBackspace},
    {"\x1b[27;5;127~", key::CtrlBackspace}, {"\x1b[8;5u", key::CtrlBackspace}, {"\x1b[9;5u", key::CtrlTab},
    {"\x1b[27;5;9~", key::CtrlTab},         {"\x1b[13;3u", key::AltEnter},     {"\x1b[127;3u", key::AltBackspace},
    {"\x1b[27;3;127~", key::AltBackspace},  {"\x1b[13;2u", key::Enter},        {"\x1b[27;2;13~", key::Enter},
    {"\x1b[127;2u", key::Backspace},        {"\x1b[9;2u", key::ShiftTab},      {"\x1b[27;5;97~", key::CtrlA},
    {"\x1b[27;3;114~", key::AltR},
};

// The two report forms must agree: "\x1b[13;5u" and "\x1b[27;5;13~" both mean code 13 with
// modifier 5, Ctrl-Enter. Where Shift has no code of its own the plain key comes, so 13 with
// modifier 2 is Enter, while 9 with modifier 2 is ShiftTab.
TEST(KeyDecoder, KeysReportedWithTheirModifiersHaveTheirOwnCodes) {
  for (const auto& c : modified_cases) {
    const DecodedInput d = decode_input(c.bytes, false);
    EXPECT_EQ(d.kind, DecodedInput::Kind::Key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.key, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size()) << testing::PrintToString(c.bytes);
  }
  // A report of a code that is no key is taken and ignored, never a key 0 (a wait run out).
  for (std::string s : {"\x1b[200;5u", "\x1b[27;5;300~", "\x1b[0;5u"}) {
    const DecodedInput d = decode_input(s, false);
    EXPECT_EQ(d.kind, DecodedInput::Kind::Ignored) << testing::PrintToString(s);
    // The whole report is used up even though it gives no key, or its digits would arrive as
    // typing.
    EXPECT_EQ(d.length, s.size()) << testing::PrintToString(s);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilToldItIsComplete) {
  // Besides broken-off key sequences, the list has half a mouse report and the first byte of a
  // two-byte UTF-8 character.
  for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<0;3", "\xc3"}) {
    EXPECT_EQ(decode_input(prefix, false).kind, DecodedInput::Kind::Incomplete) << testing::PrintToString(prefix);
  }
  // A lone ESC after the escape delay is the Esc key; ESC ESC is an Esc and then another.
  const DecodedInput lone = decode_input("\x1b", true);
  EXPECT_EQ(lone.key, key::Esc);
  EXPECT_EQ(lone.length, 1u);
  // The second ESC settles the first one, so it is given without any delay, and "\x1b[A" stays
  // behind to be decoded as Up.
  EXPECT_EQ(decode_input("\x1b\x1b[A", false).length, 1u);
  // A sequence broken off is an Esc, and the rest comes as typed.
  EXPECT_EQ(decode_input("\x1b[", true).key, key::Esc);
  // Only the ESC is used; the "[" is left for the next call.
  EXPECT_EQ(decode_input("\x1b[", true).length, 1u);
}

TEST(KeyDecoder, TakesOneKeyAtATimeFromTheFront) {
  const DecodedInput d = decode_input("\x1b[Ax", false);
  EXPECT_EQ(d.key, key::Up);
  // The x is not touched: three bytes belong to the arrow, and the fourth waits for the next call.
  EXPECT_EQ(d.length, 3u);
}

// Rows and columns here count from 0, while a report counts from 1 and names the column first:
// "0;10;5" is row 4, column 9.
struct MouseCase {
  std::string bytes;
  MouseAction action;
  MouseButton button;
  int row;
  int col;
};

// In the "<" form the first number joins the button with flags: 16 for Ctrl, 32 for movement and
// 64 for the wheel. So 35 is 32 + 3, a move with no button held, and 32 a move with the left one.
// The older "\x1b[M" form sends three bytes, each 32 too high: a space is button 0, "!" is column
// or row 1, and "#" is 3, a release that does not tell which button.
const MouseCase mouse_cases[] = {
    {"\x1b[<0;10;5M", MouseAction::Press, MouseButton::Left, 4, 9},
    {"\x1b[<0;10;5m", MouseAction::Release, MouseButton::Left, 4, 9},
    {"\x1b[<2;1;1M", MouseAction::Press, MouseButton::Right, 0, 0},
    {"\x1b[<1;80;25M", MouseAction::Press, MouseButton::Middle, 24, 79},
    {"\x1b[<35;12;3M", MouseAction::Move, MouseButton::None, 2, 11},
    {"\x1b[<32;12;3M", MouseAction::Move, MouseButton::Left, 2, 11},
    {"\x1b[<64;5;5M", MouseAction::WheelForward, MouseButton::None, 4, 4},
    {"\x1b[<65;5;5M", MouseAction::WheelBackward, MouseButton::None, 4, 4},
    {"\x1b[<16;3;4M", MouseAction::Press, MouseButton::Left, 3, 2},  // with Ctrl
    {"\x1b[M !!", MouseAction::Press, MouseButton::Left, 0, 0},
    {"\x1b[M#!!", MouseAction::Release, MouseButton::None, 0, 0},
};

TEST(KeyDecoder, ReadsMouseReports) {
  for (const auto& c : mouse_cases) {
    const DecodedInput d = decode_input(c.bytes, false);
    // ASSERT and not EXPECT, since the mouse fields checked below have a meaning only for a mouse
    // report.
    ASSERT_EQ(d.kind, DecodedInput::Kind::Mouse) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.mouse.action, c.action) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.mouse.button, c.button) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.mouse.row, c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.mouse.col, c.col) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size());
  }
}

TEST(KeyDecoder, ReadsUnicodeCharactersAndSkipsWhatMeansNothing) {
  const DecodedInput e = decode_input("\xc3\xa9", false);
  EXPECT_EQ(e.kind, DecodedInput::Kind::Character);
  EXPECT_EQ(e.character, U'\u00E9');
  // Length counts bytes, not characters: é is one character in two bytes.
  EXPECT_EQ(e.length, 2u);
  // Focus reports, pasting marks, unknown sequences and stray bytes are taken and ignored.
  for (std::string s : {"\x1b[I", "\x1b[200~", "\x1b[?1;2c", "\x1b[99~", "\x80", "\x1c"}) {
    const DecodedInput d = decode_input(s, false);
    EXPECT_EQ(d.kind, DecodedInput::Kind::Ignored) << testing::PrintToString(s);
    // Ignored input must have its full length too, or a caller that drops length bytes would meet
    // the same ones again.
    EXPECT_EQ(d.length, s.size()) << testing::PrintToString(s);
  }
}

TEST(KeyCodes, FunctionKeysWithModifiersAndAltLettersHaveTheirCodes) {
  EXPECT_EQ(key::function_key(1), 28);
  // The codes do not run on evenly: F1 is 28, F10 is -9 and F12 is -41, so they cannot come from
  // one formula over the number.
  EXPECT_EQ(key::function_key(10), -9);
  EXPECT_EQ(key::function_key(12), -41);
  EXPECT_EQ(key::function_key(1, {.shift = true}), -10);
  EXPECT_EQ(key::function_key(12, {.shift = true}), -43);
  EXPECT_EQ(key::function_key(1, {.ctrl = true}), -20);
  EXPECT_EQ(key::function_key(11, {.alt = true}), -46);
  // Alt codes follow the rows of the keyboard, not the alphabet: Alt-Q is 272 and P, nine keys
  // further along its row, is 281. In the same way Alt-1 is 376 and Alt-0 is 385.
  EXPECT_EQ(key::alt('p'), 281);
  EXPECT_EQ(key::alt('l'), 294);
  EXPECT_EQ(key::alt('0'), 385);
  // 0 means that the character has no Alt code.
  EXPECT_EQ(key::alt('-'), 0);
}

}  // namespace
}  // namespace xb
