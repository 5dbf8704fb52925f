// Numbers and amounts in Romanian words, as invoices and payment orders write them: the
// words run together without blanks ("douamilioaneunamiedouazecisiunu"), optionally cut
// into lines of a fixed width filled with "-".
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Units of the last group: masculine ("unu", "doi"), feminine ("una", "doua") or neuter
/// ("unu", "doua").
enum class Gender { Masculine, Feminine, Neuter };

/// The words of a digit text up to twelve digits; "***" (or a line of asterisks) beyond.
/// A width of 0 means one line.
std::string number_in_words(std::string_view digits, int width, Gender gender);

/// The integer part of a number, or of a text of digits, in words; cGender "F" or "N".
std::string Q_NRLITERE(xb::Value number, xb::NumberOrZero width, xb::TextOrEmpty gender);
/// The amount in words with its currency and its two-digit fraction; the default currency
/// is lei with bani.
std::string Q_MONLITERE(xb::Value amount, xb::TextOrEmpty currency, xb::NumberOrZero width);
std::string Q_LEILITERE(xb::Value amount, xb::NumberOrZero width);

void register_number_words(xb::FunctionTable& table);

}  // namespace qkit
