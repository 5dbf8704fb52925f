#include "base/safe_text.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"
#include "runtime/values/date_text.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kCr = '\r';
constexpr std::string_view kPadBreaks = " ,.;:-";
constexpr std::string_view kLineSeparators = " .,;";
constexpr std::string_view kAliasArrow = "->";

char fill_char(const std::string& fill) { return fill.empty() ? ' ' : fill.front(); }

std::size_t columns(int width) { return static_cast<std::size_t>(std::max(width, 0)); }

/// The text of a value as the pad functions show it: a number in its default form without
/// the leading blanks, so that it is aligned like a text and never cut away.
std::string shown_text(const xb::Value& v) {
  if (v.is_text()) return v.text();
  if (v.is_number())
    return std::string(xb::trim_left(xb::number_text(v.num(), v.number_layout().width, v.number_layout().decimals)));
  if (v.is_date()) return xb::date_text(v.date());
  if (v.is_logical()) return v.logical() ? "T" : "F";
  return {};
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string cut_line(std::string& text, std::size_t width, std::string_view separators) {
  std::string line;
  if (const std::size_t crlf = text.find(kCrLf); crlf != std::string::npos && crlf < width) {
    line = text.substr(0, crlf);
    text.erase(0, crlf + kCrLf.size());
  } else if (const std::size_t cr = text.find(kCr); cr != std::string::npos && cr < width) {
    line = text.substr(0, cr);
    text.erase(0, cr + 1);
  } else if (text.size() > width) {
    std::size_t cut = 0;
    for (char separator : separators) {
      const std::size_t at = text.substr(0, width).rfind(separator);
      if (at != std::string::npos) cut = std::max(cut, at + 1);
    }
    if (cut == 0) cut = width;
    line = text.substr(0, cut);
    text.erase(0, cut);
  } else {
    line = std::move(text);
    text.clear();
  }
  return line;
}

std::string Q_PADC(xb::Value value, int width, xb::TextOrEmpty fill) {
  const std::string text = shown_text(value);
  const std::size_t w = columns(width);
  if (text.size() >= w) return text.substr(0, w);
  const std::size_t left = (w - text.size()) / 2;
  return std::string(left, fill_char(fill)) + text + std::string(w - text.size() - left, fill_char(fill));
}

std::string Q_PADL(xb::Value value, int width, xb::TextOrEmpty fill) {
  const std::string text = shown_text(value);
  const std::size_t w = columns(width);
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), fill_char(fill)) + text;
}

std::string Q_PADR(xb::Value value, int width, xb::TextOrEmpty fill, xb::Opt<std::string> breaks) {
  const std::size_t w = columns(width);
  std::string text;
  if (value.is_array()) {
    const std::string joint = fill->empty() ? std::string(" ") : *fill;
    const auto& elements = value.items();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i > 0) text += joint;
      text += std::string(xb::trim(shown_text(elements[i])));
    }
    text = std::string(xb::trim(cut_line(text, w, breaks.value_or(std::string(kPadBreaks)))));
  } else {
    text = shown_text(value);
  }
  if (text.size() >= w) return text.substr(0, w);
  return text + std::string(w - text.size(), fill_char(fill));
}

std::string Q_PADM(xb::TextOrEmpty left, xb::TextOrEmpty right, int width) {
  const std::size_t w = columns(width);
  const std::string both = *left + *right;
  if (both.size() >= w) return both.substr(0, w);
  return *left + std::string(w - both.size(), ' ') + *right;
}

std::string Q_STRLINE(xb::Out<std::string> text, int width, xb::Opt<std::string> separators) {
  const xb::Value current = text.current();
  std::string rest = current.text_or_empty();
  // A width below 1 still takes a character, so that a caller cutting a text into lines
  // until it is empty comes to its end.
  std::string line = cut_line(rest, columns(std::max(width, 1)), separators.value_or(std::string(kLineSeparators)));
  text = rest;
  return line;
}

xb::Value Q_MLPOS(xb::Args args) {
  std::vector<xb::Value> plain;
  for (const xb::Value& a : args) plain.push_back(a.deref());
  return xb::call_function("MLPOS", std::move(plain));
}

std::string parenthesised_aliases(std::string_view expression) {
  std::string rebuilt;
  std::string_view rest = expression;
  // From the right: each "->" takes the blanks and the name in front of it.
  for (std::size_t arrow = rest.rfind(kAliasArrow); arrow != std::string_view::npos; arrow = rest.rfind(kAliasArrow)) {
    std::string piece(rest.substr(arrow));
    std::size_t name_end = arrow;
    while (name_end > 0 && rest[name_end - 1] == ' ') --name_end;
    std::size_t name_start = name_end;
    while (name_start > 0 && is_name_char(rest[name_start - 1])) --name_start;
    const std::string blanks(rest.substr(name_end, arrow - name_end));
    const std::string_view name = rest.substr(name_start, name_end - name_start);
    const bool alias = !name.empty() && !(name.front() >= '0' && name.front() <= '9');
    piece = (alias ? "(" + std::string(name) + ")" : std::string(name)) + blanks + piece;
    rebuilt = piece + rebuilt;
    rest = rest.substr(0, name_start);
  }
  return std::string(rest) + rebuilt;
}

xb::Value Q_TYPE(xb::TextOrEmpty expression) {
  const std::string& text = *expression;
  const std::string typed = text.find(kAliasArrow) == std::string::npos ? text : parenthesised_aliases(text);
  return xb::call_function("TYPE", {xb::Value(typed)});
}

void register_safe_text(xb::FunctionTable& table) {
  table.add<Q_PADC>("Q_PADC");
  table.add<Q_PADL>("Q_PADL");
  table.add<Q_PADR>("Q_PADR");
  table.add<Q_PADM>("Q_PADM");
  table.add<Q_STRLINE>("Q_STRLINE");
  table.add<Q_MLPOS>("Q_MLPOS");
  table.add<Q_TYPE>("Q_TYPE");
}

XB_MODULE(register_safe_text);

}  // namespace qkit
