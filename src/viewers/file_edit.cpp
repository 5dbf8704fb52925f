/*
 * Runs a file through an editing window: load, expand tabs, edit, and write back if the window
 * ends with true. The window's first item carries the text, both into the editor and out to the
 * saving and printing code. Printing hangs on two function keys, Alt L directly and F10 through a
 * small menu, and both end in PRINT_NOT. The printing functions are called by name at run time, so
 * their arguments are matched by position alone.
 */
#include "viewers/file_edit.hpp"

#include <string>

#include "base/text_files.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"
#include "viewers/memo_window.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr int kTabWidth = 4;
constexpr int kMenuRow = 4;
constexpr int kMenuOffset = 21;
// The editor's print job: the product and maker of the application identity, two rows
// more than the page, margins on odd and even pages.
constexpr std::size_t kMakerSlot = 1;
constexpr std::size_t kProductSlot = 2;
constexpr int kPageLengthExtra = 2;
constexpr int kMarginOdd = 10;
constexpr int kMarginEven = 0;
/// The total width of a print object (its slot 16), which a free text sets itself.
constexpr std::size_t kJobWidthSlot = 16;

/// Tabs become blanks to the next tab stop, so that words they stood between stay apart.
std::string tabs_expanded(const std::string& text) {
  // With stops every 4 columns, a tab after "ab" stands at column 2 and becomes 2 blanks; a tab at
  // column 4 becomes 4. The column restarts after CR or LF, so each line has its own stops.
  std::string out;
  out.reserve(text.size());
  std::size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      const std::size_t blanks = kTabWidth - column % kTabWidth;
      out.append(blanks, ' ');
      column += blanks;
      continue;
    }
    out.push_back(c);
    column = c == '\n' || c == '\r' ? 0 : column + 1;
  }
  return out;
}

/// Whether the last read failed for another reason than a missing file or folder.
bool read_refused() {
  // This reads the error left by the last file operation, so it must be called straight after the
  // read, before another file call replaces it.
  const int error = xb::FERROR();
  return error != 0 && error != xb::os_error::FileNotFound && error != xb::os_error::PathNotFound;
}

// An item list that is missing, empty or does not begin with a text gives an empty text.
std::string text_of(const Window& w) {
  const Value& items = w.items().raw();
  if (!items.is_array() || items.items().empty() || !items.items()[0].is_text()) return {};
  return items.items()[0].text();
}

}  // namespace

void Q_EDITFILE(xb::TextOrEmpty file, Value title, Value line_length, Value page_length, xb::TextOrEmpty modes) {
  const std::string loaded = Q_MEMOREAD(file);
  // A missing file or folder passes this test, so the window also opens for a name that does not
  // exist yet. Other errors stop here, since saving would replace contents that the user never
  // saw.
  if (read_refused()) {
    Q_MESERR({"Fisierul nu poate fi citit, modificare imposibila: " + *file}, 0.0);
    return;
  }
  xb::Screen& s = xb::screen();
  const Value options = Value::array({Value("E"), Value(0), Value(false), Value(false), line_length, page_length});
  Window w(Q_NEWMEMO(std::string("O"), Value(1), Value(0), Value(s.max_row() - 1), Value(s.max_col()), title,
                     Value("GET"), Value::array({Value(tabs_expanded(loaded))}), options));
  // Either letter, L or P, is enough to offer both keys.
  if (modes->find_first_of("LP") != std::string::npos) {
    const Value name(*file);
    // The blocks hold their own copies of the window handle and the name, because they run later,
    // from inside the window.
    Q_SETFUNCKEY(w, new_key(key::AltL, "Alt L      - Listare",
                            xb::make_block([w, name](xb::Args) { return Value(PRINT_NOT(w, name)); })));
    Q_SETFUNCKEY(w, new_key(key::F10, "F10        - Operatii",
                            xb::make_block([w, name](xb::Args) { return Value(PRINT_PULLDWN(w, name)); })));
  }
  const Value result = Q_POPUPWINDOW(w, std::nullopt);
  // Anything but a logical true counts as leaving without saving, and the file stays untouched.
  if (!result.is_logical() || !result.logical()) return;
  const std::string edited = text_of(w);
  // A text of exactly 60000 bytes is still written; with one byte more the file keeps its old
  // contents.
  if (edited.size() > kMaxEditedText) {
    Q_MESERR({"Text prea lung, modificare nereusita !"}, 0.0);
    return;
  }
  if (!Q_MEMOWRIT(file, Value(edited))) Q_MESERR({"Eroare scriere fisier, modificare nereusita !"}, 0.0);
}

bool PRINT_NOT(Window w, Value) {
  // The print job, its dialog and the memo printer belong to the printing module, which is
  // reached by name.
  const xb::Cell identity_cell = xb::rt().variables.find("Q_APPLIDNT");
  const Value identity = identity_cell ? *identity_cell : Value();
  // Slots count from 1, so slot 2 needs at least two items. A missing variable or a short identity
  // gives empty texts instead of stopping the print.
  const auto part = [&](std::size_t i) {
    return identity.is_array() && identity.items().size() >= i ? identity.items()[i - 1] : Value("");
  };
  const MemoOptions options = memo_options(w);
  const std::string text = text_of(w);
  const int width = options.line_length();
  // The empty values hold the places of arguments left unset; removing one would shift the page
  // length and the margins. A page length of 60 is passed as 62.
  const Value job = xb::call_function(
      "Q_NEWPRINT", {Value(), part(kProductSlot), w.title().raw(), Value::array({part(kMakerSlot)}), Value(), Value(),
                     Value(), Value(), Value(options.page_length().get() + kPageLengthExtra), Value(), Value(),
                     Value(kMarginOdd), Value(kMarginEven)});
  // Slot 16 is index 15 here. The width goes in after the object is made and before X_LIST
  // receives it.
  if (job.is_array()) job.array_ptr()->items[kJobWidthSlot - 1] = Value(width);
  // The block carries copies of the text and the width, so it does not go back to the window while
  // printing. It passes its first argument on to the memo printer, or an empty value when called
  // without one.
  const Value body = xb::make_block([text, width](xb::Args args) {
    const Value printed = args.empty() ? Value() : args[0];
    return xb::call_function("Q_PRINTMEMO", {printed, Value(text), Value(0), Value(), Value(width)});
  });
  xb::call_function("X_LIST", {job, Value(), body, Value()});
  return true;
}

// The result is true on every path, whether the menu could not be built, was left, or led to
// printing.
bool PRINT_PULLDWN(Window w, Value file) {
  const Value item =
      Value::array({Value("Listare  Alt L"), xb::make_block([w, file](xb::Args) { return Value(PRINT_NOT(w, file)); }),
                    Value(), Value(key::AltL)});
  const Value state = Value::array({Value(1)});
  const Value menu = xb::call_function(
      "Q_NEWPULLDOWN", {Value("O"), Value(kMenuRow), Value(xb::screen().max_col() - kMenuOffset), Value(), Value(),
                        Value("Operatii"), Value("*"), Value::array({item}), state});
  const std::optional<Window> pulldown = window_of(menu);
  if (!pulldown) return true;
  // Enter closes the menu with true, which the test below takes as the choice of its single
  // operation; printing then starts after the menu has returned.
  Q_SETEXITKEY(*pulldown, new_key(key::Enter, "Enter      - Executare operatie", returns(true)));
  const Value chosen = Q_POPUPWINDOW(*pulldown, std::nullopt);
  if (chosen.is_logical() && chosen.logical()) PRINT_NOT(w, file);
  return true;
}

void register_file_edit(xb::FunctionTable& table) {
  table.add<Q_EDITFILE>("Q_EDITFILE");
  table.add<PRINT_NOT>("PRINT_NOT");
  table.add<PRINT_PULLDWN>("PRINT_PULLDWN");
}

XB_MODULE(register_file_edit);

}  // namespace qkit
