/*
 * Quotes a value for the command interpreter, with Q_DOSARG choosing the rule by platform. Both
 * functions build the word character by character, and an empty value still gives a word, a pair
 * of quotes.
 */
#include "base/command_words.hpp"

#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr char kSingleQuote = '\'';
constexpr std::string_view kQuotedSingleQuote = "'\\''";
constexpr char kDoubleQuote = '"';
constexpr char kPercent = '%';
/// Closes the quotes, writes an escaped percent sign, opens them again.
constexpr std::string_view kEscapedPercent = "\"^%\"";

}  // namespace

// it's becomes 'it'\''s': the quotes close, an escaped quote follows, and they open again.
std::string posix_shell_word(std::string_view value) {
  std::string word(1, kSingleQuote);
  for (char c : value) {
    if (c == kSingleQuote)
      word += kQuotedSingleQuote;
    else
      word += c;
  }
  return word + kSingleQuote;
}

// a%b becomes "a"^%"b".
std::string windows_command_word(std::string_view value) {
  std::string word(1, kDoubleQuote);
  for (char c : value) {
    if (c == kPercent)
      word += kEscapedPercent;
    else if (c != kDoubleQuote)
      word += c;
  }
  return word + kDoubleQuote;
}

std::string Q_DOSARG(xb::TextOrEmpty value) {
  return xb::os::is_windows ? windows_command_word(*value) : posix_shell_word(*value);
}

void register_command_words(xb::FunctionTable& table) { table.add<Q_DOSARG>("Q_DOSARG"); }

XB_MODULE(register_command_words);

}  // namespace qkit
