/*
 * Turns an arrow key into the line character for the cell the cursor has just left. DRAW finds the
 * step for the last key, saves the six screen cells around the left cell, and builds a box code
 * from the neighbours' arms through SNEIGH. The code is looked up in kBoxTable, and the character
 * is queued between cursor moves. SCHAR and SNEIGH offer the same look-ups to callers by name.
 */
#include "viewers/box_drawing.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/screen_primitives.hpp"
#include "viewers/memo_window.hpp"

namespace qkit {

namespace {

struct BoxEntry {
  std::string_view code;
  int character;
};

// Searched in this order; the last eight let a single arm draw a straight line, and for
// the look-up by character the first entry wins.
constexpr std::array<BoxEntry, 48> kBoxTable = {{
    {"  SS", 218}, {" SSS", 194}, {" SS ", 191}, {"S SS", 195}, {"SSSS", 197}, {"SSS ", 180}, {"S  S", 192},
    {"SS S", 193}, {"SS  ", 217}, {"S S ", 179}, {" S S", 196}, {"  DD", 201}, {" DDD", 203}, {" DD ", 187},
    {"D DD", 204}, {"DDDD", 206}, {"DDD ", 185}, {"D  D", 200}, {"DD D", 202}, {"DD  ", 188}, {"D D ", 186},
    {" D D", 205}, {"  DS", 214}, {" SDS", 210}, {" SD ", 183}, {"D DS", 199}, {"DSDS", 215}, {"DSD ", 182},
    {"D  S", 211}, {"DS S", 208}, {"DS  ", 189}, {"  SD", 213}, {" DSD", 209}, {" DS ", 184}, {"S SD", 198},
    {"SDSD", 216}, {"SDS ", 181}, {"S  D", 212}, {"SD D", 207}, {"SD  ", 190}, {"  S ", 179}, {"S   ", 179},
    {"   S", 196}, {" S  ", 196}, {"  D ", 186}, {"D   ", 186}, {" D  ", 205}, {"   D", 205},
}};

constexpr std::string_view kNoArms = "    ";
constexpr int kBlank = ' ';

// A combination the table lacks, such as "S D " with a single arm up and a double one down, gives
// 32, so DRAW types a blank there.
int character_of(std::string_view code) {
  for (const BoxEntry& e : kBoxTable)
    if (e.code == code) return e.character;
  return kBlank;
}

// Character 179 occurs three times in the table; the first entry makes it "S S ", a full vertical
// line, so a neighbour drawn with it offers both its arms.
std::string_view code_of(int character) {
  for (const BoxEntry& e : kBoxTable)
    if (e.character == character) return e.code;
  return kNoArms;
}

/// One step of a drawing: the area to read, the arms that make the box code, the keys.
struct DrawStep {
  int key;
  int row_from, row_to, col_from, col_to;  ///< relative to the cursor
  /// For each arm of the new character: the cell and the neighbour's arm, or 0 for the mode.
  std::array<std::pair<int, Arm>, 4> arms;
  // Typing the character moves the cursor one column right, which the keys after it must allow
  // for: Down needs Left then Down, Right needs nothing more.
  std::vector<int> keys_before;  ///< the move back to the cell
  std::vector<int> keys_after;   ///< the moves to where the arrow put the cursor
};

// Cell 0 marks the arm that points to the cursor. It takes the drawing mode, and the Arm stored
// beside it is not used.
constexpr std::pair<int, Arm> kMode{0, Arm::Up};

// Cells are numbered row by row in the saved area. After Down the area is the two rows above the
// cursor, three columns wide, so cell 5 is the one just left. Its up arm comes from the down arm
// of cell 2, its left arm from the right arm of cell 4, and its right arm from the left arm of
// cell 6. Changing an area means renumbering its cells.
const std::vector<DrawStep>& draw_steps() {
  namespace key = xb::key;
  static const std::vector<DrawStep> steps = {
      {key::Down,
       -2,
       -1,
       -1,
       1,
       {{{2, Arm::Down}, {4, Arm::Right}, kMode, {6, Arm::Left}}},
       {key::Up},
       {key::Left, key::Down}},
      {key::Up,
       1,
       2,
       -1,
       1,
       {{kMode, {1, Arm::Right}, {5, Arm::Up}, {3, Arm::Left}}},
       {key::Down},
       {key::Left, key::Up}},
      {key::Right, -1, 1, -2, -1, {{{2, Arm::Down}, {3, Arm::Right}, {6, Arm::Up}, kMode}}, {key::Left}, {}},
      {key::Left,
       -1,
       1,
       1,
       2,
       {{{1, Arm::Down}, kMode, {5, Arm::Up}, {4, Arm::Left}}},
       {key::Right},
       {key::Left, key::Left}},
  };
  return steps;
}

}  // namespace

// A text in the first argument decides the direction of the look-up and the second is then
// ignored. A second argument that is not a number counts as a blank.
Value SCHAR(Value box_code, Value character) {
  const Value& code = box_code.deref();
  if (code.is_text()) return Value(character_of(code.text()));
  const Value& c = character.deref();
  return Value(std::string(code_of(c.is_number() ? static_cast<int>(c.num()) : kBlank)));
}

std::string SNEIGH(xb::TextOrEmpty area, int cell, int arm) {
  const int size = saved_cell_bytes();
  // A cell's character is its first byte: with two bytes to a cell, cell 5 would start at byte 8.
  // For a cell below 1 the unsigned product is meaningless, and the next test returns before it is
  // used.
  const std::size_t at = static_cast<std::size_t>(cell - 1) * static_cast<std::size_t>(size);
  if (cell < 1 || arm < 1 || arm > 4 || at >= area->size()) return " ";
  const auto character = static_cast<unsigned char>((*area)[at]);
  return std::string(1, code_of(character)[static_cast<std::size_t>(arm - 1)]);
}

void DRAW(Window w) {
  const int last = w.last_key().get().value_or(0);
  MemoState state(w);
  const std::string mode = state.drawing_mode();
  xb::Screen& s = xb::screen();
  for (const DrawStep& step : draw_steps()) {
    if (step.key != last) continue;
    const int r = s.row();
    const int c = s.col();
    const std::string area = s.save({r + step.row_from, c + step.col_from, r + step.row_to, c + step.col_to});
    std::string code;
    // The arms are listed in the order up, left, down, right, which is the order of letters in a
    // box code, so appending them gives the key for the table.
    for (const auto& [cell, arm] : step.arms) code += cell == 0 ? mode : SNEIGH({area}, cell, static_cast<int>(arm));
    std::vector<int> keys = step.keys_before;
    keys.push_back(character_of(code));
    keys.insert(keys.end(), step.keys_after.begin(), step.keys_after.end());
    s.put_keys_first(keys);
    // The count includes the typed character: 4 keys for Down, 2 for Right.
    state.set_pending(static_cast<int>(keys.size()));
    return;
  }
}

void register_box_drawing(xb::FunctionTable& table) {
  table.add<SCHAR>("SCHAR");
  table.add<SNEIGH>("SNEIGH");
  table.add<DRAW>("DRAW");
}

XB_MODULE(register_box_drawing);

}  // namespace qkit
