/*
 * Runs PCRE2 searches and replacements for scripts. Both functions compile the pattern on each
 * call, hold the compiled code in an owning pointer and match bytes, case-sensitively unless told
 * otherwise. They differ on a bad pattern: REGEXALL returns an empty array, while REGEXREPLACE
 * raises an error. Failures during matching or replacing raise an error in both.
 */
#include "runtime/library/regex.hpp"

// Must stand before the include: pcre2.h uses it to map its generic names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string_view>

namespace xb {

namespace {

constexpr std::size_t kMessageSize = 256;
/// Room for the result of a replacement before it is asked for its real size.
constexpr std::size_t kReplacementSlack = 64;

// PCRE2 objects must go back through PCRE2's own free functions, so the owning pointers need these
// deleters. They release the objects on every return path.
struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;

PCRE2_SPTR bytes(const std::string& s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

std::string message_of(int code) {
  PCRE2_UCHAR buffer[kMessageSize];
  // A negative result means PCRE2 has no complete message for the code, so the bare number is
  // shown instead.
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

struct Compiled {
  Code code;
  std::string error;  ///< the compiler's message when `code` is null
};

// Exactly one part of the result is meaningful: code on success, error on failure. Callers test
// code before using it.
Compiled compile(const std::string& pattern, bool case_sensitive) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = case_sensitive ? 0 : PCRE2_CASELESS;
  Code code(pcre2_compile(bytes(pattern), pattern.size(), options, &error, &offset, nullptr));
  if (code) return {std::move(code), {}};
  // The offset tells where in the pattern the compiler stopped.
  return {nullptr, message_of(error) + " at offset " + std::to_string(offset)};
}

// Starts from an ordinary argument error that carries the pattern, then replaces its description
// with the regex detail.
Value regex_error(std::string_view operation, const std::string& pattern, const std::string& detail) {
  ErrorInfo error = ErrorInfo::argument(operation, {Value(pattern)});
  error.description = "Invalid regular expression: " + detail;
  return raise_error(std::move(error));
}

/// One group as REGEXALL gives it.
Value group_of(const std::string& subject, PCRE2_SIZE begin, PCRE2_SIZE end) {
  // Offsets are 0-based with an exclusive end, positions are 1-based and inclusive, so only begin
  // is raised by 1: "bc" in "abcd" has offsets 1 and 3 and gives {"bc", 2, 3}.
  if (begin == PCRE2_UNSET || end < begin) return Value::array({Value(""), Value(0), Value(0)});
  return Value::array({Value(subject.substr(begin, end - begin)), Value(static_cast<long long>(begin + 1)),
                       Value(static_cast<long long>(end))});
}

}  // namespace

Value REGEXALL(std::string pattern, std::string text, Opt<bool> case_sensitive) {
  auto matches = std::make_shared<ArrayData>();
  const Compiled compiled = compile(pattern, case_sensitive.value_or(true));
  if (!compiled.code) return Value(matches);
  // The search ends at the first NUL: callers rely on text after it staying unsearched.
  text.resize(std::min(text.find('\0'), text.size()));
  uint32_t groups = 0;
  pcre2_pattern_info(compiled.code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  // Sized from the pattern, so the offset vector has room for every group and a successful match
  // never returns 0.
  MatchData data(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr));
  PCRE2_SIZE offset = 0;
  uint32_t flags = 0;
  // The limit includes text.size() so that an empty match at the very end is found.
  while (offset <= text.size()) {
    const int rc = pcre2_match(compiled.code.get(), bytes(text), text.size(), offset, flags, data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) {
      // With flags at 0 the whole rest of the text was searched, so there is nothing more.
      // Otherwise only the retry at one position failed.
      if (flags == 0) break;
      // After an empty match, look again one byte further on.
      flags = 0;
      ++offset;
      continue;
    }
    if (rc < 0) return regex_error("REGEXALL", pattern, message_of(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    if (ovector[1] < ovector[0]) break;  // a \K in a look-ahead: no sound position to go on from
    auto match = std::make_shared<ArrayData>();
    // rc is one more than the highest group that matched, so later groups are filled in as unset.
    // For "(a)|(b)" on "a", rc is 2 and group 2 becomes {"", 0, 0}. Each match thus has groups + 1
    // entries.
    for (uint32_t g = 0; g <= groups; ++g)
      match->items.push_back(g < static_cast<uint32_t>(rc) ? group_of(text, ovector[2 * g], ovector[2 * g + 1])
                                                           : group_of(text, PCRE2_UNSET, PCRE2_UNSET));
    matches->items.emplace_back(match);
    // After an empty match the same position is tried again for a non-empty one, which prevents an
    // endless loop without skipping matches. "a*" on "ba" gives an empty match at 1, "a" at 2 and
    // an empty match at 3.
    flags = ovector[0] == ovector[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    offset = ovector[1];
  }
  return Value(matches);
}

Value REGEXREPLACE(std::string pattern, std::string text, std::string replacement, Opt<bool> case_sensitive) {
  const Compiled compiled = compile(pattern, case_sensitive.value_or(true));
  if (!compiled.code) return regex_error("REGEXREPLACE", pattern, compiled.error);
  constexpr uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // A first guess that avoids a second pass for most modest growth; an empty text still gets 64
  // bytes.
  std::string out(text.size() * 2 + kReplacementSlack, '\0');
  for (;;) {
    // length goes in as the buffer's size and comes back as the result's length, or as the size
    // needed when the buffer was too small. It must therefore be reset on each pass.
    PCRE2_SIZE length = out.size();
    const int rc =
        pcre2_substitute(compiled.code.get(), bytes(text), text.size(), 0, options, nullptr, nullptr,
                         bytes(replacement), replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc == PCRE2_ERROR_NOMEMORY) {
      out.resize(length);  // the length needed, with room for the closing NUL
      continue;
    }
    // Also reached by a faulty replacement text, such as one naming a group that the pattern
    // lacks.
    if (rc < 0) return regex_error("REGEXREPLACE", pattern, message_of(rc));
    // The length returned on success leaves out the closing NUL, so this cuts off both it and the
    // unused room.
    out.resize(length);
    return Value(std::move(out));
  }
}

void register_regex(FunctionTable& table) {
  constexpr FunctionTraits pure{.pure = true};
  table.add<REGEXALL>("REGEXALL", pure);
  table.add<REGEXREPLACE>("REGEXREPLACE", pure);
}

}  // namespace xb
