/*
 * Turns a picture string into function flags and a mask, and passes values through both to get
 * their display text. Picture::parse separates the two parts; transform follows references and
 * picks the routine for the value's type, giving an empty text for types without one. The masks
 * are walked character by character, with Picture::is_place telling places that take data from
 * literals. Picture::accept judges single typed characters by the same kind of places. Case
 * changes and letter tests use the host code page, and dates also depend on the runtime's date
 * format setting.
 */
#include "runtime/values/picture.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

constexpr char kFunctionMark = '@';
// Case matters in both lists, so a small "x" in a mask is a literal. "*" and "$" are places for
// numbers but literals for other types.
constexpr std::string_view kTextPlaces = "9#!ANXLY";
constexpr std::string_view kNumberPlaces = "9#*$";
constexpr std::string_view kCredit = " CR";
constexpr std::string_view kDebit = " DB";

char upper_byte(char c) { return host_code_page().to_upper(std::string_view(&c, 1))[0]; }

/// Reads the function letters; `i` stands on a letter and moves past what it used.
void read_function(PictureFunctions& f, std::string_view letters, std::size_t& i) {
  const char c = letters[i++];
  // Must come before the switch, which folds small letters to capitals: "x" and "X" are different
  // functions, the other letters are not.
  if (c == 'x') {
    f.extended = true;
    return;
  }
  switch (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) {
    case '!': f.upper = true; break;
    case 'A': f.alphabetic = true; break;
    case 'B': f.left_align = true; break;
    case 'C': f.credit = true; break;
    case 'X': f.debit = true; break;
    case 'D': f.date = true; break;
    case 'E': f.british = true; break;
    case 'K': f.clear_on_first_key = true; break;
    case 'R': f.insert_literals = true; break;
    case 'Z': f.blank_zero = true; break;
    case '(': f.parentheses = true; break;
    case ')': f.parentheses_inner = true; break;
    case 'S': {
      int width = 0;
      // The width is a count of columns; more digits than a screen line could use are ignored.
      constexpr int kMostWidthDigits = 4;
      // Digits past the fourth are still consumed: "S12345" gives 1234, and the 5 is not read as a
      // function. Without digits the width is 0.
      for (int n = 0; i < letters.size() && is_ascii_digit(letters[i]); ++n, ++i)
        if (n < kMostWidthDigits) width = width * 10 + (letters[i] - '0');
      f.scroll_width = width;
      break;
    }
    default: break;  // letters of other programs' pictures are ignored
  }
}

/// The number written into the places of a template: integer digits right-aligned in the
/// integer places, decimals left-aligned after the point.
std::string fill_number_mask(double value, const Picture& picture) {
  const Picture::NumberPlaces places = picture.number_places();
  const std::string text = fixed_text(value, places.decimals);
  const std::size_t dot = text.find('.');
  std::string integer = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  const auto integer_places = static_cast<std::size_t>(places.integer);
  // A lone zero before the point gives way when there is no room for it: ".50", "-.50".
  if (integer.size() > integer_places && integer.back() == '0' && integer.size() <= 2 &&
      integer.find_first_of("123456789") == std::string::npos)
    integer.pop_back();
  // The text is empty for an infinity or NaN. The minus sign counts as an integer character, so
  // -12 needs three places.
  const bool overflow = text.empty() || integer.size() > integer_places;
  // Without overflow the integer now has exactly one character for each integer place, which keeps
  // next_integer in range below. The min stops the unsigned subtraction from wrapping when the
  // number is too long.
  integer.insert(0, integer_places - std::min(integer_places, integer.size()), ' ');

  std::string out;
  std::size_t next_integer = 0, next_fraction = 0;
  bool after_point = false;
  char fill = ' ';  // what stands for a leading blank: '*' or '$' under those places
  for (const char c : picture.mask) {
    // Only the first point divides the number, as in number_places; the two must agree or the
    // digits would fall into the wrong places. A later point is a literal.
    if (c == '.' && !after_point) {
      after_point = true;
      out += '.';
    } else if (Picture::is_place(c, Type::Number)) {
      if (overflow) {
        out += '*';
      } else if (after_point) {
        out += next_fraction < fraction.size() ? fraction[next_fraction++] : '0';
      } else {
        const char digit = integer[next_integer++];
        // Remembered for a comma that follows before any digit: 123 in "**,***" gives "***123",
        // the comma having become a "*".
        fill = c == '*' || c == '$' ? c : ' ';
        out += digit == ' ' ? fill : digit;
      }
    } else if (c == ',' && !after_point) {
      if (overflow) {
        out += '*';
      } else if (!out.empty() && is_ascii_digit(out.back())) {
        out += ',';
      } else if (!out.empty() && out.back() == '-') {
        // For -123 in "999,999" the output is two blanks and "-" when the comma comes; the result
        // is three blanks and "-123", not "-,123".
        out.back() = fill;  // the sign moves next to the first digit
        out += '-';
      } else {
        out += fill;
      }
    } else {
      out += c;
    }
  }
  return out;
}

/// The decimals that the number shows through the picture.
int shown_decimals(const Number& number, const Picture& picture) {
  return picture.mask.empty() ? number.decimals : picture.number_places().decimals;
}

void swap_point_and_comma(std::string& text) {
  // Both are exchanged in one pass, so a point just turned into a comma is not turned back.
  // Literals of the mask are exchanged too.
  for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
}

void align_left(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return;
  // The leading blanks move to the end, so the width stays the same.
  text = text.substr(first) + std::string(first, ' ');
}

void enclose_negative(std::string& text, bool next_to_digits) {
  // The opening parenthesis takes over a leading blank if there is one; otherwise the text grows
  // by two characters. Two blanks and "12.50" become "( 12.50)", or " (12.50)" with
  // next_to_digits.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == 0 || first == std::string::npos)
    text.insert(0, "(");
  else
    text[next_to_digits ? first - 1 : 0] = '(';
  text += ')';
}

}  // namespace

Picture Picture::parse(std::string_view picture) {
  Picture p;
  if (picture.empty() || picture.front() != kFunctionMark) {
    p.mask = std::string(picture);
    return p;
  }
  // The first blank ends the functions, and later blanks belong to the mask: "@E 999" gives the
  // function E and the mask "999". Without a blank the mask stays empty, which the transform
  // functions take as no mask.
  const std::size_t blank = picture.find(' ');
  const std::string_view letters =
      picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
  // The loop has no step of its own because read_function moves i on by at least one.
  for (std::size_t i = 0; i < letters.size();) read_function(p.functions, letters, i);
  if (blank != std::string_view::npos) p.mask = std::string(picture.substr(blank + 1));
  return p;
}

bool Picture::is_place(char c, Type type) {
  // Dates and logicals share the places of texts.
  const std::string_view places = type == Type::Number ? kNumberPlaces : kTextPlaces;
  return places.find(c) != std::string_view::npos;
}

Picture::NumberPlaces Picture::number_places() const {
  NumberPlaces places;
  // "9,999.99" gives 4 integer places and 2 decimals; commas and other literals count for neither.
  for (const char c : mask) {
    if (c == '.' && !places.point)
      places.point = true;
    else if (is_place(c, Type::Number))
      ++(places.point ? places.decimals : places.integer);
  }
  return places;
}

// Gives the character to store, which may differ from the typed one ("y" at a "Y" place gives
// "Y"), or nullopt to refuse it.
std::optional<char> Picture::accept(char place, char typed, Type type) const {
  const CodePage& page = host_code_page();
  const auto byte = static_cast<std::uint8_t>(typed);
  const bool letter = page.alpha[byte];
  const bool digit = is_ascii_digit(typed);
  const bool sign = typed == '-' || typed == '+';
  const char upper = static_cast<char>(page.upper[byte]);
  const char shown = functions.upper ? upper : typed;
  const auto only = [](bool allowed, char c) { return allowed ? std::optional<char>(c) : std::nullopt; };
  // Applies before the place is looked at, so with this function a digit is refused even at a "9".
  if (functions.alphabetic && !letter) return std::nullopt;
  switch (place) {
    case '9': return only(digit || (type == Type::Number && sign), typed);
    case '#': return only(digit || sign || typed == ' ', typed);
    case 'A': return only(letter, shown);
    case 'N': return only(letter || digit, shown);
    case 'L': return only(std::string_view("TFYN").find(upper) != std::string_view::npos, upper);
    case 'Y': return only(upper == 'Y' || upper == 'N', upper);
    case '!': return upper;
    default: return shown;  // X, and the places that only numbers have, take anything
  }
}

std::string transform_text(std::string_view text, const Picture& picture) {
  std::string source = picture.functions.upper ? host_code_page().to_upper(text) : std::string(text);
  if (picture.mask.empty()) return source;
  std::string out;
  std::size_t next = 0;
  // The result is as long as the mask: a shorter text is filled with blanks, and characters beyond
  // the mask are dropped.
  for (const char c : picture.mask) {
    if (Picture::is_place(c, Type::Text)) {
      const char value = next < source.size() ? source[next] : ' ';
      out += c == '!' ? upper_byte(value) : value;
      ++next;
    } else {
      out += c;
      // "1234" in "99/99" gives "12/4 " because the slash covers the 3; with insert_literals it
      // gives "12/34".
      if (!picture.functions.insert_literals) ++next;  // the literal stands over this character
    }
  }
  return out;
}

std::string transform_number(const Number& number, const Picture& picture) {
  const PictureFunctions& f = picture.functions;
  // The sign is judged on the value as shown: -0.001 with two decimals counts as zero and gets
  // neither parentheses nor a debit mark.
  const double rounded = round_decimal(number.value, shown_decimals(number, picture));
  const bool negative = rounded < 0;
  const bool enclosed = negative && (f.parentheses || f.parentheses_inner);
  // The minus is dropped where parentheses or the debit mark show the sign instead. The value goes
  // on unrounded, since the text functions round it themselves.
  const double shown = negative && (enclosed || f.debit) ? -number.value : number.value;
  std::string text = picture.mask.empty() ? number_text(Number{shown, number.width, number.decimals})
                                          : fill_number_mask(shown, picture);
  // Tests the rounded value, so 0.004 with two decimals is blanked too. The width is kept.
  if (f.blank_zero && rounded == 0) return std::string(text.size(), ' ');
  if (f.british) swap_point_and_comma(text);
  // Aligning comes before the parentheses and marks are added; afterwards its blanks would land
  // behind them.
  if (f.left_align) align_left(text);
  // With both parenthesis functions set, the outer form wins.
  if (enclosed) enclose_negative(text, f.parentheses_inner && !f.parentheses);
  if (f.credit && rounded > 0) text += kCredit;
  if (f.debit && negative) text += kDebit;
  return text;
}

std::string transform_date(Date date, const Picture& picture) {
  const std::string& format = rt().settings.date_format;
  std::string text = date_to_text(date, picture.functions.british ? british_format(format) : format);
  if (picture.mask.empty()) return text;
  // Only the mask is carried over, so the date keeps its case and the mask's literals always stand
  // over the date's own separators instead of pushing them along.
  Picture literal_mask;
  literal_mask.mask = picture.mask;
  return transform_text(text, literal_mask);
}

std::string transform_logical(bool value, const Picture& picture) {
  const auto letter = [&](char place) {
    const bool yes_no = place == 'Y' || place == 'y';
    return value ? (yes_no ? 'Y' : 'T') : (yes_no ? 'N' : 'F');
  };
  if (picture.mask.empty()) return std::string(1, letter('L'));
  std::string out;
  bool placed = false;
  // Only the first place takes the value and further places become blanks: false in "(Y)" gives
  // "(N)", and true in "LL" gives "T ".
  for (const char c : picture.mask) {
    if (!Picture::is_place(c, Type::Logical))
      out += c;
    else if (placed)
      out += ' ';
    else
      out += letter(c), placed = true;
  }
  return out;
}

std::string transform(const Value& value, const Picture& picture) {
  const Value& v = value.deref();
  switch (v.type()) {
    case Type::Text: return transform_text(v.text(), picture);
    case Type::Number: return transform_number(v.number_layout(), picture);
    case Type::Date: return transform_date(v.date(), picture);
    case Type::Logical: return transform_logical(v.logical(), picture);
    default: return {};
  }
}

}  // namespace xb
