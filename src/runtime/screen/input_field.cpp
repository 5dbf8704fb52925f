/*
 * Edits one value on the screen through a picture template. Taking the focus reads the variable by
 * its code block and spreads it over buffer_, which runs index for index with mask_: the mask
 * tells places that take typing from literals that stand. Typing and deleting change only the
 * buffer; assign turns it back into a typed value and stores it. Losing the focus drops the
 * buffer, so assign has to come before kill_focus. Scripts reach the same state and steps by name
 * through has, get, set and call.
 */
#include "runtime/screen/input_field.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

constexpr char kTextPlace = 'X';
constexpr char kDigitPlace = '9';
constexpr char kLogicalPlace = 'L';
constexpr char kPoint = '.';
constexpr char kComma = ',';
constexpr char kMinus = '-';
constexpr int kFirstCharacter = 32;
constexpr int kLastPlainCharacter = 127;
constexpr int kLastCharacter = 255;

bool is_blank(char c) { return c == ' '; }

/// The template of a number without one: its integer places, the point and its decimals.
std::string number_mask(const Number& n) {
  const int decimals = std::max<int>(0, n.decimals);
  // The width counts the point and the decimals: width 8 with 2 decimals leaves 5 integer places,
  // "99999.99". At least one integer place remains however narrow the number is.
  const int integer = std::max(1, n.width - (decimals > 0 ? decimals + 1 : 0));
  std::string mask(static_cast<std::size_t>(integer), kDigitPlace);
  if (decimals > 0) mask += kPoint + std::string(static_cast<std::size_t>(decimals), kDigitPlace);
  return mask;
}

/// The template of a date: the date format with a 9 for each letter.
std::string date_mask(std::string_view format) {
  std::string mask(format);
  for (char& c : mask) {
    // Setting bit 0x20 lowers an ASCII letter, so either case matches: "DD/MM/YYYY" becomes
    // "99/99/9999" and the separators stay as literals.
    const char lower = static_cast<char>(c | 0x20);
    if (lower == 'd' || lower == 'm' || lower == 'y') c = kDigitPlace;
  }
  return mask;
}

/// What a number place takes: the fill places * and $ take what 9 takes.
char number_place(char place) { return place == '*' || place == '$' ? kDigitPlace : place; }

/// The date format that the picture shows dates in.
std::string date_format_of(const Picture& picture) {
  const std::string& format = rt().settings.date_format;
  return picture.functions.british ? british_format(format) : format;
}

}  // namespace

// picture_ is parsed from the member picture_text_, since the parameter has been moved from by
// then. That needs picture_text_ to be declared before picture_ in the class.
InputField::InputField(int row, int col, Value block, std::string name, std::string picture, std::string colours)
    : row_(row),
      col_(col),
      block_(std::move(block)),
      name_(std::move(name)),
      picture_text_(std::move(picture)),
      picture_(Picture::parse(picture_text_)),
      colours_(std::move(colours)) {}

// --- The variable.

Value InputField::var_get() const {
  // One block serves both ways: evaluated without an argument it gives the variable, with one
  // argument it stores it. Without a block the field reads as an empty value and var_put does
  // nothing.
  if (!block_.deref().is_block()) return {};
  return eval_block(block_);
}

void InputField::var_put(const Value& value) {
  if (block_.deref().is_block()) eval_block(block_, {value});
}

Value InputField::untransform() const {
  // The buffer exists only with focus, so there is nothing to convert without it.
  if (!focus_) return {};
  switch (edit_type_) {
    case Type::Number: {
      std::string digits;
      bool negative = false;
      for (char c : buffer_) {
        // The British form swaps point and comma, so they are swapped back before reading:
        // "1.234,50" is seen as "1,234.50". Commas, blanks and other literals are then left out,
        // which gives "1234.50".
        if (picture_.functions.british) c = c == kPoint ? kComma : c == kComma ? kPoint : c;
        if (c == kMinus) negative = true;
        if (is_ascii_digit(c) || c == kPoint) digits += c;
      }
      const Number read = parse_number(digits);
      // The variable keeps the width and decimals it had when the field took the focus; what was
      // typed sets them only if the original was no number.
      const Number& layout = original_.is_number() ? original_.number_layout() : read;
      const double value = negative ? -read.value : read.value;
      // A minus before a zero would give a negative zero; the comparison turns it into a plain 0.
      return Value::number(value == 0 ? 0 : value, layout.width, layout.decimals);
    }
    case Type::Date: return Value(text_to_date(buffer_, date_format_of(picture_), rt().settings.epoch));
    case Type::Logical: {
      for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (!is_place(i)) continue;
        // Clearing bit 0x20 raises an ASCII letter, so "t" and "y" count too. The first place
        // alone decides, and a blank there reads as false.
        const char c = static_cast<char>(buffer_[i] & ~0x20);
        return Value(c == 'T' || c == 'Y');
      }
      return Value(false);
    }
    case Type::Text: {
      std::string text;
      if (picture_.functions.insert_literals) {
        // The literals came from the template and were not part of the value, so only the places
        // go back: "12-34" with "-" as a literal gives "1234". Without this function the literals
        // are stored with the text.
        for (std::size_t i = 0; i < buffer_.size(); ++i)
          if (is_place(i)) text += buffer_[i];
      } else {
        text = buffer_;
      }
      // A template shorter than the text shows only its beginning; the rest is kept.
      const std::string& before = original_.text_or_empty();
      if (before.size() > text.size()) text += before.substr(text.size());
      // A memo has to go back as a memo, or the variable would change its type by being edited.
      return memo_ ? Value::memo(std::move(text)) : Value(std::move(text));
    }
    default: return original_;
  }
}

void InputField::assign() {
  // A value of a type that cannot be edited has no buffer, so it is never written back.
  if (focus_ && edit_type_ != Type::Nil) var_put(untransform());
}

// --- Focus.

std::string InputField::edit_mask(const Value& value) const {
  // A template in the picture wins over the type of the value; the masks below are made only when
  // it has none.
  if (!picture_.mask.empty()) return picture_.mask;
  switch (value.type()) {
    case Type::Number: return number_mask(value.number_layout());
    case Type::Date: return date_mask(date_format_of(picture_));
    case Type::Logical: return std::string(1, kLogicalPlace);
    case Type::Text:
      if (picture_.functions.date) return date_mask(date_format_of(picture_));
      // One place for each character, so an empty text has no place at all: the field is typed out
      // from the start and refuses every character.
      return std::string(value.text().size(), kTextPlace);
    default: return {};
  }
}

std::string InputField::edit_text(const Value& value) const {
  // Carries over only the functions that shape the edited text; the scroll width, for one, is left
  // to display(). It reads mask_, which prepare must have set before.
  Picture edit;
  edit.mask = mask_;
  edit.functions.upper = picture_.functions.upper;
  edit.functions.british = picture_.functions.british;
  edit.functions.insert_literals = picture_.functions.insert_literals;
  switch (value.type()) {
    case Type::Number: {
      std::string text = transform_number(value.number_layout(), edit);
      // A zero under Z is edited as blank places, the literals standing.
      if (picture_.functions.blank_zero && value.num() == 0)
        for (std::size_t i = 0; i < text.size(); ++i)
          if (is_place(i)) text[i] = ' ';
      return text;
    }
    case Type::Date: return transform_text(date_to_text(value.date(), date_format_of(picture_)), edit);
    case Type::Logical: return transform_logical(value.logical(), edit);
    case Type::Text: return transform_text(value.text(), edit);
    default: return {};
  }
}

void InputField::prepare(const Value& value) {
  // Types that cannot be edited become Nil with an empty mask and buffer, so no key finds a place.
  // The type has to be set before edit_text runs, because is_place() depends on it.
  edit_type_ = value.type() == Type::Text || value.type() == Type::Number || value.type() == Type::Date ||
                       value.type() == Type::Logical
                   ? value.type()
                   : Type::Nil;
  memo_ = value.is_memo();
  mask_ = edit_type_ == Type::Nil ? std::string() : edit_mask(value);
  buffer_ = edit_type_ == Type::Nil ? std::string() : edit_text(value);
  // Pads or cuts the text to the mask's length. The loops over places use one index for both
  // strings and rely on this.
  buffer_.resize(mask_.size(), ' ');
}

void InputField::set_focus() {
  // A second call must not read the variable again: original_ would become a half-edited value,
  // and undo would have nothing to go back to.
  if (focus_) return;
  original_ = var_get();
  focus_ = true;
  prepare(original_);
  changed_ = false;
  rejected_ = false;
  // The first character accepted empties a number, or a field whose picture asks for it. The caret
  // and deleting methods set clear_ to false first, so moving about in the field keeps its text.
  clear_ = picture_.functions.clear_on_first_key || is_number();
  scroll_ = 0;
  go_to(first_place());
  display();
}

void InputField::kill_focus() {
  if (!focus_) return;
  // Switched off before display(), which then shows the variable through the picture instead of
  // the buffer. Typing that was not assigned is lost here.
  focus_ = false;
  clear_ = false;
  type_out_ = false;
  buffer_.clear();
  mask_.clear();
  pos_ = 0;
  scroll_ = 0;
  display();
}

void InputField::reset() {
  if (!focus_) return;
  // Goes back to what the variable holds now, which may be a value assigned during the edit.
  // original_ stays, so undo can still go further back.
  prepare(var_get());
  rejected_ = false;
  go_to(first_place());
  display();
}

void InputField::update_buffer() {
  if (!focus_) return;
  const std::size_t at = pos_;
  prepare(var_get());
  // The new value may have a shorter mask or a literal under the old caret; only then does the
  // caret go to the first place.
  if (at < buffer_.size() && is_place(at))
    go_to(at);
  else
    go_to(first_place());
  display();
}

void InputField::undo() {
  if (!focus_) return;
  // The variable is restored too, not just the buffer, because assign may have stored other values
  // since the focus was taken.
  var_put(original_);
  prepare(original_);
  changed_ = false;
  go_to(first_place());
  display();
}

// --- Places and the caret.

bool InputField::is_place(std::size_t i) const {
  // A typed-out caret stands just past the mask, so callers may ask about pos_ without testing it
  // first.
  if (i >= mask_.size()) return false;
  const Type kind = edit_type_ == Type::Number ? Type::Number : Type::Text;
  return Picture::is_place(mask_[i], kind);
}

std::optional<std::size_t> InputField::next_place(std::size_t from) const {
  for (std::size_t i = from; i < mask_.size(); ++i)
    if (is_place(i)) return i;
  return std::nullopt;
}

std::optional<std::size_t> InputField::previous_place(std::size_t from) const {
  // Looks strictly before `from`: starting at 3 it tests 2, 1 and 0. The test comes before the
  // decrement, so the unsigned index does not wrap within the loop.
  for (std::size_t i = std::min(from, mask_.size()); i-- > 0;)
    if (is_place(i)) return i;
  return std::nullopt;
}

std::optional<std::size_t> InputField::first_place() const { return next_place(0); }
std::optional<std::size_t> InputField::last_place() const { return previous_place(mask_.size()); }

std::size_t InputField::run_end(std::size_t i) const {
  while (i + 1 < mask_.size() && is_place(i + 1)) ++i;
  // The last place reached from i without crossing a literal. In "99/99" the run of 0 ends at 1,
  // so inserting and deleting shift characters inside the day and leave the month alone.
  return i;
}

void InputField::go_to(std::optional<std::size_t> i) {
  // Having no place to go to means the field is typed out, and the caret then stands after the
  // buffer. Setting both here keeps them in step.
  type_out_ = !i;
  pos_ = i ? *i : buffer_.size();
}

void InputField::left() {
  clear_ = false;
  if (!focus_) return;
  // On the first place the caret stays. From a typed-out field it comes back to the last place,
  // which also ends the typed-out state.
  if (auto to = previous_place(pos_)) go_to(to);
  display();
}

void InputField::right() {
  clear_ = false;
  if (!focus_) return;
  // Stays on the last place when no other follows; unlike typing there, this does not make the
  // field typed out.
  if (auto to = next_place(pos_ + 1)) go_to(to);
  display();
}

void InputField::home() {
  clear_ = false;
  if (!focus_) return;
  go_to(first_place());
  display();
}

void InputField::end() {
  clear_ = false;
  if (!focus_ || !first_place()) return;
  // After the last character that is not blank, or on the last place when that is full.
  std::optional<std::size_t> last_filled;
  for (std::size_t i = 0; i < buffer_.size(); ++i)
    if (is_place(i) && !is_blank(buffer_[i])) last_filled = i;
  // With "AB" in five places the caret goes to index 2; with all five filled no place follows, and
  // the last one is taken. A blank field goes to its first place.
  std::optional<std::size_t> to = last_filled ? next_place(*last_filled + 1) : first_place();
  go_to(to ? to : last_place());
  display();
}

void InputField::word_left() {
  clear_ = false;
  if (!focus_) return;
  // Blanks to the left are passed first, then the word up to its first character. In "AB CD" the
  // caret goes from index 4 to 3, and from 3 to 0.
  std::optional<std::size_t> at = previous_place(pos_);
  while (at && is_blank(buffer_[*at])) at = previous_place(*at);
  while (at) {
    const auto before = previous_place(*at);
    if (!before || is_blank(buffer_[*before])) break;
    at = before;
  }
  go_to(at ? at : first_place());
  display();
}

void InputField::word_right() {
  clear_ = false;
  if (!focus_) return;
  // Passes the rest of this word, then the blanks after it. In "AB CD" index 0 leads to 3; when no
  // further word follows, the caret does not move.
  std::optional<std::size_t> at = next_place(pos_);
  while (at && !is_blank(buffer_[*at])) at = next_place(*at + 1);
  while (at && is_blank(buffer_[*at])) at = next_place(*at + 1);
  if (at) go_to(at);
  display();
}

void InputField::to_dec_pos() {
  clear_ = false;
  if (!focus_ || !is_number()) return;
  const std::size_t point = mask_.find(kPoint);
  if (point == std::string::npos) return;
  // The digits before the point move right, against it; those after it stay.
  const std::size_t start = first_place().value_or(0);
  // Collects the characters before the point, a minus included, and lays them down again from the
  // right. Under "99999.99" a typed "12" becomes "   12.00", and the caret goes to index 6, the
  // first decimal.
  std::string integer;
  for (std::size_t i = start; i < point; ++i)
    if (is_place(i) && !is_blank(buffer_[i])) integer += buffer_[i];
  std::size_t i = point;
  while (i-- > start) {
    if (!is_place(i)) continue;
    buffer_[i] = integer.empty() ? ' ' : integer.back();
    if (!integer.empty()) integer.pop_back();
  }
  // Decimals left blank by a cleared field read as zeros.
  for (std::size_t d = point + 1; d < buffer_.size(); ++d)
    if (is_place(d) && is_blank(buffer_[d])) buffer_[d] = '0';
  changed_ = true;
  go_to(next_place(point + 1));
  display();
}

// --- Typing and deleting.

void InputField::clear_if_first() {
  if (!clear_) return;
  clear_ = false;
  // Literals stay, only places are blanked.
  for (std::size_t i = 0; i < buffer_.size(); ++i)
    if (is_place(i)) buffer_[i] = ' ';
  go_to(first_place());
}

void InputField::type_char(char c, bool inserting) {
  rejected_ = false;
  if (!focus_) return;
  // A typed-out field refuses characters until the caret is moved back. The second test also keeps
  // mask_[pos_] below within the mask.
  if (type_out_ || pos_ >= buffer_.size()) {
    rejected_ = true;
    return;
  }
  const char place = is_number() ? number_place(mask_[pos_]) : mask_[pos_];
  const Type kind = is_number() ? Type::Number : edit_type_ == Type::Logical ? Type::Logical : Type::Text;
  // The picture decides whether the character fits this place and gives the one to show, which can
  // differ from the one typed.
  const std::optional<char> shown = picture_.accept(place, c, kind);
  if (!shown) {
    rejected_ = true;
    return;
  }
  // Only after the character was accepted: a refused key must not wipe the field.
  clear_if_first();
  if (inserting) {
    // Shifts from the right end so that no character is overwritten before it is copied. The last
    // one of the run falls out: X inserted at index 1 of "ABC" gives "AXB".
    const std::size_t last = run_end(pos_);
    for (std::size_t i = last; i > pos_; --i) buffer_[i] = buffer_[i - 1];
  }
  buffer_[pos_] = *shown;
  changed_ = true;
  // After the last place there is none to go to, and go_to marks the field as typed out.
  go_to(next_place(pos_ + 1));
  display();
}

void InputField::insert(char c) { type_char(c, true); }
void InputField::over_strike(char c) { type_char(c, false); }

void InputField::remove_at(std::size_t i) {
  // Closes the gap within the run and blanks its end: removing index 0 of "12/34" gives "2 /34".
  const std::size_t last = run_end(i);
  for (std::size_t k = i; k < last; ++k) buffer_[k] = buffer_[k + 1];
  buffer_[last] = ' ';
  changed_ = true;
}

void InputField::delete_char() {
  clear_ = false;
  if (!focus_ || !is_place(pos_)) return;
  remove_at(pos_);
  display();
}

void InputField::backspace() {
  clear_ = false;
  if (!focus_) return;
  const auto before = previous_place(pos_);
  if (!before) return;
  // previous_place steps over literals, so in "12/34" a backspace at index 3 removes the "2" and
  // leaves the slash.
  go_to(before);
  remove_at(*before);
  display();
}

void InputField::del_end() {
  clear_ = false;
  if (!focus_) return;
  // Goes through all places up to the end of the field, beyond the present run; literals stay and
  // the caret does not move.
  for (std::size_t i = pos_; i < buffer_.size(); ++i)
    if (is_place(i) && !is_blank(buffer_[i])) buffer_[i] = ' ', changed_ = true;
  display();
}

void InputField::del_left() { backspace(); }
void InputField::del_right() { delete_char(); }

void InputField::del_word_right() {
  clear_ = false;
  if (!focus_ || !is_place(pos_)) return;
  // The word under the caret, then the blanks after it, within the run of places.
  const std::size_t last = run_end(pos_);
  // Counts first, then removes that many at the caret, because each removal pulls the rest of the
  // run to the left. In "AB CD" at index 0 the count is 3 and "CD" moves to the front.
  std::size_t count = 0, i = pos_;
  while (i <= last && !is_blank(buffer_[i])) ++i, ++count;
  while (i <= last && is_blank(buffer_[i]) && i < last) ++i, ++count;
  // At least one removal, for a caret on a blank that ends the run, where the count is 0.
  for (std::size_t k = 0; k < std::max<std::size_t>(count, 1); ++k) remove_at(pos_);
  display();
}

void InputField::del_word_left() {
  clear_ = false;
  if (!focus_) return;
  // word_left moves the caret to the start of the word, and the distance it went is the number of
  // characters to remove. In "AB CD" at index 3 it goes to 0, and three removals leave "CD".
  const std::size_t end = pos_;
  word_left();
  const std::size_t count = end > pos_ ? end - pos_ : 0;
  for (std::size_t k = 0; k < count && is_place(pos_); ++k) remove_at(pos_);
  display();
}

// --- Display.

bool InputField::takes_character(int code) const {
  // Codes below a blank are control keys. Those from 128 to 255 are taken only when the picture
  // allows extended characters, and anything above is a key code without a character.
  if (code < kFirstCharacter) return false;
  return code <= kLastPlainCharacter || (picture_.functions.extended && code <= kLastCharacter);
}

char InputField::type() const {
  if (focus_) return memo_ ? 'M' : Value(original_).type_letter();
  return var_get().type_letter();
}

std::string InputField::shown() const {
  if (focus_) return buffer_;
  return transform(var_get(), picture_);
}

int InputField::width() const {
  // Without focus this evaluates the variable's block through shown(), so it costs a call into
  // script code.
  const int whole = static_cast<int>(shown().size());
  const int scroll = picture_.functions.scroll_width;
  return scroll > 0 ? std::min(scroll, whole) : whole;
}

Attribute InputField::colour(bool selected) const {
  // "unselected,selected"; an entry left out takes the screen's colour of that use.
  const std::size_t comma = colours_.find(',');
  const std::string_view list(colours_);
  // With no comma the whole list is the unselected entry, and the selected one is empty and falls
  // back to the screen's Enhanced colour.
  const std::string_view entry =
      selected ? (comma == std::string::npos ? std::string_view() : list.substr(comma + 1)) : list.substr(0, comma);
  if (auto parsed = parse_colour(trim(entry))) return *parsed;
  return screen().colour(selected ? ColourIndex::Enhanced : ColourIndex::Unselected);
}

void InputField::display() {
  std::string text = shown();
  const int scroll = picture_.functions.scroll_width;
  if (scroll > 0 && static_cast<std::size_t>(scroll) < text.size()) {
    const auto window = static_cast<std::size_t>(scroll);
    // A typed-out caret is one past the text; it is held at the last character here so that the
    // window does not run beyond the end.
    const std::size_t caret = focus_ ? std::min(pos_, text.size() - 1) : 0;
    if (caret < scroll_) scroll_ = caret;
    // Moves the window just far enough to have the caret in its last column: with a window of 10,
    // caret 15 gives a start of 6 and shows 6 to 15.
    if (caret >= scroll_ + window) scroll_ = caret - window + 1;
    text = text.substr(focus_ ? scroll_ : 0, window);
  }
  screen().write(row_, col_, text, colour(focus_));
  // The column counts from the window's start, not the text's. The inner minimum keeps the
  // unsigned difference from going below 0.
  if (focus_) screen().set_pos(row_, col_ + static_cast<int>(pos_ - std::min(pos_, scroll_)));
}

// --- Members and methods for scripts.

namespace {

enum class Member {
  Block,
  Buffer,
  Cargo,
  Changed,
  Clear,
  Col,
  ColorSpec,
  DecPos,
  ExitState,
  HasFocus,
  Minus,
  Name,
  Original,
  Picture,
  Pos,
  PostBlock,
  PreBlock,
  Reader,
  Rejected,
  Row,
  Subscript,
  Type,
  TypeOut,
  Unknown
};

// Names are compared exactly, so they have to arrive in upper case. A name that is missing here is
// looked for among the methods and then in ObjectData.
constexpr std::array<std::pair<std::string_view, Member>, 23> kMembers = {{
    {"BLOCK", Member::Block},         {"BUFFER", Member::Buffer},     {"CARGO", Member::Cargo},
    {"CHANGED", Member::Changed},     {"CLEAR", Member::Clear},       {"COL", Member::Col},
    {"COLORSPEC", Member::ColorSpec}, {"DECPOS", Member::DecPos},     {"EXITSTATE", Member::ExitState},
    {"HASFOCUS", Member::HasFocus},   {"MINUS", Member::Minus},       {"NAME", Member::Name},
    {"ORIGINAL", Member::Original},   {"PICTURE", Member::Picture},   {"POS", Member::Pos},
    {"POSTBLOCK", Member::PostBlock}, {"PREBLOCK", Member::PreBlock}, {"READER", Member::Reader},
    {"REJECTED", Member::Rejected},   {"ROW", Member::Row},           {"SUBSCRIPT", Member::Subscript},
    {"TYPE", Member::Type},           {"TYPEOUT", Member::TypeOut},
}};

Member member_of(std::string_view name) {
  for (const auto& [text, member] : kMembers)
    if (text == name) return member;
  return Member::Unknown;
}

// A method without arguments has to stand both here and in kSteps in call(): this list lets has()
// and get() find it, the other one runs it.
constexpr std::array<std::string_view, 27> kMethods = {
    "ASSIGN",      "COLORDISP",    "DISPLAY",     "KILLFOCUS",    "RESET",     "SETFOCUS",  "UNDO",
    "UNTRANSFORM", "UPDATEBUFFER", "VARGET",      "VARPUT",       "END",       "HOME",      "LEFT",
    "RIGHT",       "TODECPOS",     "WORDLEFT",    "WORDRIGHT",    "BACKSPACE", "DELETE",    "DELEND",
    "DELLEFT",     "DELRIGHT",     "DELWORDLEFT", "DELWORDRIGHT", "INSERT",    "OVERSTRIKE"};

bool is_method(std::string_view name) { return std::find(kMethods.begin(), kMethods.end(), name) != kMethods.end(); }

// Something that is no number leaves the old row or column in place; a fraction is cut off.
int number_or(const Value& v, int fallback) { return v.is_number() ? static_cast<int>(v.num()) : fallback; }

/// The character a method of typing is given: the first byte of a text.
std::optional<char> typed_of(Args args) {
  if (args.empty() || !args[0].deref().is_text() || args[0].deref().text().empty()) return std::nullopt;
  return args[0].deref().text()[0];
}

}  // namespace

bool InputField::has(std::string_view name) const { return member_of(name) != Member::Unknown || is_method(name); }

Value InputField::get(std::string_view name) {
  switch (member_of(name)) {
    case Member::Block: return block_;
    case Member::Buffer: return focus_ ? Value(buffer_) : Value();
    case Member::Cargo: return cargo_;
    case Member::Changed: return changed_;
    case Member::Clear: return clear_;
    case Member::Col: return col_;
    case Member::ColorSpec: return colours_;
    // Scripts count positions from 1: the point of "99999.99" is at index 5 and is given as 6.
    case Member::DecPos: {
      const std::size_t point = is_number() ? mask_.find(kPoint) : std::string::npos;
      return point == std::string::npos ? Value() : Value(static_cast<int>(point) + 1);
    }
    case Member::ExitState: return exit_state_;
    case Member::HasFocus: return focus_;
    case Member::Minus: return is_number() && buffer_.find(kMinus) != std::string::npos;
    case Member::Name: return name_;
    case Member::Original: return original_;
    case Member::Picture: return picture_text_.empty() ? Value() : Value(picture_text_);
    case Member::Pos: return focus_ ? Value(pos()) : Value();
    case Member::PostBlock: return post_block_;
    case Member::PreBlock: return pre_block_;
    case Member::Reader: return reader_;
    case Member::Rejected: return rejected_;
    case Member::Row: return row_;
    case Member::Subscript: return subscript_;
    case Member::Type: return std::string(1, type());
    case Member::TypeOut: return type_out_;
    case Member::Unknown: break;
  }
  // A method named without parentheses is sent all the same.
  if (is_method(name)) return call(name, {});
  return ObjectData::get(name);
}

void InputField::set(std::string_view name, Value value) {
  const Value& v = value.deref();
  switch (member_of(name)) {
    case Member::Block: block_ = v; return;
    case Member::Buffer:
      if (focus_ && v.is_text()) {
        std::string text = v.text();
        // Cut or padded to the mask, so that buffer_ and mask_ stay equally long.
        text.resize(mask_.size(), ' ');
        if (text != buffer_) buffer_ = std::move(text), changed_ = true;
        display();
      }
      return;
    case Member::Cargo: cargo_ = v; return;
    case Member::Changed: changed_ = v.is_logical() && v.logical(); return;
    case Member::Clear: clear_ = v.is_logical() && v.logical(); return;
    case Member::Col: col_ = number_or(v, col_); return;
    case Member::ColorSpec:
      if (v.is_text()) colours_ = v.text();
      return;
    case Member::ExitState: exit_state_ = v; return;
    case Member::Name:
      if (v.is_text()) name_ = v.text();
      return;
    case Member::Picture:
      picture_text_ = v.text_or_empty();
      picture_ = Picture::parse(picture_text_);
      if (focus_) {
        // The new template needs a new mask and buffer, built from the variable; typing not yet
        // assigned is lost.
        prepare(var_get());
        go_to(first_place());
      }
      return;
    case Member::Pos:
      if (focus_ && v.is_number()) {
        // From a position counted from 1 to an index; 0 and negative numbers count as 1. A literal
        // leads to the next place: position 3 in "99/99" is the slash, so the caret goes to index
        // 3. Behind the last place it goes back to that one.
        const auto wanted = static_cast<std::size_t>(std::max(1, static_cast<int>(v.num())) - 1);
        auto place = next_place(wanted);
        go_to(place ? place : last_place());
        display();
      }
      return;
    case Member::PostBlock: post_block_ = v; return;
    case Member::PreBlock: pre_block_ = v; return;
    case Member::Reader: reader_ = v; return;
    case Member::Row: row_ = number_or(v, row_); return;
    case Member::Subscript: subscript_ = v; return;
    // Members that only report state, such as HASFOCUS or ORIGINAL, end up in ObjectData like
    // unknown names; the field's own state is not touched.
    default: break;
  }
  ObjectData::set(name, std::move(value));
}

Value InputField::call(std::string_view method, Args args) {
  // The steps give the field back, so that calls can be chained.
  const std::shared_ptr<InputField> owner = weak_from_this().lock();
  // `self` is empty when no shared pointer owns the field. Otherwise `owner` also keeps the field
  // alive while a step runs script code.
  Value self = owner ? Value(ObjectPtr(owner)) : Value();
  if (member_of(method) != Member::Unknown) {
    // o:member(value) assigns; o:member() reads.
    if (!args.empty()) set(method, args[0]);
    return get(method);
  }
  const auto simple = [&](void (InputField::*step)()) {
    (this->*step)();
    return self;
  };
  if (method == "VARGET") return var_get();
  if (method == "VARPUT") {
    // Gives back the stored value rather than the field, so a VARPUT cannot be chained like the
    // steps.
    var_put(args.empty() ? Value() : args[0].deref());
    return args.empty() ? Value() : args[0].deref();
  }
  if (method == "UNTRANSFORM") return untransform();
  if (method == "INSERT" || method == "OVERSTRIKE") {
    // Without a text argument nothing is typed, and the field is given back all the same.
    if (auto c = typed_of(args)) method == "INSERT" ? insert(*c) : over_strike(*c);
    return self;
  }
  if (method == "COLORDISP") {
    if (!args.empty() && args[0].deref().is_text()) colours_ = args[0].deref().text();
    return simple(&InputField::display);
  }
  static constexpr std::pair<std::string_view, void (InputField::*)()> kSteps[] = {
      {"ASSIGN", &InputField::assign},
      {"DISPLAY", &InputField::display},
      {"KILLFOCUS", &InputField::kill_focus},
      {"RESET", &InputField::reset},
      {"SETFOCUS", &InputField::set_focus},
      {"UNDO", &InputField::undo},
      {"UPDATEBUFFER", &InputField::update_buffer},
      {"END", &InputField::end},
      {"HOME", &InputField::home},
      {"LEFT", &InputField::left},
      {"RIGHT", &InputField::right},
      {"TODECPOS", &InputField::to_dec_pos},
      {"WORDLEFT", &InputField::word_left},
      {"WORDRIGHT", &InputField::word_right},
      {"BACKSPACE", &InputField::backspace},
      {"DELETE", &InputField::delete_char},
      {"DELEND", &InputField::del_end},
      {"DELLEFT", &InputField::del_left},
      {"DELRIGHT", &InputField::del_right},
      {"DELWORDLEFT", &InputField::del_word_left},
      {"DELWORDRIGHT", &InputField::del_word_right},
  };
  for (const auto& [name, step] : kSteps)
    if (name == method) return simple(step);
  // Names not handled above are left to the base class.
  return ObjectData::call(method, args);
}

InputFieldPtr input_field_of(const Value& value) {
  const Value& v = value.deref();
  // Null both for a value that is no object and for an object of another class, so callers need
  // only one test.
  return v.is_object() ? std::dynamic_pointer_cast<InputField>(v.object_ptr()) : nullptr;
}

}  // namespace xb
