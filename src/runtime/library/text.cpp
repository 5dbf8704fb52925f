/*
 * Implements the script functions that search, cut, pad, convert and classify text, working on
 * bytes, so a length or position is a count of bytes. Positions count from 1 for the script, and 0
 * means not found; the code shifts them to the 0-based offsets of std::string. Counts arrive as
 * doubles and go through clamped_count when they cut an existing text, or through text_length when
 * they size a new one. Letters and their case come from the host code page. Nothing is kept
 * between calls; register_text makes the functions known by name.
 */
#include "runtime/library/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/library/text_length.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/picture.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

// An int, so that the arithmetic in CHR and DESCEND happens in a wider type before the result is
// cut to a byte.
constexpr int kByteValues = 256;
/// DESCEND of a date is this number less the date's day number: a number that orders the
/// dates backwards and that index keys stored by other programs hold.
constexpr double kDescendDateBase = 5231808;

// Unsigned, so that bytes from 128 up give 128 to 255 and can index the code page tables; a signed
// char would be negative there. An empty text gives 0.
std::uint8_t first_byte(const std::string& text) { return text.empty() ? 0 : static_cast<std::uint8_t>(text[0]); }

/// The text that PADC, PADL and PADR pad: numbers in their default form without leading
/// blanks, dates by the date format; other kinds pad nothing.
std::string pad_source(const Value& value) {
  switch (value.type()) {
    case Type::Text: return value.text();
    case Type::Number: return std::string(trim_left(number_text(value.number_layout())));
    case Type::Date: return date_text(value.date());
    default: return {};
  }
}

// Names the side the text stands on, so PADL, which fills on the left, uses Right.
enum class Align { Left, Centre, Right };

// Pads or cuts to exactly `width` bytes. With "abc", width 6 and Centre, room is 3, 1 filler goes
// before and 2 after: the odd one lands on the right.
std::string pad(const Value& value, double width, const std::string& fill, Align align, std::string_view operation) {
  const std::size_t columns = text_length(width, operation);
  std::string text = pad_source(value);
  // A text too long loses its end whatever the alignment, so PADL("12345", 3) gives "123". This
  // return also keeps the subtraction below from wrapping.
  if (text.size() >= columns) return text.substr(0, columns);
  const std::size_t room = columns - text.size();
  // Only the first byte of the fill is used; an empty fill means blanks.
  const char filler = fill.empty() ? ' ' : fill[0];
  const std::size_t before = align == Align::Left ? 0 : align == Align::Right ? room : room / 2;
  return std::string(before, filler) + text + std::string(room - before, filler);
}

}  // namespace

std::string ALLTRIM(std::string text) { return std::string(trim(text)); }

// An empty text gives 0, the same as a text starting with a zero byte.
int ASC(std::string text) { return first_byte(text); }

long long AT(std::string search, std::string target) {
  // find would report an empty search at offset 0, making the result 1; this gives 0 instead.
  if (search.empty()) return 0;
  const std::size_t at = target.find(search);
  return at == std::string::npos ? 0 : static_cast<long long>(at) + 1;
}

std::string CHR(double code) {
  // Keeps the remainder by 256: 321 gives 65, and -1 stays -1 until 256 is added below, giving
  // 255. Infinity and NaN give NaN, which is replaced by 0.
  double byte = std::fmod(std::trunc(code), kByteValues);
  if (std::isnan(byte)) byte = 0;
  // Must come before the cast, since converting a negative double to an unsigned byte is
  // undefined.
  if (byte < 0) byte += kByteValues;
  return std::string(1, static_cast<char>(static_cast<std::uint8_t>(byte)));
}

// Gives a value that sorts the other way round, for index keys in descending order. Types without
// such a form give NIL.
Value DESCEND(Value value) {
  switch (value.type()) {
    case Type::Text: {
      std::string text = value.text();
      // Each byte becomes 256 less itself: 65 gives 191 and 66 gives 190, while 0 gives 256, which
      // is cut to 0 again. Applying it twice restores the text.
      for (char& c : text) c = static_cast<char>(static_cast<std::uint8_t>(kByteValues - static_cast<std::uint8_t>(c)));
      return Value(std::move(text));
    }
    case Type::Number: {
      // Works on a copy of the number with its layout, so the width and decimals survive the
      // change of sign.
      Number n = value.number_layout();
      n.value = -n.value;
      return Value(n);
    }
    // A later date gives a smaller number: day 2451545 gives 2780263 and the next day 2780262. The
    // result is a number, not a date.
    case Type::Date: return Value(Number{kDescendDateBase - value.date().julian(), kDefaultIntegerPlaces, 0});
    case Type::Logical: return Value(!value.logical());
    default: return Value();
  }
}

// Looks at the first byte only, as do the three tests below.
bool ISALPHA(TextOrEmpty text) { return host_code_page().alpha[first_byte(*text)]; }

// Compares with the ASCII digits and needs no code page; an empty text gives byte 0 and so false.
bool ISDIGIT(TextOrEmpty text) {
  const std::uint8_t c = first_byte(*text);
  return c >= '0' && c <= '9';
}

bool ISLOWER(TextOrEmpty text) {
  const CodePage& page = host_code_page();
  const std::uint8_t c = first_byte(*text);
  // Lower case means a letter that has a different upper form. A letter that maps to itself both
  // ways is neither lower nor upper.
  return page.alpha[c] && page.upper[c] != c;
}

bool ISUPPER(TextOrEmpty text) {
  const CodePage& page = host_code_page();
  const std::uint8_t c = first_byte(*text);
  return page.alpha[c] && page.lower[c] != c;
}

std::string LEFT(std::string text, double count) { return text.substr(0, clamped_count(count, text.size())); }

// Counts bytes of a text, items of an array and pairs of a hash. Other types are an argument
// error, NIL included.
long long LEN(Value value) {
  switch (value.type()) {
    case Type::Text: return static_cast<long long>(value.text().size());
    case Type::Array: return static_cast<long long>(value.items().size());
    case Type::Hash: return static_cast<long long>(value.hash_ptr()->pairs.size());
    default: fail(ErrorInfo::argument("LEN", {value}));
  }
}

std::string LOWER(std::string text) { return host_code_page().to_lower(text); }

std::string LTRIM(std::string text) { return std::string(trim_left(text)); }

std::string PADC(Value value, NumberOrZero width, TextOrEmpty fill) {
  return pad(value, width, fill, Align::Centre, "PADC");
}

std::string PADL(Value value, NumberOrZero width, TextOrEmpty fill) {
  return pad(value, width, fill, Align::Right, "PADL");
}

std::string PADR(Value value, NumberOrZero width, TextOrEmpty fill) {
  return pad(value, width, fill, Align::Left, "PADR");
}

long long RAT(std::string search, std::string target) {
  // As in AT, an empty search gives 0; rfind would report it at the end of the text.
  if (search.empty()) return 0;
  const std::size_t at = target.rfind(search);
  return at == std::string::npos ? 0 : static_cast<long long>(at) + 1;
}

std::string REPLICATE(std::string text, double count) {
  // Also protects the division below from a zero size.
  if (text.empty()) return {};
  const std::size_t times = text_length(count, "REPLICATE");
  // Divides rather than multiplies, so the test itself cannot overflow. Passing one more than the
  // limit makes check_text_length report the error.
  if (times > kMaxTextLength / text.size()) check_text_length(kMaxTextLength + 1, "REPLICATE");
  std::string result;
  result.reserve(times * text.size());
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

std::string RIGHT(std::string text, double count) {
  const std::size_t n = clamped_count(count, text.size());
  // Relies on clamped_count never giving more than the size; otherwise the subtraction would wrap.
  return text.substr(text.size() - n);
}

std::string RTRIM(std::string text) { return std::string(trim_right(text)); }

std::string SPACE(double count) { return std::string(text_length(count, "SPACE"), ' '); }

std::string STRTRAN(std::string text, std::string search, TextOrEmpty replace, Opt<double> start, Opt<double> count) {
  // An empty search would match everywhere without moving `from` on, and the loop would not end by
  // itself.
  if (search.empty()) return text;
  // Occurrences are counted from 1; `first` is the first one replaced, `most` how many are.
  const double first = start ? std::max(std::trunc(*start), 1.0) : 1;
  // Without a count every occurrence is replaced. A count of 0 or less never enters the loop, and
  // the text comes back unchanged.
  const double most = count ? std::trunc(*count) : std::numeric_limits<double>::infinity();
  std::string result;
  double occurrence = 0, replaced = 0;
  std::size_t from = 0;
  // STRTRAN("aXbXcX", "X", "-", 2, 1) copies the first X, replaces the second, then stops as one
  // is replaced, giving "aXb-cX".
  for (std::size_t at = text.find(search); at != std::string::npos && replaced < most; at = text.find(search, from)) {
    result.append(text, from, at - from);
    if (++occurrence >= first) {
      result += *replace;
      ++replaced;
    } else {
      result += search;
    }
    // Checked at each occurrence, so a long replacement is stopped while the result grows and not
    // after it has used up memory.
    check_text_length(result.size(), "STRTRAN");
    // Goes on behind the match in the source text, so matches do not overlap and inserted text is
    // not searched again.
    from = at + search.size();
  }
  result.append(text, from);
  check_text_length(result.size(), "STRTRAN");
  return result;
}

std::string STUFF(TextOrEmpty text, NumberOrZero start, NumberOrZero remove, TextOrEmpty insert) {
  const std::string& source = *text;
  // STUFF("ABCDE", 2, 3, "xy") keeps 1 byte, removes 3 and gives "AxyE". `removed` is limited to
  // what is left after `at`, so the last substr starts inside the text or at its end.
  const std::size_t at = clamped_count(*start - 1, source.size());
  const std::size_t removed = clamped_count(*remove, source.size() - at);
  return source.substr(0, at) + *insert + source.substr(at + removed);
}

std::string SUBSTR(std::string text, double start, Opt<double> count) {
  const double size = static_cast<double>(text.size());
  // From "ABCDE", start -2 gives offset 3 and "DE", and start 2 gives offset 1. Start 0 acts like
  // 1, and a negative start beyond the beginning is raised to 0.
  double first = std::trunc(start);
  if (first < 0)
    first = std::max(size + first, 0.0);  // counted from the end
  else if (first > 0)
    first -= 1;
  // Written as a negation so that NaN ends here too. It also covers an empty text and a start past
  // the end, before the cast to an unsigned offset.
  if (!(first < size)) return {};
  const auto from = static_cast<std::size_t>(first);
  const std::size_t length = count ? clamped_count(*count, text.size() - from) : text.size() - from;
  return text.substr(from, length);
}

std::string TRANSFORM(Value value, TextOrEmpty picture) {
  // NIL gives an empty text, while arrays, hashes and other types without a picture form are an
  // argument error.
  if (value.is_nil()) return {};
  if (!value.is_text() && !value.is_number() && !value.is_date() && !value.is_logical())
    fail(ErrorInfo::argument("TRANSFORM", {value, Value(*picture)}));
  return transform(value, Picture::parse(*picture));
}

std::string TRIM(std::string text) { return RTRIM(std::move(text)); }

std::string UPPER(std::string text) { return host_code_page().to_upper(text); }

// All entries share the same traits, so a function added with them is declared pure to the
// function table as well.
void register_text(FunctionTable& table) {
  constexpr FunctionTraits pure{.pure = true};
  table.add<ALLTRIM>("ALLTRIM", pure);
  table.add<ASC>("ASC", pure);
  table.add<AT>("AT", pure);
  table.add<CHR>("CHR", pure);
  table.add<DESCEND>("DESCEND", pure);
  table.add<ISALPHA>("ISALPHA", pure);
  table.add<ISDIGIT>("ISDIGIT", pure);
  table.add<ISLOWER>("ISLOWER", pure);
  table.add<ISUPPER>("ISUPPER", pure);
  table.add<LEFT>("LEFT", pure);
  table.add<LEN>("LEN", pure);
  table.add<LOWER>("LOWER", pure);
  table.add<LTRIM>("LTRIM", pure);
  table.add<PADC>("PADC", pure);
  table.add<PADL>("PADL", pure);
  table.add<PADR>("PADR", pure);
  table.add<RAT>("RAT", pure);
  table.add<REPLICATE>("REPLICATE", pure);
  table.add<RIGHT>("RIGHT", pure);
  table.add<RTRIM>("RTRIM", pure);
  table.add<SPACE>("SPACE", pure);
  table.add<STRTRAN>("STRTRAN", pure);
  table.add<STUFF>("STUFF", pure);
  table.add<SUBSTR>("SUBSTR", pure);
  table.add<TRANSFORM>("TRANSFORM", pure);
  table.add<TRIM>("TRIM", pure);
  table.add<UPPER>("UPPER", pure);
}

}  // namespace xb
