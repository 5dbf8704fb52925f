// Pictures: how a value is shown ("@functions template") and, for the input-field editor,
// which characters a position takes.
//
// A picture that begins with "@" has function letters up to its first blank and a template
// after it; any other picture is a template only. In a template some characters are places
// for the value (9 # ! A N X L Y for texts, 9 # * $ with "." and "," for numbers); the others
// are literal. Function letters ignore case, except that "x" (characters 128 to 255 may be
// typed) and "X" (DB after negative numbers) are different functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/value.hpp"

namespace xb {

/// The function letters of a picture.
struct PictureFunctions {
  bool upper = false;               ///< !  letters in upper case
  bool alphabetic = false;          ///< A  only letters may be typed
  bool left_align = false;          ///< B  numbers begin at the left
  bool credit = false;              ///< C  " CR" after positive numbers
  bool debit = false;               ///< X  " DB" after negative numbers, which lose their sign
  bool date = false;                ///< D  dates in the date format
  bool british = false;             ///< E  dates day first; numbers with "," and "." swapped
  bool clear_on_first_key = false;  ///< K  the first typed character clears the field
  bool insert_literals = false;     ///< R  template literals are inserted, not shown over the value
  bool blank_zero = false;          ///< Z  zero shows as blanks
  bool parentheses = false;         ///< (  negative numbers in parentheses, "(" at the left edge
  bool parentheses_inner = false;   ///< )  negative numbers in parentheses next to the digits
  bool extended = false;            ///< x  characters 128 to 255 may be typed
  int scroll_width = 0;             ///< S<n>  the field shows n columns and scrolls; 0 for none
};

/// A parsed picture, for TRANSFORM and for the input-field editor.
struct Picture {
  PictureFunctions functions;
  std::string mask;  ///< the template; empty for none

  static Picture parse(std::string_view picture);

  /// Whether `c` of the template is a place for a value of this kind (text, memo, date and
  /// logical use the text places; numbers theirs); other characters are literal.
  static bool is_place(char c, Type type);
  /// The number places of a template before and after its decimal point.
  struct NumberPlaces {
    int integer = 0;
    int decimals = 0;
    bool point = false;
  };
  NumberPlaces number_places() const;

  /// The character that typing `typed` puts at the template place `place` of a field of
  /// this kind, or nullopt when the place refuses it: 9 digits (and signs in numbers),
  /// # digits, signs and blanks, A letters, N letters and digits, L T F Y N, Y Y N, X and !
  /// anything; ! and the function ! upper-case, L and Y too. The function A takes letters
  /// only, whatever the place.
  std::optional<char> accept(char place, char typed, Type type) const;
};

/// TRANSFORM: the value shown through the picture. NIL gives ""; a text, number, date or
/// logical its formatted text; other kinds are for the caller to refuse (they give "").
std::string transform(const Value& value, const Picture& picture);

/// The parts of TRANSFORM, one kind each.
std::string transform_text(std::string_view text, const Picture& picture);
std::string transform_number(const Number& number, const Picture& picture);
std::string transform_date(Date date, const Picture& picture);
std::string transform_logical(bool value, const Picture& picture);

}  // namespace xb
