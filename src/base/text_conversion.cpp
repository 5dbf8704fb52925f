/*
 * Converts text byte by byte for export, searching and display. Most of the work rests on two
 * small tools: transliterate, which swaps bytes by their index in a pair of equally ordered
 * tables, and identifier_at, which reads a name at a position. Q_SPLITSTR checks its arguments and
 * then combines Q_SEPLIST and Q_SEPELEM. Q_CVCHAR and Q_CVHTML end the program on arguments of a
 * wrong type or an unknown code page, while the splitting functions answer NIL. No state is kept
 * between calls.
 */
#include "base/text_conversion.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/quit.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/code_page.hpp"
#include "runtime/values/code_pages.hpp"
#include "runtime/values/pairs.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr char kLf = '\n';
constexpr char kCr = '\r';
constexpr char kSoftBreak = static_cast<char>(0x8D);
constexpr std::uint8_t kFirstHighByte = 0x80;
constexpr std::size_t kHighBytes = 128;
constexpr std::string_view kCvCharError = "tip parametru eronat in q_CvChar()";
constexpr std::string_view kCvHtmlError = "tip parametru eronat in q_CvHtml()";

/// The Romanian letters of code page 852 and the plain letters that stand for them.
constexpr std::string_view kDiacriticsFrom =
    "\xC7\x8C\x83\xAD\xEE"
    "\xC6\xD7\xB6\xB8\xDD"
    "\xA0\xB5\x82\x90\xA1\x92"
    "\xA2\xE0\x94\x99\x8B\x8A"
    "\xA3\xE9\x81\x9A\xFB\xEB"
    "\x84\x8E\x89\xD3";
// Each letter stands at the index of the byte it replaces in the table above, so both must be
// changed together and in the same order.
constexpr std::string_view kDiacriticsTo =
    "aiast"
    "AIAST"
    "aAeEiI"
    "oOoOoO"
    "uUuUuU"
    "aAeE";

/// Plain replacements of the bytes 0x80 to 0xFF, sixteen a row.
constexpr std::string_view kPlain852 =
    "CueaauccleOoiZAC"
    "ELIooLlSsOUTtLxc"
    "aiouAaZzEe-zcS<>"
    "   ||AAES||--Zz-"
    "---|-|Aa----|-| "
    "dDDEdNIIe--  TU "
    "O ONnnSsRUrUyYt'"
    " ~         uRr  ";
constexpr std::string_view kPlain437 =
    "CueaaaaceeeiiiAA"
    "E  ooouuyOU    f"
    "aiounN   --   <>"
    "   ||||--||-----"
    "---|-|||----|-|-"
    "-------||--     "
    "                "
    "                ";
constexpr std::string_view kPlain1250 =
    "  , \"     S<STZZ"
    " ''\"\".--  s>stzz"
    "   L A|   S<-  Z"
    "   l'    as>L~lz"
    "RAAAALCCCEEEEIID"
    "DNNOOOOxRUUUUYT "
    "raaaalccceeeeiid"
    "dnnoooo ruuuuyt ";
// transliterate uses an index found in one table to read the other, so a shorter replacement table
// would be read past its end. These checks stop the build when an edit to a row changes its
// length.
static_assert(kPlain852.size() == kHighBytes && kPlain437.size() == kHighBytes && kPlain1250.size() == kHighBytes);
static_assert(kDiacriticsFrom.size() == kDiacriticsTo.size());

/// What the bytes 0x80 to 0xFF of code page 437 stand for.
constexpr std::array<char32_t, kHighBytes> kUnicode437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

/// The default special characters of the HTML conversion, in their order.
const std::vector<std::pair<std::string, std::string>>& default_specials() {
  static const std::vector<std::pair<std::string, std::string>> specials = {
      {"\n", "&#10;"}, {"\x15", "&#21;"}, {"\"", "&#34;"}, {"&", "&#38;"}, {"'", "&#39;"},
      {">", "&#62;"},  {"<", "&#60;"},    {"^", "&#94;"},  {"~", "&#126;"}};
  return specials;
}

std::string upper(std::string_view s) { return xb::host_code_page().to_upper(s); }
std::string lower(std::string_view s) { return xb::host_code_page().to_lower(s); }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_pair_list(const xb::Value& v) {
  // An empty list does not count as a pair list, so Q_CVHTML refuses it. To have no special
  // characters replaced, a caller passes false instead.
  return v.is_array() && !v.items().empty() && std::all_of(v.items().begin(), v.items().end(), xb::is_text_pair);
}

std::string transliterate(std::string_view text, std::string_view from, std::string_view to) {
  std::string result(text);
  for (char& c : result) {
    // Each byte is looked up once in the original text, so a replacement is never replaced in
    // turn. When a letter occurs twice in the source table, its first place counts.
    const std::size_t at = from.find(c);
    if (at != std::string_view::npos) c = to[at];
  }
  return result;
}

// The bytes 0x80 to 0xFF in rising order, which makes the index of a byte here its index in the
// plain tables: 0x82 is at index 2, where kPlain852 has "e".
std::string high_bytes() {
  std::string bytes;
  for (std::size_t i = 0; i < kHighBytes; ++i) bytes += static_cast<char>(kFirstHighByte + i);
  return bytes;
}

/// The code page's reference for a byte above 127; the unassigned bytes of 1250 are a blank.
std::string entity_of(std::string_view page, std::uint8_t byte) {
  char32_t code = 0;
  if (page == "437") {
    // The byte must be 0x80 or higher, or the index would wrap round; Q_CVHTML calls this for such
    // bytes only. For example, 0x81 reads entry 1, 0x00FC, and gives "&#252;".
    code = kUnicode437[byte - kFirstHighByte];
  } else {
    const xb::CodePage* cp = xb::find_code_page(page == "852" ? "RO852" : "ROWIN");
    code = cp ? xb::unicode_of(*cp, byte) : 0;
  }
  return code == 0 ? std::string(" ") : "&#" + std::to_string(static_cast<std::uint32_t>(code)) + ";";
}

/// The identifier at a 0-based position, or the empty text.
std::string identifier_at(std::string_view text, std::size_t at) {
  // A position past the end, a digit or any other sign that cannot begin a name gives the empty
  // text, which callers take as "no name here".
  if (at >= text.size() || !(is_letter(text[at]) || text[at] == '_')) return {};
  std::size_t end = at + 1;
  while (end < text.size() && (is_letter(text[end]) || xb::is_ascii_digit(text[end]) || text[end] == '_')) ++end;
  return std::string(text.substr(at, end - at));
}

}  // namespace

std::string Q_EOLCONV(xb::TextOrEmpty mode, xb::TextOrEmpty text) {
  const std::string& t = *text;
  std::string result;
  if (mode->starts_with('W')) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      // The test looks at the source text, not at the result, so an LF already preceded by CR gets
      // no second one and converting twice changes nothing more: "a\nb" becomes "a\r\nb" and stays
      // so.
      if (t[i] == kLf && (i == 0 || (t[i - 1] != kCr && t[i - 1] != kSoftBreak))) result += kCr;
      result += t[i];
    }
    return result;
  }
  if (mode->starts_with('L')) {
    for (std::size_t i = 0; i < t.size(); ++i)
      if (!(t[i] == kCr && i + 1 < t.size() && t[i + 1] == kLf)) result += t[i];
    return result;
  }
  return t;
}

// A blank is dropped when the last character kept is also a blank, so each run shrinks to one: "a
// b" gives "a b". Runs at the start and the end also leave one blank rather than none.
std::string Q_TRIMDBSPACE(xb::TextOrEmpty text) {
  std::string result;
  for (char c : *text)
    if (!(c == ' ' && !result.empty() && result.back() == ' ')) result += c;
  return result;
}

xb::Value Q_SEPLIST(std::string_view text, char separator) {
  std::vector<xb::Value> items;
  std::string piece;
  for (char c : text) {
    if (c == separator) {
      items.emplace_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // Only the last piece can be dropped; empty pieces between separators stay as elements. With ";"
  // the text "a;;b;" gives "a", "" and "b".
  if (piece.find_first_not_of(' ') != std::string::npos) items.emplace_back(piece);
  return xb::Value::array(std::move(items));
}

xb::Value Q_SEPELEM(std::string_view text, std::string_view separators) {
  std::vector<xb::Value> fields;
  std::size_t from = 0;
  for (char separator : separators) {
    const std::size_t at = text.find(separator);
    // The whole text is searched, not just the rest, so that a separator out of order or occurring
    // twice is noticed. With ":-" the text "12:30-45" gives "12", "30" and "45", but "12-30:45"
    // gives NIL, because "-" lies before the place reached after ":". A separator listed twice can
    // never match.
    if (at == std::string_view::npos || at < from || text.find(separator, at + 1) != std::string_view::npos) return {};
    fields.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  fields.emplace_back(text.substr(from));
  return xb::Value::array(std::move(fields));
}

xb::Value Q_SPLITSTR(xb::Value text, xb::Value list_separator, xb::Value element_separators) {
  const bool by_list = !list_separator.is_nil();
  const bool by_element = !element_separators.is_nil();
  if (!text.is_text() || (!by_list && !by_element)) return {};
  if (by_list && !(list_separator.is_text() && list_separator.text().size() == 1)) return {};
  if (by_element && !(element_separators.is_text() && !element_separators.text().empty())) return {};
  // Splitting the list removes its separator from the elements, so an element separator equal to
  // it could not be found in any of them.
  if (by_list && by_element && element_separators.text().find(list_separator.text()) != std::string::npos) return {};
  // Empty text is an empty list, not an error. Q_SEPELEM would answer NIL for it, since no
  // separator is found.
  if (text.text().empty()) return xb::Value::array();
  if (!by_list) return Q_SEPELEM(text.text(), element_separators.text());
  xb::Value list = Q_SEPLIST(text.text(), list_separator.text().front());
  if (!by_element) return list;
  for (xb::Value& element : list.items()) {
    element = Q_SEPELEM(element.text(), element_separators.text());
    // One element that does not split makes the whole result NIL. With ";" and "=" the text
    // "a=1;b=2" gives two pairs, but "a=1;;b=2" gives NIL because of the empty piece in the
    // middle.
    if (element.is_nil()) return {};
  }
  return list;
}

xb::Value Q_CVLOC(xb::Value text) {
  if (!text.is_text()) return xb::Value::array({xb::Value(""), xb::Value(""), xb::Value::array()});
  // Letters with diacritics must become plain first, because the loop below keeps only digits and
  // A to Z. Both steps have to keep the length, as an index in this copy is stored as a position
  // in the original text.
  std::string plain = upper(transliterate(text.text(), kDiacriticsFrom, kDiacriticsTo));
  // Words written with a-circumflex or i-circumflex give the same key.
  std::replace(plain.begin(), plain.end(), 'I', 'A');
  std::string key;
  std::vector<xb::Value> positions;
  bool in_note = false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (in_note) {
      // The first closing parenthesis ends a note, however many were opened, and a note never
      // closed drops the rest of the text.
      in_note = c != ')';
    } else if (c == '(') {
      in_note = true;
    } else if (xb::is_ascii_digit(c) || (c >= 'A' && c <= 'Z')) {
      key += c;
      // Positions count from 1 and jump over what the key leaves out: "Sf. Ion" gives the key
      // "SFAON" with the positions 1, 2, 5, 6 and 7.
      positions.emplace_back(static_cast<int>(i + 1));
    }
  }
  return xb::Value::array({text, xb::Value(key), xb::Value::array(std::move(positions))});
}

std::string Q_CVCHAR(xb::Value text, xb::Value table) {
  if (!text.is_text()) Q_END(Level::Fatal, kCvCharError);
  if (table.is_array()) {
    // A pair whose replacements are fewer than its letters would leave letters without one.
    if (!xb::is_text_pair(table) || table.items()[1].text().size() < table.items()[0].text().size())
      Q_END(Level::Fatal, kCvCharError);
    return transliterate(text.text(), table.items()[0].text(), table.items()[1].text());
  }
  if (table.is_text()) {
    const std::string& name = table.text();
    // Any name that begins with "852" is accepted, while the other two must match in full. An
    // unknown or empty name leaves the table empty and ends the program below.
    const std::string_view to = name.starts_with("852") ? kPlain852
                                : name == "437"         ? kPlain437
                                : name == "1250"        ? kPlain1250
                                                        : std::string_view();
    if (to.empty()) Q_END(Level::Fatal, kCvCharError);
    return transliterate(text.text(), high_bytes(), to);
  }
  return transliterate(text.text(), kDiacriticsFrom, kDiacriticsTo);
}

std::string Q_CVHTML(xb::Value text, xb::Value special, xb::Value code_page) {
  if (!text.is_text()) Q_END(Level::Fatal, kCvHtmlError);
  if (!(special.is_nil() || special.is_logical() || special.is_array())) Q_END(Level::Fatal, kCvHtmlError);
  if (special.is_array() && !is_pair_list(special)) Q_END(Level::Fatal, kCvHtmlError);
  if (!(code_page.is_nil() || code_page.is_array() || code_page.is_text())) Q_END(Level::Fatal, kCvHtmlError);
  if (code_page.is_text() && !(code_page.text().empty() || code_page.text() == "437" || code_page.text() == "852" ||
                               code_page.text() == "1250"))
    Q_END(Level::Fatal, kCvHtmlError);
  if (code_page.is_array() && !is_pair_list(code_page)) Q_END(Level::Fatal, kCvHtmlError);

  std::vector<std::pair<std::string, std::string>> specials;
  if (special.is_array()) {
    for (const xb::Value& pair : special.items()) specials.emplace_back(pair.items()[0].text(), pair.items()[1].text());
  } else if (special.is_nil() || special.logical()) {
    specials = default_specials();
  }
  const std::string page = code_page.text_or_empty();

  std::string result;
  // The source is walked once and replacements go only into the result, so the "&" of an inserted
  // reference is not converted again: "a<b & c" becomes "a&#60;b &#38; c". Special characters are
  // tried before the code page and so win for a byte found in both. Pairs are compared with a
  // single character, so one whose first text is longer never matches.
  for (char c : text.text()) {
    const std::string character(1, c);
    const auto found =
        std::find_if(specials.begin(), specials.end(), [&](const auto& p) { return p.first == character; });
    const auto byte = static_cast<std::uint8_t>(c);
    if (found != specials.end()) {
      result += found->second;
    } else if (byte >= kFirstHighByte && !page.empty()) {
      result += entity_of(page, byte);
    } else if (byte >= kFirstHighByte && code_page.is_array()) {
      const auto& pairs = code_page.items();
      const auto own = std::find_if(pairs.begin(), pairs.end(),
                                    [&](const xb::Value& p) { return p.items()[0].text() == character; });
      result += own != pairs.end() ? own->items()[1].text() : character;
    } else {
      result += c;
    }
  }
  return result;
}

bool Q_ISHTMXML(xb::TextOrEmpty text) {
  // Lower case lets "<B>" match "</b>", and removing blanks lets a tag written as "</ b >" be
  // recognised.
  std::string t = lower(*text);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  for (std::size_t open = t.find('<'); open != std::string::npos; open = t.find('<', open + 1)) {
    const std::string name = identifier_at(t, open + 1);
    // A closing tag has "/" after the bracket, which begins no name, so it is passed over as an
    // opening tag.
    if (name.empty()) continue;
    const std::size_t close = t.find("</" + name, open + 1);
    // The full name is read again at the closing tag, because a search for "</b" also stops at
    // "</body>".
    if (close != std::string::npos && identifier_at(t, close + 2) == name) return true;
  }
  return false;
}

bool Q_GETATOM(xb::TextOrEmpty text, xb::Value position, xb::Out<std::string> atom) {
  // Anything that is not a number of at least 1 counts as position 1, which keeps the subtraction
  // below from going under zero. A fraction is cut off by the cast.
  const double pos = position.is_number() && position.num() >= 1 ? position.num() : 1;
  const std::string found = identifier_at(*text, static_cast<std::size_t>(pos) - 1);
  // The output is set even when nothing is found, and then becomes empty. In "x_1+y" position 1
  // gives "x_1", position 2 gives "_1" and position 4 gives "" with the result false.
  atom = found;
  return !found.empty();
}

// Q_SEPLIST and Q_SEPELEM are not registered here; Q_SPLITSTR reaches both of them after checking
// the arguments.
void register_text_conversion(xb::FunctionTable& table) {
  table.add<Q_EOLCONV>("Q_EOLCONV");
  table.add<Q_TRIMDBSPACE>("Q_TRIMDBSPACE");
  table.add<Q_SPLITSTR>("Q_SPLITSTR");
  table.add<Q_CVLOC>("Q_CVLOC");
  table.add<Q_CVCHAR>("Q_CVCHAR");
  table.add<Q_CVHTML>("Q_CVHTML");
  table.add<Q_ISHTMXML>("Q_ISHTMXML");
  table.add<Q_GETATOM>("Q_GETATOM");
}

XB_MODULE(register_text_conversion);

}  // namespace qkit
