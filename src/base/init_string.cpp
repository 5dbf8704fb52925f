#include "base/init_string.hpp"

#include <array>
#include <optional>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kTypeWidth = 3;
constexpr std::size_t kNameWidth = 50;
constexpr std::size_t kCodesWidth = 200;
constexpr std::string_view kEscape = "1B";
constexpr std::string_view kEscapeWord = "Esc";
constexpr std::string_view kNameEnd = "00";
constexpr std::string_view kLowestNameByte = "20";
constexpr std::string_view kComma = "2C";
constexpr std::string_view kNameMark = "64";   // ESC "d"
constexpr std::string_view kPNameMark = "70";  // ESC "p"
constexpr unsigned char kFirstShown = 0x20;
constexpr unsigned char kLastShown = 0x7E;
constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr std::string_view kReadableMode = "M";
constexpr std::array<std::string_view, 3> kSystems = {"DOS", "WIN", "WIS"};

bool is_hex_digit(char c) { return kDigits.find(c) != std::string_view::npos; }

std::string hex_of(unsigned char byte) { return {kDigits[byte >> 4], kDigits[byte & 0xF]}; }

unsigned char byte_of(std::string_view digits) {
  return static_cast<unsigned char>(kDigits.find(digits[0]) * 16 + kDigits.find(digits[1]));
}

/// The readable token of a byte (HEX2CAR).
std::string readable_token(std::string_view digits) {
  if (digits == kEscape) return std::string(kEscapeWord);
  const unsigned char byte = byte_of(digits);
  // A comma would read back as a separator: it stays in digits.
  if (byte >= kFirstShown && byte <= kLastShown && digits != kComma) return std::string(1, static_cast<char>(byte));
  return std::string(digits);
}

/// Blank-padded or cut to the width.
std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

/// The comma-separated tokens of a text, and whether each was followed by a comma.
struct Token {
  std::string text;
  bool comma = false;
};

std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    tokens.push_back({std::string(text.substr(0, comma)), comma != std::string_view::npos});
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return tokens;
}

std::string joined(const std::vector<Token>& tokens, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < tokens.size(); ++i) text += tokens[i].text + (tokens[i].comma ? "," : "");
  return text;
}

std::string codes_of_letters(std::string_view text) {
  std::string hex;
  for (char c : text) hex += hex_of(static_cast<unsigned char>(c)) + ",";
  return hex;
}

/// The system header that a stored string begins with.
std::optional<std::string_view> system_of(const std::vector<Token>& tokens) {
  if (tokens.size() < 1 + kTypeWidth || tokens[0].text != kEscape) return std::nullopt;
  for (std::string_view system : kSystems) {
    bool matches = true;
    for (std::size_t i = 0; i < kTypeWidth; ++i)
      matches = matches && tokens[1 + i].text == hex_of(static_cast<unsigned char>(system[i]));
    if (matches) return system;
  }
  return std::nullopt;
}

}  // namespace

bool hex_to_readable(std::string_view hex, std::string& readable) {
  const std::string_view trimmed = xb::trim_right(hex);
  std::string out;
  for (const Token& token : tokens_of(trimmed)) {
    const std::string& t = token.text;
    if (t.size() != 2 || !is_hex_digit(t[0]) || !is_hex_digit(t[1])) return false;
    out += readable_token(t) + (token.comma ? "," : "");
  }
  readable = fitted(std::move(out), hex.size());
  return true;
}

bool readable_to_hex(std::string_view readable, std::string& hex) {
  std::string trimmed(xb::trim_right(readable));
  // A blank as the last token survives the trimming.
  if (!trimmed.empty() && trimmed.back() == ',') trimmed += ' ';
  std::string out;
  for (const Token& token : tokens_of(trimmed)) {
    const std::string& t = token.text;
    if (t.size() == 1)
      out += hex_of(static_cast<unsigned char>(t[0]));
    else if (t.size() == 2 && is_hex_digit(t[0]) && is_hex_digit(t[1]))
      out += t;
    else if (xb::iequals(t, kEscapeWord))
      out += kEscape;
    else
      return false;
    if (token.comma) out += ',';
  }
  hex = fitted(std::move(out), readable.size());
  return true;
}

bool X_SHEX2SCAR(xb::TextOrEmpty hex, xb::Out<std::string> readable) {
  std::string out;
  const bool ok = hex_to_readable(*hex, out);
  readable = ok ? out : *hex;
  return ok;
}

bool X_SCAR2SHEX(xb::TextOrEmpty readable, xb::Out<std::string> hex) {
  std::string out;
  const bool ok = readable_to_hex(*readable, out);
  hex = ok ? out : *readable;
  return ok;
}

void X_SPLIT_SINI(xb::TextOrEmpty mode, xb::TextOrEmpty stored, xb::Out<std::string> type, xb::Out<std::string> name,
                  xb::Out<std::string> codes, xb::Out<bool> p_flag) {
  const std::vector<Token> tokens = tokens_of(xb::trim_right(*stored));
  std::size_t at = 0;
  std::string system(kTypeWidth, ' ');
  bool named = false;
  bool p = false;
  if (const std::optional<std::string_view> header = system_of(tokens)) {
    system = std::string(*header);
    at = 1 + kTypeWidth;
    const bool escape_follows = at + 1 < tokens.size() && tokens[at].text == kEscape;
    const std::string mark = escape_follows ? tokens[at + 1].text : std::string();
    p = mark == kPNameMark;
    named = p || (system == "DOS" && mark == kNameMark);
    if (named) at += 2;
  }
  std::string name_hex;
  if (named) {
    for (; at < tokens.size() && tokens[at].text >= kLowestNameByte; ++at)
      if (tokens[at].text != kComma) name_hex += tokens[at].text + ",";
    if (at < tokens.size() && tokens[at].text == kNameEnd) ++at;
  }
  std::string readable_name;
  if (!hex_to_readable(name_hex, readable_name)) readable_name = name_hex;
  std::string plain_name;
  for (char c : readable_name)
    if (c != ',') plain_name += c;
  std::string control = fitted(joined(tokens, at), kCodesWidth);
  if (xb::iequals(*mode, kReadableMode)) {
    std::string readable;
    if (hex_to_readable(control, readable)) control = readable;
  }
  type = system;
  name = fitted(std::string(xb::trim_right(plain_name)), kNameWidth);
  codes = control;
  p_flag = named && p;
}

void X_MERGE_SINI(xb::TextOrEmpty mode, xb::Out<std::string> stored, xb::TextOrEmpty type, xb::TextOrEmpty name,
                  xb::TextOrEmpty codes, xb::OrEmpty<bool> p_flag) {
  const std::string system(xb::trim(*type));
  const std::string printer(xb::trim(*name));
  std::string text;
  if (!system.empty()) text += std::string(kEscape) + "," + codes_of_letters(system);
  if (!printer.empty()) {
    if (system == "DOS")
      text += std::string(kEscape) + "," + std::string(*p_flag ? kPNameMark : kNameMark) + ",";
    else if (system == "WIN" || system == "WIS")
      text += std::string(kEscape) + "," + std::string(kPNameMark) + ",";
    text += codes_of_letters(printer) + std::string(kNameEnd) + ",";
  }
  std::string control = *codes;
  if (xb::iequals(*mode, kReadableMode)) {
    // Each readable token may take up to three characters in hex: room for the longest.
    std::string hex;
    if (readable_to_hex(control + std::string(2 * control.size(), ' '), hex)) control = hex;
  }
  stored = std::string(xb::trim_right(text + std::string(xb::trim_right(control))));
}

void register_init_string(xb::FunctionTable& table) {
  table.add<X_SHEX2SCAR>("X_SHEX2SCAR");
  table.add<X_SCAR2SHEX>("X_SCAR2SHEX");
  table.add<X_SPLIT_SINI>("X_SPLIT_SINI");
  table.add<X_MERGE_SINI>("X_MERGE_SINI");
}

XB_MODULE(register_init_string);

}  // namespace qkit
