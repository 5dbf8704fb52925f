// The standard functions of texts. Texts are bytes; case and letters follow the host code
// page. Positions count from 1, as scripts see them.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

std::string ALLTRIM(std::string text);
int ASC(std::string text);
/// The position of the first `search` in `target`, 0 when none (or when `search` is empty).
long long AT(std::string search, std::string target);
/// The byte of that code, taken modulo 256.
std::string CHR(double code);
/// A value that orders backwards: bytes 256 - b, the negative number, a number for a date,
/// the opposite logical.
Value DESCEND(Value value);
bool ISALPHA(TextOrEmpty text);
bool ISDIGIT(TextOrEmpty text);
bool ISLOWER(TextOrEmpty text);
bool ISUPPER(TextOrEmpty text);
std::string LEFT(std::string text, double count);
/// The length of a text, array or hash.
long long LEN(Value value);
std::string LOWER(std::string text);
std::string LTRIM(std::string text);
/// Pads a text, number or date to `width` with the first byte of `fill` (a blank by
/// default); a longer text is cut to its first `width` bytes.
std::string PADC(Value value, NumberOrZero width, TextOrEmpty fill);
std::string PADL(Value value, NumberOrZero width, TextOrEmpty fill);
std::string PADR(Value value, NumberOrZero width, TextOrEmpty fill);
long long RAT(std::string search, std::string target);
std::string REPLICATE(std::string text, double count);
std::string RIGHT(std::string text, double count);
std::string RTRIM(std::string text);
std::string SPACE(double count);
/// Replaces the occurrences of `search` from the `start`-th on, `count` of them (all by
/// default).
std::string STRTRAN(std::string text, std::string search, TextOrEmpty replace, Opt<double> start, Opt<double> count);
/// Removes `remove` bytes at `start` and puts `insert` there.
std::string STUFF(TextOrEmpty text, NumberOrZero start, NumberOrZero remove, TextOrEmpty insert);
/// The part from `start` (negative: counted from the end), `count` bytes or to the end.
std::string SUBSTR(std::string text, double start, Opt<double> count);
/// The value shown through a picture (see values/picture.hpp).
std::string TRANSFORM(Value value, TextOrEmpty picture);
std::string TRIM(std::string text);
std::string UPPER(std::string text);

void register_text(FunctionTable& table);

}  // namespace xb
