// The help pages of the filter predicates, shown by the F1 blocks of file-window columns,
// and the two pick popups that type a chosen value into the field or filter that asked.
#include "browse/pick_answers.hpp"
#include "runtime/runtime.hpp"
#include "ui/keys.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

// The help pages and the pick popups are both built with this one letter, so a change here alters
// both.
constexpr std::string_view kPageType = "O";
constexpr std::string_view kHelpPalette = "HELP";
// Help text of the Enter key in both pick popups. Q_HLIST gives its mouse codes an empty text
// instead.
constexpr std::string_view kEnterHelp = "Enter      - Selectare optiune";
constexpr std::string_view kLogicTitle = "Selectare DA sau NU";
constexpr std::string_view kModelTitle = "SELECTARE DUPA MODEL";
// Item a pick popup starts on. pick_popup puts it in the state slot that chosen_item reads back
// after the run.
constexpr int kCurrentItem = 1;

// Draws the arrow shafts and underlines of the example pages. Each character is one byte, so the
// count is also the width in columns. It must not be negative, since the cast would turn it into a
// huge length.
std::string line(int count) { return std::string(static_cast<std::size_t>(count), '\xC4'); }
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

bool shown(Value row, Value col, std::string_view title, const std::vector<std::string>& lines);

/// A pulldown of type "O" at the place, in the help palette, on its first item.
Window pick_popup(const Value& row, const Value& col, const Value& title, std::vector<Value> items) {
  // A fresh one-slot array for each popup, so no choice is carried over from an earlier one.
  const Value state = Value::array({Value(kCurrentItem)});
  // The empty values hold the places of two arguments, so that title, palette, items and state
  // land in theirs.
  return Window(xb::call_function("Q_NEWPULLDOWN", {Value(kPageType), row, col, Value(), Value(), title,
                                                    Value(kHelpPalette), Value::array(std::move(items)), state})
                    .array_ptr());
}

/// The chosen item after a modal run that ended with true, 0 otherwise.
int chosen_item(const Window& popup) {
  // Blocks until the popup closes. Only a logical true counts as a choice, which is why both
  // callers give their exit keys a block made with returns(true) before coming here.
  const Value result = xb::call_function("Q_POPUPWINDOW", {popup.value()});
  if (!result.is_logical() || !result.logical()) return 0;
  const Value& state = popup.caller_state().raw();
  // A state that is no array, is empty or holds no number reads as 0, the same as a cancelled run,
  // so callers need a single test.
  if (!state.is_array() || state.array_ptr()->items.empty() || !state.array_ptr()->items[0].is_number()) return 0;
  return static_cast<int>(state.array_ptr()->items[0].num());
}

// Runs the block in the second slot of the chosen item once the modal run is over. Items count
// from 1, so item 2 is found at index 1. A number out of range, or an entry without a block, does
// nothing.
void run_item_action(const Window& popup, int item) {
  const Value& items = popup.items().raw();
  if (!items.is_array() || item < 1 || static_cast<std::size_t>(item) > items.array_ptr()->items.size()) return;
  const Value& entry = items.array_ptr()->items[static_cast<std::size_t>(item) - 1];
  if (entry.is_array() && entry.array_ptr()->items.size() > 1 && entry.array_ptr()->items[1].is_block())
    xb::eval_block(entry.array_ptr()->items[1]);
}

/// The answer of a pick item, decided by the window active when the popup is built.
Value answer_action(const std::string& value) {
  // Looked up while the items are being built, before the popup itself is run. The blocks below
  // capture the text by value, because they outlive this call inside the item array.
  const std::optional<Window> active = active_window();
  if (active && active->has_type(type_letter::File))
    return xb::make_block([value](xb::Args) { return type_answer(value, false), Value(); });
  if (active && active->has_type(type_letter::Get))
    return xb::make_block([value](xb::Args) { return type_answer(value, true), Value(); });
  // With neither kind of window active the item gets no block. run_item_action then skips it, and
  // Q_HLIST still reports the chosen position.
  return Value();
}

}  // namespace

// Shows the given lines as a modal page and hands back whatever the run returns. The lines are
// passed on as they come, so callers do their own wrapping and alignment.
Value Q_HELP(Value row, Value col, Value title, Value lines) {
  Window page(xb::call_function("Q_NEWMESSAGE",
                                {Value(kPageType), row, col, Value(), Value(), title, Value(kHelpPalette), lines})
                  .array_ptr());
  return xb::call_function("Q_POPUPWINDOW", {page.value()});
}

namespace {
// Shared end of the fixed pages: turns the strings into values and shows them through Q_HELP. The
// result of the run is dropped, so a page reports true however it was closed.
bool shown(Value row, Value col, std::string_view title, const std::vector<std::string>& lines) {
  std::vector<Value> texts(lines.begin(), lines.end());
  Q_HELP(std::move(row), std::move(col), Value(title), Value::array(std::move(texts)));
  return true;
}
}  // namespace

// The text describes the rule that Q_FDOT applies, so the two have to change together. Spaces and
// line() place the arrow and the underline by column, and editing one string shifts the drawing.
bool Q_HDOT(Value row, Value col) {
  return shown(row, col, kModelTitle,
               {"    Selecteaza liniile in  care cimpul incepe cu", "secventa introdusa ca filtru. In pozitia in care",
                "in filtru este punct (.), in cimp poate fi orice", "caracter.                                       ",
                "", "Ex.:   AX91C               AX91C    ", "       XX92C   " + line(8) + ">   AB92C    ",
                "       AB92X                        ", "                          " + line(7) + "   ",
                "                           A.9.     "});
}

// Page for the patterns of Q_FCAR. With keys true it also explains the ~ sign and adds a fourth
// column to the example.
bool Q_HCAR(Value row, Value col, xb::OrEmpty<bool> keys) {
  std::vector<std::string> lines{"    Selecteaza liniile in  care cimpul incepe cu",
                                 "secventa  introdusa  ca  filtru,  tinind cont de",
                                 "urmatoarele caractere speciale:",
                                 "    * - inlocuieste orice caracter din coloana ",
                                 "    # - inlocuieste orice caracter din coloana ",
                                 "        in afara de spatiu (' ')"};
  if (*keys) lines.emplace_back("    ~ - selecteaza cheile de ultimul nivel");
  lines.emplace_back("");
  // Rows of the first three example columns. They pair by index with the rows of fourth, seven in
  // each, so a row added to one list needs a partner in the other.
  std::vector<std::string> example{
      "Ex.:    301      302      3021 ", "        302      3021     3022 ",
      "        3021     3022     3033 ", "        3022     3023          ",
      "        3023                   ", "        " + line(5) + blanks(4) + line(5) + blanks(4) + line(5),
      "                 302*     302# "};
  // Result of the filter 3~ on the keys 301, 302, 3021, 3022 and 3023: 302 is left out because
  // 3021 begins with it, while the other four have no sub-keys.
  const std::vector<std::string> fourth{"    301     ", "    3021    ", "    3022    ",
                                        "    3023    ", "            ", blanks(4) + line(5) + blanks(3),
                                        "    3~      "};
  for (std::size_t i = 0; i < example.size(); ++i) lines.push_back(example[i] + (*keys ? fourth[i] : ""));
  lines.emplace_back("");
  return shown(row, col, kModelTitle, lines);
}

// Page for Q_FDATE, whose filters are dot patterns over the text of the date. The examples suppose
// day, month and two-digit year: ...12/ passes 13/12/90, where positions 4 to 6 are 12/, and fails
// 10/10/91.
bool Q_HDATE(Value row, Value col) {
  return shown(
      row, col, "SELECTARE DATA",
      {"    Selecteaza liniile in care  cimpul incepe cu", "secventa introdusa ca filtru. In pozitia in care",
       "in filtru este punct (.), in cimp poate fi orice", "caracter.                                       ", "",
       "Ex.1.  filtre pentru:", "       Zi   - 02, 02/, 02/12, 02/12/, 02/12/90",
       "       Luna - ../12, ../12/, ../12/90         ", "       An   - ...../90                        ",
       "Ex.2:", "       11/12/91               11/12/91        ",
       "       10/10/91   " + line(8) + ">   13/12/90        ", "       13/12/90", "       10/11/90",
       "                             " + line(10) + "       ", "                              ...12/          "});
}

// Page for Q_FNUM. Its example >100 keeps 12345.98 and 3456.00 and drops -12.23 and 21.12.
bool Q_HNUM(Value row, Value col) {
  return shown(
      row, col, "SELECTARE NUMAR",
      {"    Selecteaza numai liniile in care cimpul satisface", "conditia introdusa in filtru.                        ",
       "    Conditia incepe  cu unul din  semnele =, #, >, <.", "In functie de semn se listeaza liniile in care cimpul",
       "este  egal ( ex. =100),  este  diferit  (ex. #100),  ", "este  mai mare ( ex. >100),  este  mai mic (ex. <100)",
       "decit  numarul introdus ca filtru.                   ", "", "Ex.:   12345.98               12345.98 ",
       "         -12.23   " + line(8) + ">    3456.00 ", "        3456.00                        ",
       "          21.12                        ", "                             " + line(10),
       "                              >100     "});
}

// Page for Q_FEQNE. In the example =SURUB keeps SURUB alone, while the same text without the sign
// would keep SURUBELNITA too.
bool Q_HEQNE(Value row, Value col) {
  return shown(
      row, col, "SELECTARE DUPA CONDITIE",
      {"Daca filtrul incepe cu semnul:               ", "    = se afiseaza liniile in care cimpul este",
       "      exact egal cu restul filtrului;        ", "    # se afiseaza liniile in care cimpul este",
       "      diferit de restul filtrului;           ", "In caz contrar  se afiseaza  liniile  in care",
       "      cimpul incepe cu fitrul introdus.      ", " ", "Ex.:  SURUBELNITA         SURUB              ",
       "      SURUB         " + line(2) + ">                      ", "      CLESTE                                 ",
       "                         " + line(16) + blanks(4), "                          =SURUB             "});
}

// Describes plain comparison by beginning, with no special characters: ALB keeps ALBASTRU and ALB.
bool Q_HCODE(Value row, Value col) {
  return shown(row, col, "SELECTARE COD SAU NUME",
               {"    Selecteaza liniile in care cimpul incepe", "cu sirul de caractere introdus ca filtru.   ", "",
                "Ex.:   ALBASTRU              ALBASTRU       ", "       ROSU       " + line(8) + ">  ALB            ",
                "       GALBUI                               ", "       ALB                                  ",
                "                            " + line(11) + blanks(5), "                             ALB            "});
}

// Page for the search of Q_FNAME anywhere in the field: RES keeps RESITA and also BUCURESTI, which
// has it in the middle.
bool Q_HNAME(Value row, Value col) {
  return shown(
      row, col, "SELECTARE NUME",
      {"    Selecteaza liniile in care  cimpul contine,", "incepind cu oricare pozitie, sirul de caractere",
       "introdus ca filtru.                            ", " ", "Ex.:   CONSTANTA             RESITA            ",
       "       RESITA     " + line(8) + ">  BUCURESTI         ", "       BRASOV                                  ",
       "       BUCURESTI                               ", "                            " + line(11) + blanks(8),
       "                             RES               "});
}

// Asks for yes or no and types D or N. Returns false, with nothing typed, when the popup is left
// without a choice.
bool Q_HLOGIC(Value row, Value col, Value column, Value title) {
  // A text title wins, then the column's first slot with a question mark, then the fixed title. A
  // column headed ACTIV gives "ACTIV ?".
  Value heading = title;
  if (!heading.is_text() && column.is_array() && !column.array_ptr()->items.empty() &&
      column.array_ptr()->items[0].is_text())
    heading = Value(column.array_ptr()->items[0].text() + " ?");
  if (!heading.is_text()) heading = Value(kLogicTitle);
  // Builds a popup item of four slots: label, block, an empty one and the code of the shortcut
  // character. The answer is copied into a string that the block owns.
  const auto item = [](const char* label, char shortcut, const char* answer) {
    const std::string typed = answer;
    return Value::array({Value(label), xb::make_block([typed](xb::Args) { return type_answer(typed, false), Value(); }),
                         Value(), Value(static_cast<int>(shortcut))});
  };
  Window popup = pick_popup(row, col, heading, {item("D - da", 'd', "D"), item("N - nu", 'n', "N")});
  Q_SETEXITKEY(popup, new_key(key::Enter, kEnterHelp, returns(true)));
  const int chosen = chosen_item(popup);
  if (chosen == 0) return false;
  run_item_action(popup, chosen);
  return true;
}

// Offers the entries and types the value of the chosen one. Entries that are not an array give a
// popup without items.
bool Q_HLIST(Value row, Value col, Value /*ignored*/, Value title, Value entries, xb::Out<Value> choice) {
  std::vector<Value> items;
  if (entries.is_array()) {
    for (const Value& entry : entries.array_ptr()->items) {
      // Works on a copy, so the caller's entries keep their values. An entry that is no array
      // becomes four empty slots, a short one is filled up to four and a longer one is cut.
      std::vector<Value> parts = entry.is_array() ? entry.array_ptr()->items : std::vector<Value>{};
      parts.resize(4);
      const std::string value =
          parts[1].is_text() ? parts[1].text() : xb::call_function("TRANSFORM", {parts[1], Value("")}).text_or_empty();
      // The block that types the value takes the value's slot. Items keep the order of the
      // entries, so the chosen position is also the position in the caller's list.
      items.push_back(Value::array({parts[0], answer_action(value), parts[2], parts[3]}));
    }
  }
  Window popup = pick_popup(row, col, title, std::move(items));
  // Enter and both mouse codes end the run with true, the result chosen_item asks for.
  for (const int code : {key::Enter, key::LeftDown, key::LeftDoubleClick})
    Q_SETEXITKEY(popup, new_key(code, code == key::Enter ? kEnterHelp : "", returns(true)));
  const int chosen = chosen_item(popup);
  // Set before the test, so that a cancelled popup leaves 0 with the caller and not an older
  // choice.
  choice = Value(chosen);
  if (chosen == 0) return false;
  run_item_action(popup, chosen);
  return true;
}

// The strings are the names by which xb::call_function and other lookups by name find these
// functions, so renaming one here breaks such calls.
void register_filter_help_pages(xb::FunctionTable& table) {
  table.add<Q_HELP>("Q_HELP");
  table.add<Q_HDOT>("Q_HDOT");
  table.add<Q_HCAR>("Q_HCAR");
  table.add<Q_HDATE>("Q_HDATE");
  table.add<Q_HNUM>("Q_HNUM");
  table.add<Q_HEQNE>("Q_HEQNE");
  table.add<Q_HCODE>("Q_HCODE");
  table.add<Q_HNAME>("Q_HNAME");
  table.add<Q_HLOGIC>("Q_HLOGIC");
  table.add<Q_HLIST>("Q_HLIST");
}

XB_MODULE(register_filter_help_pages);

}  // namespace qkit
