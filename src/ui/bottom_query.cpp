// One-letter questions on the bottom line: "Stergeti ? [D/N] : ". With the mouse on, a
// question that ends in its letter list shows the letters as buttons; otherwise the answer
// is typed into one highlighted cell.
#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/mouse_zones.hpp"
#include "ui/palettes.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

/// How long a choice made by a click or a letter stays shown before the question ends.
constexpr double kChoiceShown = 0.3;
/// A button is three columns wide; buttons start four columns apart.
constexpr int kButtonWidth = 3;
constexpr int kButtonStep = 4;
constexpr int kFirstPrintable = 32;
// Limit for the typed cell. The buttons accept codes up to kLastByte, since there a character
// counts only if it is in the letter list.
constexpr int kLastTyped = 127;
constexpr int kLastByte = 255;

// The letter pulldown of a right click on the answer cell.
constexpr std::string_view kLetterListType = "O";
constexpr std::string_view kLetterListPalette = "HELP";
constexpr int kLetterListRowsAbove = 3;

xb::Screen& scr() { return xb::screen(); }

// The letter is filled in for a refused question too; `accepted` alone tells Enter from Esc.
struct Outcome {
  bool accepted = false;
  char letter = ' ';
};

/// The letter list as questions end with it: "[D/N] :", "[D,N] :", "[D/N]", "[D,N]".
std::vector<std::string> suffixes(const std::string& letters) {
  // For "DN" this gives "[D/N] :", "[D/N]", "[D,N] :" and "[D,N]". Their order does not matter, as
  // no entry is the ending of another.
  std::vector<std::string> found;
  for (char separator : {'/', ','}) {
    std::string list = "[";
    for (std::size_t i = 0; i < letters.size(); ++i) {
      if (i) list += separator;
      list += letters[i];
    }
    list += "]";
    found.push_back(list + " :");
    found.push_back(list);
  }
  return found;
}

/// The question without its letter list, when it ends with one.
std::optional<std::string> without_letter_list(const std::string& question, const std::string& letters) {
  // Trailing blanks go first, so "Stergeti ? [D/N] : " matches "[D/N] :" and leaves "Stergeti ?".
  // The letters must appear in the same order and case as in the list.
  const std::string_view trimmed = xb::trim_right(question);
  for (const std::string& suffix : suffixes(letters))
    if (trimmed.ends_with(suffix)) return std::string(xb::trim(trimmed.substr(0, trimmed.size() - suffix.size())));
  return std::nullopt;
}

/// The letter of a typed key, upper-cased, when the key is a character.
std::optional<char> typed_letter(int code, int last) {
  if (code < kFirstPrintable || code > last) return std::nullopt;
  // Typed letters arrive as capitals, so a letter list has to hold capitals to be matched. The
  // cast to unsigned char keeps bytes above 127 from reaching toupper as negative numbers, which
  // it does not allow.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(code)));
}

void write_in(ColourRole role, int row, int col, std::string_view text) {
  // The role stays selected afterwards; the SelectedRole guard in Q_MESQRY covers the whole
  // question.
  select_role(role_number(role));
  scr().write(row, col, text, scr().current_colour());
}

/// The question with its letters as buttons.
class ButtonQuestion {
 public:
  ButtonQuestion(const std::string& question, const std::string& letters, char default_letter)
      : letters_(letters), count_(static_cast<int>(letters.size())) {
    // Centres the question and one blank; the buttons follow to the right. With max_col 79 and 10
    // characters, the question starts at column 34 and the buttons at 45 and 49.
    const int col = (scr().max_col() + 1 - static_cast<int>(question.size()) - 1) / 2;
    first_ = col + static_cast<int>(question.size()) + 1;
    const std::size_t at = letters.find(default_letter);
    // A default outside the list, such as the blank used when none was given, selects the first
    // button.
    chosen_ = at == std::string::npos ? 0 : static_cast<int>(at);
    scr().set_cursor_shape(xb::CursorShape::Hidden);
    write_in(ColourRole::Normal, scr().max_row(), col, question);
  }

  Outcome ask() {
    // A click or a typed letter does not return at once: it sets this flag so that the next pass
    // first draws the new choice. Enter needs no such pass, as its button is already marked.
    bool just_chosen = false;
    while (true) {
      draw();
      if (just_chosen) {
        // The key read during the pause is dropped, so it cannot change the choice.
        Q_INKEY(kChoiceShown, std::nullopt);
        return {true, letter()};
      }
      const int code = Q_INKEY(0, std::nullopt);
      // Only the column is checked here, which is why the click and move branches test the row
      // themselves.
      const int under = button_under_mouse();
      if (key::is_click(code) && scr().mouse_row() >= Q_ROW24MZONES() && under >= 0) {
        chosen_ = under;
        just_chosen = true;
      } else if (code == key::MouseMove) {
        // Moving over a button only marks it; between or beside the buttons the last choice stays,
        // without a beep.
        if (scr().mouse_row() == scr().max_row() && under >= 0) chosen_ = under;
      } else if (code == key::Enter) {
        return {true, letter()};
      } else if (code == key::Esc) {
        return {false, letter()};
      } else if (code == key::Left) {
        // The arrows wrap around: with two buttons, Left on the first goes to the second.
        chosen_ = chosen_ == 0 ? count_ - 1 : chosen_ - 1;
      } else if (code == key::Right) {
        chosen_ = chosen_ == count_ - 1 ? 0 : chosen_ + 1;
      } else if (code == key::Home) {
        chosen_ = 0;
      } else if (code == key::End) {
        chosen_ = count_ - 1;
      } else if (const std::optional<char> typed = typed_letter(code, kLastByte);
                 typed && letters_.find(*typed) != std::string::npos) {
        chosen_ = static_cast<int>(letters_.find(*typed));
        just_chosen = true;
      } else {
        Q_BEEPKEY(Value());
      }
    }
  }

 private:
  // Needs a non-empty list, which Q_MESQRY checks before it picks this class.
  char letter() const { return letters_[chosen_]; }
  int button_col(int i) const { return first_ + i * kButtonStep; }

  int button_under_mouse() const {
    // With first_ at 45 the buttons cover 45 to 47 and 49 to 51; column 48 between them belongs to
    // neither.
    for (int i = 0; i < count_; ++i)
      if (scr().mouse_col() >= button_col(i) && scr().mouse_col() < button_col(i) + kButtonWidth) return i;
    return -1;
  }

  void draw() const {
    for (int i = 0; i < count_; ++i) {
      const bool chosen = i == chosen_;
      // Both faces, "<D>" and " D ", are equally wide, so a redraw also wipes the old markers.
      const std::string face = std::string(1, chosen ? '<' : ' ') + letters_[i] + (chosen ? '>' : ' ');
      write_in(chosen ? ColourRole::Selected : ColourRole::Unselected, scr().max_row(), button_col(i), face);
    }
    scr().set_pos(scr().max_row(), button_col(chosen_));
  }

  std::string letters_;
  int count_;
  int first_ = 0;
  int chosen_ = 0;
};

/// The question with one cell for the typed answer.
class TypedQuestion {
 public:
  TypedQuestion(const std::string& question, const std::string& letters, char default_letter)
      : letters_(letters), answer_(default_letter), valid_(letters.find(default_letter) != std::string::npos) {
    const std::string text = std::string(xb::trim(question)) + " ";
    // The answer cell counts in the centring. "Stergeti ? [D/N] :" plus a blank is 19 characters,
    // so with max_col 79 it starts at column 30 and the cell is at 49.
    const int col = (scr().max_col() + 1 - static_cast<int>(text.size()) - 1) / 2;
    cell_ = col + static_cast<int>(text.size());
    scr().set_cursor_shape(xb::CursorShape::Normal);
    write_in(ColourRole::Normal, scr().max_row(), col, text);
    // Without a valid default the cell stays empty, and Enter is refused until a listed letter is
    // typed.
    if (valid_) {
      show_answer();
    } else {
      Q_BEEPKEY(Value());
    }
  }

  Outcome ask() {
    bool after_click = false;
    while (true) {
      scr().clear_typeahead();
      // A click on the cell is turned into an Enter for the next read. It must be queued after
      // clear_typeahead(), which would otherwise discard it.
      if (after_click) scr().put_keys({key::Enter});
      scr().set_pos(scr().max_row(), cell_);
      const int code = Q_INKEY(0, std::nullopt);
      // Reads and resets the flag in one step, so Enter is queued once per click; the copy
      // silences the beep for an unknown code read right after the click.
      const bool just_clicked = std::exchange(after_click, false);
      // Tested before the general click branch, so that a right press opens the letter list and
      // does not accept the answer.
      if (code == key::RightDown && on_cell() && valid_) {
        if (const std::optional<char> picked = pick_letter()) type(*picked);
      } else if (key::is_click(code) && on_cell() && valid_) {
        after_click = true;
      } else if (code == key::Esc) {
        return {false, answer_};
      } else if (code == key::Enter) {
        if (valid_) return {true, answer_};
        Q_BEEPKEY(Value());
      } else if (const std::optional<char> typed = typed_letter(code, kLastTyped)) {
        // Typing only replaces the letter; the question still waits for Enter or a click on the
        // cell.
        type(*typed);
      } else if (code != key::MouseMove && !just_clicked) {
        Q_BEEPKEY(Value());
      }
    }
  }

 private:
  bool on_cell() const { return scr().mouse_row() == scr().max_row() && scr().mouse_col() == cell_; }

  void show_answer() const {
    write_in(ColourRole::Selected, scr().max_row(), cell_, std::string(1, answer_));
    select_role(role_number(ColourRole::Normal));
  }

  void type(char letter) {
    answer_ = letter;
    // The letter is shown before it is checked, so a wrong one stays visible while it blocks Enter
    // and the mouse.
    show_answer();
    valid_ = letters_.find(letter) != std::string::npos;
    if (!valid_) Q_BEEPKEY(Value());
  }

  /// The letters as a pulldown over the mouse; the one chosen, if any.
  std::optional<char> pick_letter() const {
    // The question row is kept because the pulldown also uses the bottom line: the activation hook
    // puts it back while the list is open, and it is put back again after the list closes.
    const std::string line = bottom_row_cells();
    std::vector<Value> items;
    for (char letter : letters_)
      items.push_back(Value::array({Value(" " + std::string(1, letter) + "   "), Value(), Value(),
                                    Value(static_cast<int>(static_cast<unsigned char>(letter)))}));
    const ChoiceState state(1);
    // With the mouse on row 24 and two letters, the list starts at row 19.
    const int top = scr().mouse_row() - static_cast<int>(letters_.size()) - kLetterListRowsAbove;
    const Value made = xb::call_function(
        "Q_NEWPULLDOWN", {Value(kLetterListType), Value(top), Value(scr().mouse_col() - 1), Value(), Value(), Value(),
                          Value(kLetterListPalette), Value::array(items), state.value()});
    std::optional<Window> list = window_of(made);
    if (!list) return std::nullopt;
    for (int code : {key::Enter, key::LeftDoubleClick, key::LeftDown})
      Q_SETEXITKEY(list, new_key(code, "", returns(true)));
    list->bottom_line().raw() = Value("");
    list->activate_hook().raw() = xb::make_block([line](xb::Args) {
      put_bottom_row(line);
      return Value();
    });
    const Value chosen = Q_POPUPWINDOW(*list, std::nullopt);
    put_bottom_row(line);
    const Value& number = state.current().raw();
    // Only a logical true, as the three exit keys above return, counts as a choice; after anything
    // else the typed answer stays unchanged.
    if (!chosen.is_logical() || !chosen.logical() || !number.is_number()) return std::nullopt;
    // The list counts from 1: choice 2 of "DN" is letters_[1], the N.
    const int at = static_cast<int>(number.num());
    if (at < 1 || at > static_cast<int>(letters_.size())) return std::nullopt;
    return letters_[at - 1];
  }

  std::string letters_;
  char answer_;
  int cell_ = 0;
  bool valid_ = false;
};

}  // namespace

bool Q_MESQRY(xb::TextOrEmpty question, xb::TextOrEmpty letters, xb::Out<Value> answer) {
  const SavedCursor cursor;
  const SelectedRole role(role_number(ColourRole::Normal));
  const ScreenDevice device;
  // No guard saves the bottom row here, so the question remains on it after the return.
  scr().fill({scr().max_row(), 0, scr().max_row(), scr().max_col()}, scr().current_colour());
  // The caller's variable also supplies the default: "da" gives 'D', while an empty or non-text
  // value gives a blank.
  const Value given = answer.current();
  const char default_letter = given.is_text() && !given.text().empty()
                                  ? static_cast<char>(std::toupper(static_cast<unsigned char>(given.text()[0])))
                                  : ' ';
  const std::optional<std::string> short_question = without_letter_list(*question, *letters);
  Outcome outcome;
  // Buttons need a question ending in its letter list, a mouse and at least one letter; otherwise
  // the full question is shown with the typed cell.
  if (short_question && Q_MPRESENT(Value()) && !letters->empty()) {
    outcome = ButtonQuestion(*short_question, *letters, default_letter).ask();
  } else {
    outcome = TypedQuestion(*question, *letters, default_letter).ask();
  }
  // Written after Esc as well, so callers must check the returned flag before using the letter.
  answer = Value(std::string(1, outcome.letter));
  return outcome.accepted;
}

void register_bottom_query(xb::FunctionTable& table) { table.add<Q_MESQRY>("Q_MESQRY"); }

XB_MODULE(register_bottom_query);

}  // namespace qkit
