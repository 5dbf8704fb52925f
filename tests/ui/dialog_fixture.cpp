/*
 * Implements the shared dialog fixture: its constructor binds the snapshot key, so a test can
 * queue that key among its input and examine the screen after the dialog has closed. Snapshots
 * store rows as ASCII text next to the raw cells, and small helpers queue mouse input and turn
 * tones and results into values that are easy to compare.
 */
#include "ui/dialog_fixture.hpp"

#include "runtime/screen/key_decoder.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {

namespace {

constexpr double kRefusalHertz = 150;
/// Longer than the double-click wait of the key reader.
constexpr double kPastDoubleClick = 0.5;

// Takes an unsigned char because a signed one would be negative for the codes above 0x7F and match
// no case. Several codes share a result, so the four corners cannot be told apart in a drawn row.
char plain(unsigned char c) {
  switch (c) {
    case 0xDA:
    case 0xBF:
    case 0xC0:
    case 0xD9: return '+';
    case 0xC4: return '-';
    case 0xB3: return '|';
    case 0xC2: return 'T';
    case 0xC1: return '^';
    case 0xC3: return '[';
    case 0xB4: return ']';
    case 0x1B: return '<';
    case 0x1A: return '>';
    case 0x18: return 'A';
    case 0x19: return 'V';
    case 0xB0: return '#';
    default: return static_cast<char>(c);
  }
}

}  // namespace

// Each press appends to both vectors, so the same index gives the text and the cells of one
// moment. The block holds `this` and must not run after the fixture is gone.
DialogTest::DialogTest() {
  load_palettes();
  Q_SETGLOBALKEY(new_key(kSnapshotKey, "", xb::make_block([this](xb::Args) {
                           std::vector<std::string> screen;
                           for (int r = 0; r < console.rows(); ++r) screen.push_back(drawn(r));
                           snapshots.push_back(std::move(screen));
                           snapshot_cells.push_back(console.shown());
                           return Value();
                         })));
}

std::string DialogTest::drawn(int r) const {
  std::string text = row(r);
  for (char& c : text) c = plain(static_cast<unsigned char>(c));
  return text;
}

// Both ends are included: rows 2 to 4 give three strings. The caller must keep them inside the
// screen, as nothing checks the range.
std::vector<std::string> DialogTest::rows(const std::vector<std::string>& screen, int first, int last) {
  return {screen.begin() + first, screen.begin() + last + 1};
}

Value DialogTest::texts(const std::vector<std::string>& items) {
  std::vector<Value> values(items.begin(), items.end());
  return Value::array(std::move(values));
}

int DialogTest::refusals() const {
  int count = 0;
  for (const auto& [hertz, seconds] : console.tones())
    if (hertz == kRefusalHertz) ++count;
  return count;
}

// Numbers lose their fraction, so 2.9 reads as "2".
std::string DialogTest::outcome(const Value& result) {
  if (result.is_logical()) return result.logical() ? ".T." : ".F.";
  if (result.is_number()) return std::to_string(static_cast<int>(result.num()));
  return result.is_nil() ? "NIL" : "other";
}

void DialogTest::click(int row, int col) { console.click(row, col).after(kPastDoubleClick); }

void DialogTest::move_mouse(int row, int col) { console.mouse(xb::MouseAction::Move, xb::MouseButton::None, row, col); }

}  // namespace qkit::testing
