/*
 * Lets the user browse the catalogue of stored print lists and act on the chosen one: print it
 * again, view it, delete it or hand over to a print package. Q_PRINT opens the two tables, selects
 * the catalogue and runs the menu bar and file window until an action returns .F. The bar's
 * actions find the current row through a shared holder that is filled once the window exists.
 * LIST_DPRINT runs its own dialog, whose fields, checks and progress display share one PageFields.
 * The tables are closed and the previous work area is selected again at the end, also after a
 * break.
 */
#include "print/print_utility.hpp"

#include <memory>
#include <string>
#include <vector>

#include "base/applications.hpp"
#include "base/command_entry.hpp"
#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/running_flag.hpp"
#include "base/table_fields.hpp"
#include "browse/column_blocks.hpp"
#include "browse/file_window.hpp"
#include "browse/pick_lists.hpp"
#include "print/stored_lists.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kTitle = "Utilitar de imprimare";
constexpr std::string_view kEscHelp = "Esc        - Revenire";
constexpr std::string_view kHelpTopic = "uimprim";
constexpr std::string_view kUtilityTopicVariable = "Q_DOCUTIL";
constexpr std::string_view kWindowTopicVariable = "Q_DOCOPEL";
constexpr std::string_view kApplications = "apl";
constexpr std::string_view kCatalogue = "lst";
constexpr std::string_view kReadShared = "RS";
constexpr std::string_view kWriteShared = "WS";
constexpr std::string_view kMenuPalette = "MENU";
constexpr std::string_view kFilePalette = "FILE";
/// The catalogue's index orders: by application, by date and time.
constexpr int kApplicationOrder = 1;
constexpr int kDateOrder = 2;
// The order handed to the list code column.
constexpr int kCodeOrder = 3;
constexpr int kBarRow = 1;
constexpr int kWindowTop = 6;
/// The application column's pick list ends this many rows above the screen's last.
constexpr int kPickListBottomGap = 4;
/// The cursor starts on this column (the list code's).
constexpr int kStartColumn = 4;
/// The application that sees every application's lists.
constexpr std::string_view kAllApplications = "u";

// The re-print dialog.
constexpr int kDialogRows = 10;
constexpr int kDialogColumns = 36;
// The dialog's rows, from the first row under its title; the six fill the window.
constexpr int kCodeRow = 0;
constexpr int kPrinterRow = 1;
constexpr int kPaperRow = 2;
constexpr int kFormatRow = 3;
constexpr int kPagesRow = 4;
constexpr int kDestinationRow = 5;
// Labels start at column 3 and fields at 19. A second field on a row starts at 19 + 4 + 1 = 24,
// which leaves column 23 for the "x" or "-" between the two.
constexpr int kLabelColumn = 3;
constexpr int kFieldColumn = 19;
constexpr int kNumberWidth = 4;
constexpr std::string_view kNumberPicture = "@Z 9999";
// These limits hold for both page fields, whatever the length of the list; pages_valid then
// compares with the list itself.
constexpr int kLowestPage = 1;
constexpr int kHighestPage = 999;
constexpr std::string_view kEnterHelp = "Enter      - Terminare (numai pe ultimul cimp)";
constexpr std::string_view kDestination = "IMPRIMANTA";
constexpr std::string_view kLastPastEnd = "Ultima pagina > nr.pagini din lista";
constexpr std::string_view kFirstPastLast = "Prima pagina > Ultima pagina";

/// Whether the utility is running.
struct PrintUtilityState {
  // Q_PRINT keeps this in the runtime's state, and a call that finds it set returns at once.
  bool running = false;
};

/// The application column passes the lists of the application in the filter and those of
/// no application.
Value application_filter() {
  // The first argument is the row's code, the second the filter text. With filter "c" the codes
  // "c", "ca" and blank pass and "b" does not; the match is on the beginning, after the code has
  // been trimmed.
  return xb::make_block([](xb::Args args) {
    const std::string code = args.empty() ? std::string() : std::string(xb::trim(args[0].deref().text_or_empty()));
    return Value(code.empty() || (args.size() > 1 && code.starts_with(args[1].deref().text_or_empty())));
  });
}

/// The text occurs anywhere in the upper-cased value.
Value name_filter() {
  // Only the row's value is upper-cased, so the filter text must arrive in capitals. "JUR" finds
  // "Registru jurnal". Without a filter argument no row passes.
  return xb::make_block([](xb::Args args) {
    return Value(args.size() > 1 &&
                 xb::ascii_upper(args[0].deref().text_or_empty()).find(args[1].deref().text_or_empty()) !=
                     std::string::npos);
  });
}

Value number_filter() {
  // Q_FNUM decides; an argument that is missing reaches it as NIL.
  return xb::make_block([](xb::Args args) {
    return xb::call_function("Q_FNUM",
                             {args.empty() ? Value() : args[0].deref(), args.size() > 1 ? args[1].deref() : Value()});
  });
}

Value help_block(std::string_view function) {
  // The block keeps its own copy of the function name, since it runs long after the view passed in
  // may have ended.
  return xb::make_block([name = std::string(function)](xb::Args) {
    return xb::call_function(name, {Value(), Value()});
  });
}

Value date_and_time() {
  return xb::make_block([](xb::Args) {
    // The table is looked up when the cell is drawn, not when the column is built, so the
    // catalogue must be the selected area by then. With no table the cell is NIL.
    xb::DbfArea* table = selected_table();
    if (!table) return Value();
    const Value date = xb::call_function("Q_DTOC", {field_value(*table, "LDATE"), Value("aa.ll.zz")});
    return Value(date.text_or_empty() + " " + field_value(*table, "LTIME").text_or_empty());
  });
}

Value column(std::string_view heading, Value value, std::string_view picture, std::string flags, Value filter,
             std::string filter_text, Value order, Value f1) {
  // Wraps the plain texts as values and passes the rest on, which keeps the table of columns below
  // readable.
  return Value(Q_NEWFCOLUMN(Value(heading), std::move(value), Value(picture), Value(flags), std::move(filter),
                            Value(filter_text), std::move(order), std::move(f1)));
}

std::vector<Value> catalogue_columns() {
  // Decides three things for the application column: its flags, its filter text and its order. A
  // user of one application starts with that application's code as the filter and order 0; the
  // all-seeing one gets the application order.
  const bool every_application = application_code() == kAllApplications;
  const Value pick_applications = xb::make_block([](xb::Args) {
    // Read when the pick list opens, so its height follows the screen: with a last row of 24 it
    // ends on row 20.
    const int last = xb::screen().max_row();
    return Value(HLP_PRAPL(Value(kWindowTop), Value(), Value(last - kPickListBottomGap), Value()));
  });
  return {
      column("Ap", field_block("APPL_CODE"), "", every_application ? "C" : "CL", application_filter(),
             every_application ? std::string() : application_code(), Value(every_application ? kApplicationOrder : 0),
             pick_applications),
      column("Id.lista", field_block("LISTCODE"), "", "", prefix_filter(), "", Value(kCodeOrder),
             help_block("Q_HCODE")),
      column("       Nume lista        ", field_block("LISTNAME"), "", "", name_filter(), "", Value(),
             help_block("Q_HNAME")),
      column("  Data - Ora  ", date_and_time(), "", "", Value(), "", Value(kDateOrder), Value()),
      column("Imprimanta", field_block("LPRT"), "", "", prefix_filter(), "", Value(), help_block("Q_HCODE")),
      column("Tip hartie", field_block("LPAP"), "", "", prefix_filter(), "", Value(), help_block("Q_HCODE")),
      column("Npg", field_block("PG_NB"), "999", "", number_filter(), "", Value(), help_block("Q_HNUM")),
  };
}

/// An action of the bar that only acts on a catalogue row.
Value row_action(std::shared_ptr<Value> file, bool (*action)()) {
  // The holder is still empty when the bar is built and is read only when the action runs, which
  // is why it is passed as a shared pointer and not as a window.
  return xb::make_block([file, action](xb::Args) {
    const std::optional<Window> w = window_of(*file);
    // Without a window or a current row the action is skipped, and .T. keeps the utility running.
    // Otherwise the action's own result decides, and .F. would end the utility.
    if (!w || FileWindow(*w).caller().row() <= 0) return Value(true);
    return Value(action());
  });
}

/// The print packages: the enabled general commands "PRINT...", or the built-in one.
Value package_items() {
  const Value packages =
      xb::call_function("GCMD_LIST", {Value(kPackagePrefix), Value(kBuiltInPackage), Value(kBuiltInPackageName)});
  std::vector<Value> items;
  // An answer that is not an array gives an empty list, on which menu_bar leaves out its entry.
  if (!packages.is_array()) return Value::array();
  for (const Value& package : packages.items()) {
    if (!package.is_array()) continue;
    const CommandEntry listed(package);
    const std::string code = listed.code_text();
    const std::string name = listed.name_text();
    // The code is copied into the block because the loop variable is gone when the user picks the
    // item.
    items.emplace_back(Q_NEWPCMD(Value(name), xb::make_block([code](xb::Args) { return Value(EXEC_PPRINT({code})); }),
                                 Value(), Value()));
  }
  return Value::array(std::move(items));
}

Window menu_bar(const std::shared_ptr<Value>& file) {
  std::vector<Value> items;
  items.emplace_back(Q_NEWBCMD(Value("Imprimare directa "), row_action(file, LIST_DPRINT), Value(), Value()));
  const Value packages = package_items();
  // An empty submenu would offer nothing to choose, so the entry appears only when there are
  // packages.
  if (!packages.items().empty()) items.emplace_back(Q_NEWBCMD(Value("Utilitare "), packages, Value(), Value()));
  items.emplace_back(Q_NEWBCMD(Value("Vizualizare "), row_action(file, X_VIEWLIST), Value(), Value()));
  items.emplace_back(Q_NEWBCMD(Value("Stergere "), row_action(file, LIST_DELETE), Value(), Value()));
  items.emplace_back(Q_NEWBCMD(Value("Esc-revenire "), returns(false), Value(), Value()));
  Window bar(Q_NEWMENUBAR(std::nullopt, Value(kBarRow), Value(0), Value(), Value(xb::screen().max_col()), Value(kTitle),
                          Value(kMenuPalette), Value::array(std::move(items)), Value::array({Value(1)})));
  // Key and menu item return the same .F., which run_utility takes as the sign to leave.
  Q_SETEXITKEY(bar, new_key(key::Esc, kEscHelp, returns(false)));
  return bar;
}

Window catalogue_window(int area) {
  // The window starts with the same date order that Q_PRINT sets on the table; the two should be
  // changed together.
  const Value state = Value::array({Value(area), Value(kStartColumn), Value(1), Value(kDateOrder)});
  // The window ends one row above the screen's last.
  Window w(Q_NEWFILEWINDOW(std::nullopt, Value(kWindowTop), Value(0), Value(xb::screen().max_row() - 1),
                           Value(xb::screen().max_col()), Value(), Value(kFilePalette),
                           Value::array(catalogue_columns()), state));
  Q_SETEXITKEY(w, new_key(key::Esc, kEscHelp, returns(false)));
  return w;
}

/// Runs bar and window until the user leaves. The menu runs a chosen action itself; an
/// action is never run a second time here.
void run_utility(int area) {
  // Bar and window need each other: the bar's actions look into this holder, which has to receive
  // the window before Q_FILEMENU can start one of them.
  auto file = std::make_shared<Value>();
  Window bar = menu_bar(file);
  Window w = catalogue_window(area);
  *file = w.value();
  while (true) {
    const Value result = Q_FILEMENU(w, bar, std::nullopt);
    // Only a logical .F. leaves the loop; NIL or another value shows the bar and window again.
    if (result.is_logical() && !result.logical()) return;
  }
}

// The re-print dialog.

/// The two page fields and the variables they edit.
struct PageFields {
  // These two cells hold what the user types. The fields edit them, the checks read them, and
  // LIST_DPRINT takes the chosen range from them.
  std::shared_ptr<Value> first_page;
  std::shared_ptr<Value> last_page;
  xb::InputFieldPtr first;
  xb::InputFieldPtr last;
  // The length of the list, the upper bound for the last page.
  int pages = 0;
};

xb::InputFieldPtr dialog_field(int row, int col, const xb::Cell& cell, std::string_view name, std::string_view picture,
                               bool enabled) {
  // A disabled field only shows its value; an enabled one starts as still to be filled in.
  xb::InputFieldPtr field = new_form_field(row, col, cell, std::string(name), std::string(picture), "");
  field->cargo() = new_get_cargo("", Value(), enabled ? GetStatus::ToFill : GetStatus::Disabled);
  return field;
}

Value say(int row, int col, std::string text) {
  // The block owns its copy of the text.
  return new_say_item(row, col, xb::make_block([text](xb::Args) { return Value(text); }));
}

/// The page check of the two page fields (X_VALPG): first <= last <= the list's pages.
bool pages_valid(const PageFields& range) {
  // A value that is not a number counts as 0.
  const double from = range.first_page->is_number() ? range.first_page->num() : 0;
  const double to = range.last_page->is_number() ? range.last_page->num() : 0;
  if (from <= to && to <= range.pages) return true;
  // For a list of 12 pages, 3 to 13 marks the last field only and 9 to 5 marks both, since either
  // may be the wrong one. Tested first, so 15 to 13, which breaks both rules, reports just the end
  // of the list.
  if (to > range.pages) {
    cargo_of(*range.last).error_text().raw() = Value(kLastPastEnd);
  } else {
    cargo_of(*range.first).error_text().raw() = Value(kFirstPastLast);
    cargo_of(*range.last).error_text().raw() = Value(kFirstPastLast);
  }
  return false;
}

/// The VALID of a page field: within 1 to 999, then the page check.
Value page_check(const std::shared_ptr<PageFields>& range) {
  return xb::make_block([range](xb::Args) {
    const Value in_range = xb::call_function("Q_VALRANGE", {Value(kLowestPage), Value(kHighestPage)});
    // The comparison with the other field runs only when the range check has passed, so its
    // messages are not set for a value outside 1 to 999.
    return Value(in_range.is_logical() && in_range.logical() && pages_valid(*range));
  });
}

std::string dialog_title(const StoredList& list) {
  std::string name(xb::trim(list.name));
  // The name follows the word "Listare" within one title, so its first letter goes small: "Jurnal"
  // gives "Listare jurnal". The test for an empty name guards the access to that letter.
  if (!name.empty()) name[0] = xb::ascii_lower(name.substr(0, 1))[0];
  return "Listare " + name;
}

}  // namespace

bool LIST_DPRINT() {
  const std::optional<StoredList> list = current_stored_list();
  // Nothing to print: without a current list or with zero pages no dialog opens, and .T. keeps the
  // utility's menu going.
  if (!list || list->pages == 0) return true;
  auto range = std::make_shared<PageFields>();
  range->pages = list->pages;
  // The range starts as the whole list, so confirming at once prints everything.
  range->first_page = std::make_shared<Value>(Value::number(1, kNumberWidth, 0));
  range->last_page = std::make_shared<Value>(Value::number(list->pages, kNumberWidth, 0));
  range->first = dialog_field(kPagesRow, kFieldColumn, range->first_page, "X_PG1", kNumberPicture, true);
  range->last =
      dialog_field(kPagesRow, kFieldColumn + kNumberWidth + 1, range->last_page, "X_PG2", kNumberPicture, true);
  // Set after both fields exist, because the check of one may put an error text on the other.
  range->first->set_post_block(page_check(range));
  range->last->set_post_block(page_check(range));
  // The list's own values are shown, not edited.
  const auto shown = [](int row, int col, Value value, std::string_view name, std::string_view picture = "") {
    // Each of these values gets a cell of its own that nothing reads back, so the list's data
    // cannot change through the dialog.
    return Value(
        xb::ObjectPtr(dialog_field(row, col, std::make_shared<Value>(std::move(value)), name, picture, false)));
  };
  const auto number = [](int n) { return Value::number(n, kNumberWidth, 0); };
  constexpr int kSecondField = kFieldColumn + kNumberWidth + 1;
  // Label, field and separator are listed row by row in screen order; the two page fields are the
  // only enabled ones.
  std::vector<Value> form{
      say(kCodeRow, kLabelColumn, "Cod lista:"),
      shown(kCodeRow, kFieldColumn, Value(list->code), "X_COD"),
      say(kPrinterRow, kLabelColumn, "Tip imprimanta:"),
      shown(kPrinterRow, kFieldColumn, Value(list->printer_type), "X_PRT"),
      say(kPaperRow, kLabelColumn, "Tip hartie:"),
      shown(kPaperRow, kFieldColumn, Value(list->paper_type), "X_PAP"),
      say(kFormatRow, kLabelColumn, "Format pag:"),
      shown(kFormatRow, kFieldColumn, number(list->page_length), "X_LEN", kNumberPicture),
      say(kFormatRow, kFieldColumn + kNumberWidth, "x"),
      shown(kFormatRow, kSecondField, number(list->width), "X_WID", kNumberPicture),
      say(kPagesRow, kLabelColumn, "Nr.pagina:"),
      Value(xb::ObjectPtr(range->first)),
      say(kPagesRow, kFieldColumn + kNumberWidth, "-"),
      Value(xb::ObjectPtr(range->last)),
      say(kDestinationRow, kLabelColumn, "Destinatia:"),
      shown(kDestinationRow, kFieldColumn, Value(kDestination), "X_DEST"),
  };
  // Centres the window. With a last row of 24 and a last column of 79 it runs from row 12 - 5 = 7
  // to row 16 and from column 39 - 18 = 21 to column 56.
  const int top = xb::screen().max_row() / 2 - kDialogRows / 2;
  const int left = xb::screen().max_col() / 2 - kDialogColumns / 2;
  Window dialog(Q_NEWGETWINDOW(std::nullopt, Value(top), Value(left), Value(top + kDialogRows - 1),
                               Value(left + kDialogColumns - 1), Value(dialog_title(*list)), Value(),
                               Value::array(std::move(form)), Value::array({Value(1)})));
  Q_SETEXITKEY(dialog, new_key(key::CtrlW, "", Value()));
  Q_SETEXITKEY(dialog, new_key(key::Enter, kEnterHelp, returns(true)));

  Q_BEGWINDOW(dialog, std::nullopt);
  const Value confirmed = Q_READ(dialog);
  // Printing needs a logical .T., which the Enter key returns; any other result just closes the
  // dialog.
  if (confirmed.is_logical() && confirmed.logical()) {
    // The range is taken out before printing starts, because the progress callback overwrites the
    // first-page cell.
    const int from = static_cast<int>(range->first_page->num());
    const int to = static_cast<int>(range->last_page->num());
    // The dialog's first-page field follows the pages as they are printed.
    LIST_PRINT(from, to, [range](int page) {
      *range->first_page = Value::number(page, kNumberWidth, 0);
      // A new value in the cell does not show by itself; the field has to be drawn again.
      range->first->display();
    });
  }
  // The window stays open until LIST_PRINT has returned, since the callback draws into it.
  Q_ENDWINDOW(dialog, std::nullopt);
  return true;
}

// Help for the application column: the user picks a code from the applications table, the same one
// that Q_PRINT opens. The caller gives the position of the list.
bool HLP_PRAPL(Value top, Value left, Value bottom, Value enter) {
  const CodeTablePick applications{
      kApplications, {{"Cod ", "CODE", "C"}, {"  Nume DOS     ", "EXE_FILE", ""}}, "CODE", {}};
  return pick_table_code(applications, std::move(top), std::move(left), std::move(bottom), std::move(enter));
}

bool Q_PRINT() {
  bool& running = xb::rt().state<PrintUtilityState>().running;
  // A call made while the utility is already running, such as from a key or menu inside it, does
  // nothing and returns .T.
  if (running) return true;
  const RunningFlag flag(running);
  const xb::PrivateFrame frame(xb::rt().variables);
  // Both topic variables are private to this call's frame, so the caller's values are not
  // overwritten.
  xb::rt().variables.declare_private(kUtilityTopicVariable, Value(kHelpTopic));
  xb::rt().variables.declare_private(kWindowTopicVariable, Value(kHelpTopic));
  // Taken before the tables are opened, as that may change the selected area.
  const int previous_area = xb::rt().tables().selected();
  // Each array goes to the opening call and again to the closing call for the same table, so the
  // pairs must not be mixed.
  const Value applications = Value::array();
  const Value catalogue = Value::array();
  try {
    // The catalogue is opened only when the applications table could be; if either fails, the
    // utility ends without a window.
    if (Q_USEALIAS(Value(kApplications), applications, {std::string(kReadShared)}, std::nullopt) &&
        Q_USEALIAS(Value(kCatalogue), catalogue, {std::string(kWriteShared)}, std::nullopt)) {
      if (const std::optional<int> area = descriptor_number(kCatalogue)) {
        // The order and the move to the top act on the selected area, so the selection comes
        // first. The date column also reads from it.
        xb::rt().tables().select(*area);
        xb::call_function("DBSETORDER", {Value(kDateOrder)});
        xb::call_function("DBGOTOP");
        run_utility(*area);
      }
    }
  } catch (const xb::Break&) {
    // Leaving the utility's work ends the utility.
  }
  // Reached on the normal path, after a failed opening and after a break alike. The previous area
  // is selected last, so that closing the tables cannot disturb it.
  Q_CLOSEALIAS(Value(kApplications), applications);
  Q_CLOSEALIAS(Value(kCatalogue), catalogue);
  xb::rt().tables().select(previous_area);
  return true;
}

// Only the entry point gets a name here; LIST_DPRINT and HLP_PRAPL are reached through the blocks
// of the bar and the columns.
void register_print_utility(xb::FunctionTable& table) { table.add<Q_PRINT>("Q_PRINT"); }

XB_MODULE(register_print_utility);

}  // namespace qkit
