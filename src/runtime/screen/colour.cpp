#include "runtime/screen/colour.hpp"

#include <cctype>
#include <vector>

namespace xb {

namespace {

constexpr int bright = 8;
constexpr int black = 0;
constexpr int blue = 1;
constexpr int white = 7;
constexpr int highest_colour = 15;

constexpr std::array<std::string_view, 8> colour_letters = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// The colour of one side of "fg/bg": letters or a number, with the marks collected.
struct Side {
  int colour = black;
  bool bright = false;
  bool blink = false;
  bool underline = false;
  bool inverse = false;
  bool blank = false;
};

Side parse_side(std::string_view text) {
  Side side;
  bool has_blue = false, has_green = false, has_red = false, has_white = false;
  int number = -1;
  for (char raw : text) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number = (number < 0 ? 0 : number * 10) + (c - '0');
      continue;
    }
    switch (c) {
      case 'B': has_blue = true; break;
      case 'G': has_green = true; break;
      case 'R': has_red = true; break;
      case 'W': has_white = true; break;
      case '+': side.bright = true; break;
      case '*': side.blink = true; break;
      case 'U': side.underline = true; break;
      case 'I': side.inverse = true; break;
      case 'X': side.blank = true; break;
      default: break;  // N (black), blanks and unknown letters add nothing
    }
  }
  if (number >= 0) {
    side.colour = number & highest_colour;
  } else {
    side.colour = has_white ? white : (has_blue ? 1 : 0) | (has_green ? 2 : 0) | (has_red ? 4 : 0);
  }
  return side;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool blank_entry(std::string_view entry) {
  for (char c : entry)
    if (c != ' ') return false;
  return true;
}

std::string colour_name(int colour) {
  std::string name(colour_letters[colour & white]);
  if (colour & bright) name += '+';
  return name;
}

}  // namespace

std::optional<Attribute> parse_colour(std::string_view entry) {
  if (blank_entry(entry)) return std::nullopt;
  const std::size_t slash = entry.find('/');
  const Side fore = parse_side(entry.substr(0, slash));
  const Side back = slash == std::string_view::npos ? Side{} : parse_side(entry.substr(slash + 1));

  int foreground = fore.colour;
  int background = back.colour;
  if (fore.inverse || back.inverse) {
    foreground = black;
    background = white;
  }
  if (fore.underline || back.underline) foreground = blue;
  // "+" and "*" mean the same wherever they stand: bright foreground, bright background.
  if (fore.bright || back.bright) foreground |= bright;
  if (fore.blink || back.blink) background |= bright;
  if (fore.blank || back.blank) foreground = background;
  return make_attribute(foreground, background);
}

std::string colour_text(Attribute attribute) {
  const int background = background_of(attribute);
  std::string text = colour_name(foreground_of(attribute)) + "/" + std::string(colour_letters[background & white]);
  if (background & bright) text += '*';
  return text;
}

ColourList::ColourList() : colours_{} {
  const Attribute normal = make_attribute(white, black);
  const Attribute reverse = make_attribute(black, white);
  const Attribute dark = make_attribute(black, black);
  colours_ = {normal, reverse, dark, dark, reverse};
}

void ColourList::set(std::string_view list) {
  if (blank_entry(list)) {
    *this = ColourList();
    return;
  }
  const auto entries = split(list, ',');
  for (std::size_t i = 0; i < entries.size() && i < colours_.size(); ++i)
    if (auto attribute = parse_colour(entries[i])) colours_[i] = *attribute;
}

std::string ColourList::text() const {
  std::string text;
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    if (i) text += ',';
    text += colour_text(colours_[i]);
  }
  return text;
}

}  // namespace xb
