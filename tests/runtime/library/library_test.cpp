/*
 * Looks up functions by name in the table of a new Runtime and checks how each is marked: text,
 * number and date conversions as pure, the clock functions as not pure.
 */
#include "runtime/library/library.hpp"

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"

namespace xb {
namespace {

TEST(StandardLibrary, RegistersEveryFunctionAndMarksThePureOnes) {
  Runtime runtime;
  // A pure function gives the same answer for the same arguments.
  const char* const pure[] = {
      "ALLTRIM", "ASC",     "AT",    "CHR",    "DESCEND",   "ISALPHA", "ISDIGIT", "ISLOWER",   "ISUPPER", "LEFT",
      "LEN",     "LOWER",   "LTRIM", "PADC",   "PADL",      "PADR",    "RAT",     "REPLICATE", "RIGHT",   "RTRIM",
      "SPACE",   "STRTRAN", "STUFF", "SUBSTR", "TRANSFORM", "TRIM",    "UPPER",   "ABS",       "EXP",     "INT",
      "LOG",     "MAX",     "MIN",   "MOD",    "ROUND",     "SQRT",    "STR",     "STRZERO",   "VAL",     "CTOD",
      "DAY",     "DOW",     "DTOC",  "DTOS",   "MONTH",     "STOD",    "YEAR",
  };
  for (const char* name : pure) {
    const Function* f = runtime.functions.find(name);
    // The assertion stops the test at an unregistered name, before the null pointer is used below.
    ASSERT_NE(f, nullptr) << name;
    EXPECT_TRUE(f->traits.pure) << name;
  }
  // The clock's functions answer differently from call to call.
  for (const char* name : {"DATE", "TIME", "SECONDS"}) {
    const Function* f = runtime.functions.find(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->traits.pure) << name;
  }
}

}  // namespace
}  // namespace xb
