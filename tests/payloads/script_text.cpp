/*
 * Turns a stored script into logical lines and collects the faults in its form, blocks and
 * expressions as plain messages. read_text comes first: it splits, checks and joins the physical
 * lines, and block_faults then walks the resulting LogicalLine list with a stack of open blocks.
 * Single expressions go as text to expression_faults, called_functions and names_used, the last
 * two sharing scan_names. No state is kept between calls, and faults are returned as text rather
 * than thrown.
 */
#include "payloads/script_text.hpp"

#include <array>
#include <cctype>

namespace payloads::testing {
namespace {

// Counted without the CR LF: a line of 205 characters passes, one of 206 is reported.
constexpr std::size_t kMaxLineLength = 205;
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';
constexpr std::size_t kIndentStep = 4;

// The interpreter's keywords in the order in which it tests them.
constexpr std::array<std::string_view, 13> kKeywords = {"#DO",    "#SDO",     "#RETURN", "#WHILE",  "#EXIT",
                                                        "#LOOP",  "#ENDDO",   "#IF",     "#ELSEIF", "#ELSE",
                                                        "#ENDIF", "#EXECUTA", "#DECLARE"};

std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text.substr(first, last - first));
}

std::string where(int line) { return "line " + std::to_string(line) + ": "; }

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Calls back for every name outside string literals with the name and the position after it.
template <typename OnName>
void scan_names(const std::string& text, OnName on_name) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // The literal ends at the next quote of the same kind, so "it's" is skipped as one; an
      // unclosed literal swallows the rest of the text.
      const std::size_t end = text.find(c, i + 1);
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (is_name_start(c) && (i == 0 || !is_name_char(text[i - 1]))) {
      std::size_t end = i;
      while (end < text.size() && is_name_char(text[end])) ++end;
      on_name(i, end);
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < text.size() && (is_name_char(text[i]) || text[i] == '.')) ++i;
    } else if (c == '.' && i + 2 < text.size() && text.find('.', i + 1) != std::string::npos) {
      // Logical literals and operators: .T. .F. .AND. .OR. .NOT.
      const std::size_t end = text.find('.', i + 1);
      const std::string word = upper(text.substr(i, end - i + 1));
      // A known word is skipped whole, so .AND. yields no name AND. Otherwise only the dot is
      // passed, and in a.b.c the names b and c are still found.
      i = (word == ".T." || word == ".F." || word == ".AND." || word == ".OR." || word == ".NOT.") ? end + 1 : i + 1;
    } else {
      ++i;
    }
  }
}

}  // namespace

TextForm read_text(std::string_view text) {
  TextForm form;
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n")
    form.faults.emplace_back("the text does not end with CR LF");

  LogicalLine collecting;
  bool continued = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last piece without CR LF is still read; start then lands past the end of the text, which
    // stops the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view physical = text.substr(start, end - start);
    start = end + 2;
    ++number;

    if (physical.size() > kMaxLineLength) form.faults.push_back(where(number) + "longer than 205 characters");
    for (char c : physical) {
      // Where char is signed, bytes above 127 are negative and fail the first test; where it is
      // unsigned they fail the second. A tab and a lone CR or LF are caught here too.
      if (c < kFirstPrintable || c > kLastPrintable) {
        form.faults.push_back(where(number) + "holds a character outside printable ASCII");
        break;
      }
    }

    const std::size_t indent = physical.find_first_not_of(' ');
    if (indent != std::string_view::npos && indent % kIndentStep != 0)
      form.faults.push_back(where(number) + "indented by other than four blanks a level");

    const std::string line = trimmed(physical);
    if (line.starts_with("//")) {
      if (continued) form.faults.push_back(where(number) + "a comment line ends a continued line");
      continued = false;
      // What was joined before the comment is kept as a logical line. Outside a continuation,
      // collecting is already empty and nothing is added.
      if (!collecting.text.empty()) form.lines.push_back(collecting);
      collecting = {};
      continue;
    }
    if (!continued) collecting = {number, ""};
    if (line.ends_with(";")) {
      // Blanks were trimmed before the ";" is cut, so a blank in front of it survives: "#IF a ;"
      // followed by ".AND. b" becomes "#IF a .AND. b".
      collecting.text += line.substr(0, line.size() - 1);
      continued = true;
      continue;
    }
    collecting.text += line;
    continued = false;
    if (!collecting.text.empty()) form.lines.push_back(collecting);
    collecting = {};
  }
  if (continued) form.faults.emplace_back("the text ends inside a continued line");

  for (const LogicalLine& line : form.lines) {
    // Only the final ";" of a physical line was removed, so one in mid-line, or the first of ";;",
    // shows up here, even inside a string literal.
    if (line.text.find(';') != std::string::npos)
      form.faults.push_back(where(line.first_line) + "\";\" inside a logical line");
  }
  return form;
}

std::string keyword_of(const std::string& line) {
  // The order decides between keywords that share a beginning: "#ELSEIF x" also begins with
  // "#ELSE", and is recognised only because #ELSEIF is tested first.
  for (std::string_view keyword : kKeywords) {
    if (line.starts_with(keyword)) return std::string(keyword);
  }
  return {};
}

std::vector<std::string> block_faults(const std::vector<LogicalLine>& lines) {
  std::vector<std::string> faults;
  std::vector<std::string> open;  // "#IF", "#ELSE" (an #IF past its #ELSE) or "#WHILE"
  auto in_loop = [&] {
    for (const std::string& block : open)
      if (block == "#WHILE") return true;
    return false;
  };
  for (const LogicalLine& line : lines) {
    const std::string keyword = keyword_of(line.text);
    const std::string at = where(line.first_line);
    if (keyword.empty()) {
      if (line.text.starts_with("#")) faults.push_back(at + "not a keyword: " + line.text);
      continue;
    }
    const std::string rest = line.text.substr(keyword.size());
    // keyword_of matches beginnings only, so "#IFx" arrives as #IF with "x" left over. It is
    // reported and then handled as an #IF, which keeps the stack in step with its #ENDIF.
    if (!rest.empty() && rest.front() != ' ') faults.push_back(at + "a keyword run into its text: " + line.text);
    if (keyword == "#IF") {
      open.emplace_back("#IF");
    } else if (keyword == "#WHILE") {
      open.emplace_back("#WHILE");
    } else if (keyword == "#ELSEIF" || keyword == "#ELSE") {
      // Renaming the top entry to #ELSE makes a second #ELSE or a late #ELSEIF fail this test,
      // while #ENDIF still closes the block.
      if (open.empty() || open.back() != "#IF")
        faults.push_back(at + keyword + " outside an #IF or after its #ELSE");
      else if (keyword == "#ELSE")
        open.back() = "#ELSE";
    } else if (keyword == "#ENDIF") {
      if (open.empty() || open.back() == "#WHILE")
        faults.push_back(at + "#ENDIF without its #IF");
      else
        open.pop_back();
    } else if (keyword == "#ENDDO") {
      if (open.empty() || open.back() != "#WHILE")
        faults.push_back(at + "#ENDDO without its #WHILE");
      else
        open.pop_back();
    } else if (keyword == "#EXIT" || keyword == "#LOOP") {
      if (!in_loop()) faults.push_back(at + keyword + " outside a #WHILE");
    } else if (keyword != "#SDO" && keyword != "#EXECUTA") {
      faults.push_back(at + keyword + " is not used by the stored scripts");
    }
    const bool takes_condition = keyword == "#IF" || keyword == "#ELSEIF" || keyword == "#WHILE" || keyword == "#SDO";
    if (takes_condition && trimmed(rest).empty()) faults.push_back(at + keyword + " without its expression");
    // #EXECUTA is in neither group: it passes with or without text.
    if (!takes_condition && keyword != "#EXECUTA" && !trimmed(rest).empty())
      faults.push_back(at + "text after " + keyword);
  }
  if (!open.empty()) faults.push_back("the text ends inside an " + open.back());
  return faults;
}

std::vector<std::string> expression_faults(const std::string& expression) {
  std::vector<std::string> faults;
  std::string brackets;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = expression.find(c, i + 1);
      if (end == std::string::npos) {
        faults.emplace_back("an unclosed string");
        return faults;
      }
      i = end;
    } else if (c == '(' || c == '{' || c == '[') {
      brackets.push_back(c);
    } else if (c == ')' || c == '}' || c == ']') {
      // A closing bracket must match the latest open one: in "(a]" the "]" wants "[" but finds
      // "(", and the check stops there.
      const char opening = c == ')' ? '(' : c == '}' ? '{' : '[';
      if (brackets.empty() || brackets.back() != opening) {
        faults.push_back(std::string("an unpaired \"") + c + "\"");
        return faults;
      }
      brackets.pop_back();
    }
  }
  if (!brackets.empty()) faults.push_back(std::string("an unclosed \"") + brackets.back() + "\"");
  return faults;
}

std::vector<std::string> called_functions(const std::string& expression) {
  std::vector<std::string> calls;
  scan_names(expression, [&](std::size_t start, std::size_t end) {
    std::size_t next = end;
    while (next < expression.size() && expression[next] == ' ') ++next;
    const bool is_call = next < expression.size() && expression[next] == '(';
    // Only a ":" directly before the name marks a method, so o:Add(1) is left out while x:=Len(y)
    // gives LEN.
    const bool is_method = start > 0 && expression[start - 1] == ':';
    if (is_call && !is_method) calls.push_back(upper(expression.substr(start, end - start)));
  });
  return calls;
}

std::vector<std::string> names_used(const std::string& expression) {
  std::vector<std::string> names;
  scan_names(expression, [&](std::size_t start, std::size_t end) {
    // Names before "(" and after ":" are listed too, in order and with repeats: Len(x)+x gives
    // LEN, X, X.
    names.push_back(upper(expression.substr(start, end - start)));
  });
  return names;
}

}  // namespace payloads::testing
