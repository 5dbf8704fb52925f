#include "base/number_words.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// Widths below this count as none.
constexpr int kMinimumWidth = 35;
constexpr std::size_t kMostDigits = 12;
constexpr std::size_t kGroupDigits = 3;
constexpr std::string_view kTooLong = "***";
constexpr char kLineFill = '-';
/// Room that the currency and the fraction need at the end of a line.
constexpr int kCurrencyRoom = 4;
constexpr int kFractionRoom = 8;
constexpr int kFractionScale = 100;

constexpr std::array<std::string_view, 10> kUnits = {"",      "unu",  "doi",   "trei", "patru",
                                                     "cinci", "sase", "sapte", "opt",  "noua"};
constexpr std::array<std::string_view, 10> kTenPrefixes = {"",      "un",  "doua",  "trei", "patru",
                                                           "cinci", "sai", "sapte", "opt",  "noua"};

std::string unit_word(int digit, Gender gender) {
  if (digit == 1 && gender == Gender::Feminine) return "una";
  if (digit == 2 && gender != Gender::Masculine) return "doua";
  return std::string(kUnits[static_cast<std::size_t>(digit)]);
}

/// The words of 1 to 999.
std::string group_words(int value, Gender gender) {
  const int hundreds = value / 100;
  const int rest = value % 100;
  std::string words;
  if (hundreds == 1) {
    words = "unasuta";
  } else if (hundreds == 2) {
    words = "douasute";
  } else if (hundreds > 2) {
    words = unit_word(hundreds, Gender::Masculine) + "sute";
  }
  if (rest >= 1 && rest <= 9) {
    words += unit_word(rest, gender);
  } else if (rest == 10) {
    words += "zece";
  } else if (rest > 10 && rest < 20) {
    words += std::string(kTenPrefixes[static_cast<std::size_t>(rest - 10)]) + "sprezece";
  } else if (rest >= 20) {
    words += std::string(kTenPrefixes[static_cast<std::size_t>(rest / 10)]) + "zeci";
    if (rest % 10 != 0) words += "si" + unit_word(rest % 10, gender);
  }
  return words;
}

/// A group with its scale word: thousands, millions, billions or plain units.
struct Scale {
  std::string_view one;     ///< the words of a group of exactly one
  std::string_view plural;  ///< after the words of any other group
  Gender gender;
};
constexpr Scale kScales[] = {{"unmiliard", "miliarde", Gender::Neuter},
                             {"unmilion", "milioane", Gender::Neuter},
                             {"unamie", "mii", Gender::Feminine}};

/// Fills the text with "-" up to the next multiple of the width.
void fill_line(std::string& text, int width) {
  text.append(static_cast<std::size_t>(width) - text.size() % static_cast<std::size_t>(width), kLineFill);
}

/// Starts a new line first when `length` more characters do not fit on this one.
void make_room(std::string& text, std::size_t length, int width) {
  if (width > 0 && text.size() % static_cast<std::size_t>(width) + length > static_cast<std::size_t>(width))
    fill_line(text, width);
}

int effective_width(double width) { return width >= kMinimumWidth ? static_cast<int>(width) : 0; }

/// The integer text of a number in its default text form, or of a text up to its first ".".
std::string integer_text(const xb::Value& v) {
  const std::string text = v.is_number() ? xb::fixed_text(v.num(), v.number_layout().decimals) : v.text();
  return text.substr(0, text.find('.'));
}

bool only_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool all_zero_value(std::string_view s) {
  // The value of the text, as VAL reads it: blanks, a sign, then digits.
  std::string_view t = xb::trim(s);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  for (char c : t) {
    if (c < '0' || c > '9') break;
    if (c != '0') return false;
  }
  return true;
}

/// Digits counted up by one, carrying ("99" gives "100").
std::string plus_one(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

std::string number_in_words(std::string_view digits, int width, Gender gender) {
  if (digits.size() > kMostDigits)
    return width > 0 ? std::string(static_cast<std::size_t>(width), '*') : std::string(kTooLong);
  // Groups of three from the right: billions, millions, thousands, units.
  const std::string padded = std::string(kMostDigits - digits.size(), '0') + std::string(digits);
  std::string text;
  for (std::size_t g = 0; g < kMostDigits / kGroupDigits; ++g) {
    const int value = std::stoi(padded.substr(g * kGroupDigits, kGroupDigits));
    if (value == 0) continue;
    std::string words;
    if (g < std::size(kScales)) {
      words = value == 1 ? std::string(kScales[g].one)
                         : group_words(value, kScales[g].gender) + std::string(kScales[g].plural);
    } else {
      words = group_words(value, gender);
    }
    make_room(text, words.size(), width);
    text += words;
  }
  return text;
}

std::string Q_NRLITERE(xb::Value number, xb::NumberOrZero width, xb::TextOrEmpty gender) {
  if (!number.is_number() && !number.is_text()) Q_END(Level::Fatal, "parametru q_NrLitere");
  const std::string digits = std::string(xb::trim(integer_text(number)));
  if (all_zero_value(digits)) return "zero";
  if (!only_digits(digits)) Q_END(Level::Fatal, "parametru q_NrLitere");
  const Gender g = *gender == "F" ? Gender::Feminine : *gender == "N" ? Gender::Neuter : Gender::Masculine;
  return number_in_words(digits, effective_width(*width), g);
}

std::string Q_MONLITERE(xb::Value amount, xb::TextOrEmpty currency, xb::NumberOrZero width) {
  if (!amount.is_number() && !amount.is_text()) Q_END(Level::Fatal, "parametru q_LeiLiter");
  const bool lei = currency->empty();
  const std::string unit = lei ? "lei" : *currency;
  const std::string subunit = lei ? "bani" : "";
  const int w = effective_width(*width);

  const std::string text =
      amount.is_number() ? xb::fixed_text(amount.num(), amount.number_layout().decimals) : amount.text();
  const std::size_t point = text.find('.');
  std::string integer = text.substr(0, point);
  int hundredths = 0;
  if (point != std::string::npos) {
    const std::string fraction_text = "0" + text.substr(point);
    double fraction = 0;
    std::from_chars(fraction_text.data(), fraction_text.data() + fraction_text.size(), fraction);
    hundredths = static_cast<int>(xb::round_decimal(xb::round_decimal(fraction, 2) * kFractionScale, 0));
  }
  // A fraction that rounds to a whole unit is carried into the integer part.
  if (hundredths >= kFractionScale) {
    hundredths -= kFractionScale;
    const std::string digits(xb::trim(integer));
    if (only_digits(digits)) integer = plus_one(digits);
  }
  const std::string fraction = std::string(hundredths < 10 ? "0" : "") + std::to_string(hundredths);

  std::string words = Q_NRLITERE(xb::Value(integer), {static_cast<double>(w)}, {});
  if (words == "unu" && lei) {
    words = "un leu";
  } else if (w > 0 && words.size() % static_cast<std::size_t>(w) + kCurrencyRoom > static_cast<std::size_t>(w)) {
    fill_line(words, w);
    words += unit;
  } else {
    words += " " + unit;
  }
  if (!words.starts_with('*')) {
    if (w > 0 && words.size() % static_cast<std::size_t>(w) + kFractionRoom > static_cast<std::size_t>(w)) {
      fill_line(words, w);
      words += fraction + " " + subunit;
    } else {
      words += " " + fraction + " " + subunit;
    }
  }
  if (w > 0) fill_line(words, w);
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}

std::string Q_LEILITERE(xb::Value amount, xb::NumberOrZero width) { return Q_MONLITERE(std::move(amount), {}, width); }

void register_number_words(xb::FunctionTable& table) {
  table.add<Q_NRLITERE>("Q_NRLITERE");
  table.add<Q_MONLITERE>("Q_MONLITERE");
  table.add<Q_LEILITERE>("Q_LEILITERE");
}

XB_MODULE(register_number_words);

}  // namespace qkit
