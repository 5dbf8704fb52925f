#include "print/print_dialog.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/init_string.hpp"
#include "base/keyboard_and_blocks.hpp"
#include "base/named_calls.hpp"
#include "base/open_alias.hpp"
#include "base/safe_text.hpp"
#include "base/station.hpp"
#include "base/table_fields.hpp"
#include "browse/list_window.hpp"
#include "browse/pick_answers.hpp"
#include "print/page_fitting.hpp"
#include "print/printer_tables.hpp"
#include "print/window_listing.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kPrintObject = "X_OPRINT";

// Destinations, as the destination field holds them.
constexpr std::string_view kPrinter = "IMPRIMANTA";
constexpr std::string_view kScreen = "ECRAN";
constexpr std::string_view kDisk = "DISC";
constexpr std::string_view kScreenItem = "ECRAN     ";
constexpr std::string_view kDiskItem = "DISC      ";
constexpr std::string_view kPdfItem = "PDF      ";
constexpr std::string_view kPdf = "PDF";
constexpr std::size_t kDestinationWidth = 10;
constexpr std::string_view kDiskLetter = "D";
constexpr std::string_view kPrinterLetter = "P";

constexpr std::size_t kCodeWidth = 8;
constexpr std::size_t kTypeCodeWidth = 10;
constexpr std::size_t kPrinterNameWidth = 50;

// Usage groups pair printer types with paper types.
constexpr std::string_view kCodeField = "CODE";
constexpr std::string_view kUsedField = "USED";
constexpr char kOffered = 'U';
constexpr int kGroups = 10;

// The printer type's fields.
constexpr std::string_view kInitField = "SINI";
constexpr std::string_view kConversionField = "CVTBL";
constexpr std::string_view kSixLpiField = "S6LPI";
constexpr std::string_view kEightLpiField = "S8LPI";
constexpr int kSixLpi = 6;
constexpr int kEightLpi = 8;
constexpr int kFonts = 4;
constexpr int kNoDensity = 99;
// The control codes travel as stored: read back from the readable form, codes that end with a
// comma would gain a blank byte.
constexpr std::string_view kHexMode = "";
constexpr std::string_view kDosSystem = "DOS";
constexpr std::string_view kWindowsSystem = "WI";
// The paper type's fields.
constexpr std::string_view kLengthField = "LEN";
constexpr std::string_view kWidthField = "WIDTH";
constexpr std::string_view kBothSidesField = "FACEBACK";

// The form: a window of 14 rows and 45 columns, labels at column 1, fields at column 17.
constexpr int kHeight = 14;
constexpr int kWidth = 45;
constexpr int kLabelColumn = 1;
constexpr int kFieldColumn = 17;
constexpr int kFontNameColumn = 19;
constexpr int kFontNameWidth = kWidth - 2 - kFontNameColumn;
constexpr int kCpiColumn = 24;
constexpr int kSecondColumn = 25;
constexpr int kSeparatorColumn = 22;
enum Row : int {
  kCodeRow,
  kPrinterTypeRow,
  kPaperRow,
  kFontRow,
  kDensityRow,
  kFormatRow,
  kPagesRow,
  kSummaryRow,
  kPrinterRow,
  kDestinationRow
};
constexpr int kLastPage = 999;
// Where the helps open, from the dialog's corners.
constexpr int kListAbove = 2;
constexpr int kTypeListBelow = 9;
constexpr int kPrinterListBelow = 7;
constexpr int kListColumn = 1;
constexpr int kDestinationLeft = 34;
constexpr int kFontMenuBelow = 7;
constexpr int kFontMenuLeft = 26;
constexpr int kMostCursorRow = 6;

constexpr std::string_view kTitle = "Listare ";
constexpr std::string_view kSeparator = "-";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kMenuPalette = "MENU";
constexpr std::string_view kFontsTitle = "FONTURI";
constexpr std::string_view kEnterHelp = "Enter      - Revenire cu selectie";
constexpr std::string_view kEscHelp = "Esc        - Revenire fara selectie";
constexpr std::string_view kPrinterHeading = "Imprimanta";
constexpr std::string_view kDefaultHeading = "Impl.";
constexpr std::string_view kYes = "DA";
constexpr std::string_view kSummaryYes = "D";
constexpr std::string_view kSummaryNo = "N";

constexpr std::string_view kNoPrinterType = "Tip imprimanta INEXISTENTA !";
constexpr std::string_view kNoPaperType = "Tip hartie INEXISTENTA !";
constexpr std::string_view kWrongFont = "Font: 1, 2, 3 sau 4 !";
constexpr std::string_view kWrongLpi = "Densitate rinduri: 6 sau 8 lpi !";
constexpr std::string_view kWrongSummary = "Eronat, tastati: D,N";
constexpr std::string_view kWrongDestination = "Destinatie eronata !";
constexpr std::string_view kWrongPrinter = "Imprimanta eronata !";
constexpr std::string_view kWrongPages = "Prima pagina > Ultima pagina";
constexpr std::string_view kNoPdfPrinter = "Nu exista imprimanta PDF !";
constexpr std::string_view kHintWithList = "Q_MESF1ESC";
constexpr std::string_view kHint = "Q_MESESC";

/// A printer of the system as the dialog lists it.
struct Printer {
  std::string name;  ///< padded to 50
  bool is_default = false;
};

/// The printer type's init string taken apart.
struct InitParts {
  std::string system;
  std::string printer;
  std::string codes;
  bool p_flag = false;
};

/// The fields of the form that others redisplay or enable.
struct DialogFields {
  xb::InputFieldPtr code, printer_type, paper, font, lpi, cpi, length, width, first, last, summary, printer,
      destination;
  Value font_name, separator;
};

/// The dialog's state: rebuilt by every X_PRINTWINDOW, read by its checks and helps.
struct PrintDialog {
  std::string destination;
  std::string list_code;
  std::vector<Printer> printers;
  std::string printer_name;
  bool printer_enabled = false;
  InitParts init;
  std::string font_name;
  int page_length = 0;
  int page_width = 0;
  Value eject_mode;
  std::string summary;
  std::string separator{kSeparator};
  std::optional<Window> window;
  DialogFields fields;
};

PrintDialog& dialog() { return xb::rt().state<PrintDialog>(); }
xb::Tables& tables() { return xb::rt().tables(); }

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

std::string trimmed(std::string_view text) { return std::string(xb::trim(text)); }

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  return !part.empty() && xb::ascii_upper(text).find(xb::ascii_upper(part)) != std::string::npos;
}

// --- The tables.

xb::DbfArea* table_of(std::string_view alias) {
  xb::WorkArea* area = tables().find_alias(alias);
  return area ? table_in_area(area->number()) : nullptr;
}

std::string text_of(xb::DbfArea& table, std::string_view field) {
  const Value value = field_value(table, field);
  return value.text_or_empty();
}

int number_of(xb::DbfArea& table, std::string_view field) {
  const Value value = field_value(table, field);
  return value.is_number() ? static_cast<int>(value.num()) : 0;
}

/// A sequence field's bytes, the field right-trimmed.
std::string sequence(xb::DbfArea& table, std::string_view field) {
  return X_CVSECV({std::string(xb::trim_right(text_of(table, field)))});
}

bool has_sequence(xb::DbfArea& table, std::string_view field) { return !trimmed(text_of(table, field)).empty(); }

std::string density_field(int cpi) { return "S" + std::string(cpi < 10 ? "0" : "") + std::to_string(cpi) + "CPI"; }
std::string lpi_field(int lpi) { return "S" + std::to_string(lpi) + "LPI"; }

/// The printer type of the code, the table standing on it; null when it is not found.
xb::DbfArea* printer_type(const std::string& code) {
  xb::DbfArea* table = table_of(kPrinterTypes);
  return table && VF_PRTS({code}, xb::Out<Value>(nullptr), xb::Out<Value>(nullptr)) ? table : nullptr;
}

xb::DbfArea* paper_type(const std::string& code) {
  xb::DbfArea* table = table_of(kPaperTypes);
  return table && VF_PAPS({code}, xb::Out<Value>(nullptr), xb::Out<Value>(nullptr)) ? table : nullptr;
}

std::string group_code(int group) { return std::string(1, kOffered) + std::to_string(group); }

/// The usage group a type belongs to: its USED is exactly one group code.
std::optional<std::string> group_of(xb::DbfArea& table) {
  const std::string used = trimmed(text_of(table, kUsedField));
  for (int group = 0; group < kGroups; ++group)
    if (used == group_code(group)) return used;
  return std::nullopt;
}

/// Moves the table to its first row (within its filter) whose USED holds the group code.
bool locate_partner(std::string_view alias, const std::string& group) {
  xb::DbfArea* table = table_of(alias);
  if (!table) return false;
  const xb::SelectedArea selected(table->number());
  const Value condition = xb::make_block(
      [table, group](xb::Args) { return Value(text_of(*table, kUsedField).find(group) != std::string::npos); });
  return Q_VFCODE(Value(), condition.block_ptr(), {0});
}

Value type_tables() { return Value::array({Value(kPrinterTypes), Value(kPaperTypes)}); }

void go_first_row(std::string_view alias) {
  if (xb::DbfArea* table = table_of(alias)) {
    const xb::SelectedArea selected(table->number());
    table->go_top();
  }
}

// --- The print object.

Value& first_element(Value& slot, Value initial) {
  if (!slot.is_array()) slot = Value::array();
  if (slot.items().empty()) slot.items().push_back(std::move(initial));
  return slot.items()[0];
}

Value& element(Value& slot, std::size_t number) {
  if (!slot.is_array()) slot = Value::array();
  if (slot.items().size() < number) slot.items().resize(number);
  return slot.items()[number - 1];
}

int number_in(const Value& value) { return value.is_number() ? static_cast<int>(value.num()) : 0; }

int font_of(const PrintJob& job) { return number_in(first_element(job.fonts().raw(), Value(1))); }
int lpi_of(const PrintJob& job) { return number_in(first_element(job.line_density().raw(), Value(kSixLpi))); }
void set_lpi(const PrintJob& job, int lpi) { first_element(job.line_density().raw(), Value(kSixLpi)) = Value(lpi); }

/// The widest of the two pages' margins plus the line.
int page_width_of(const PrintJob& job) {
  return std::max(job.margin_odd() + job.right_margin_odd(), job.margin_even() + job.right_margin_even()) + job.width();
}

using SlotOf = Value& (*)(const PrintJob&);

/// A field block over an element of the print object.
Value job_block(SlotOf slot) {
  return xb::make_block([slot](xb::Args args) {
    const std::optional<PrintJob> job = print_object();
    if (!job) return Value();
    Value& element = slot(*job);
    if (!args.empty() && !args[0].deref().is_nil()) element = args[0].deref();
    return element;
  });
}

/// A field block over a member of the dialog's state.
template <class T>
Value state_block(T PrintDialog::*member) {
  return xb::make_block([member](xb::Args args) {
    T& held = dialog().*member;
    if (!args.empty() && !args[0].deref().is_nil()) held = xb::SlotTraits<T>::get(args[0].deref());
    return xb::SlotTraits<T>::put(held);
  });
}

// --- The printers of the system.

std::vector<Printer> system_printers() {
  std::vector<Printer> printers{{std::string(kPrinterNameWidth, ' '), false}};
  const std::optional<Value> listed = call_if_registered("GETPRINTERS", {Value(true), Value(false)});
  if (!listed || !listed->is_array()) return printers;
  const std::optional<Value> standard = call_if_registered("GETDEFAULTPRINTER");
  const std::string default_name = standard && standard->is_text() ? trimmed(standard->text()) : std::string();
  for (const Value& row : listed->items()) {
    const Value name = row.is_array() && !row.items().empty() ? row.items()[0] : row;
    if (!name.is_text()) continue;
    const std::string plain = trimmed(name.text());
    printers.push_back({padded(plain, kPrinterNameWidth), !default_name.empty() && plain == default_name});
  }
  return printers;
}

bool has_printers(const PrintDialog& d) { return d.printers.size() > 1; }

std::string default_printer(const PrintDialog& d) {
  for (const Printer& p : d.printers)
    if (p.is_default) return p.name;
  return std::string(kPrinterNameWidth, ' ');
}

std::optional<std::size_t> printer_containing(const PrintDialog& d, std::string_view part) {
  const std::string wanted = trimmed(part);
  for (std::size_t i = 0; i < d.printers.size(); ++i)
    if (contains_ignoring_case(d.printers[i].name, wanted)) return i;
  return std::nullopt;
}

// --- Redisplay and statuses.

void show(const xb::InputFieldPtr& field) {
  if (field && dialog().window && dialog().window->state().get() != WindowState::New) field->display();
}

void show_say(const Value& say) {
  if (say.is_array() && dialog().window && dialog().window->state().get() != WindowState::New)
    paint_say_item(*dialog().window, SayItem(say.array_ptr()));
}

void set_status(const xb::InputFieldPtr& field, GetStatus status) {
  if (!field) return;
  if (dialog().window && dialog().window->state().get() == WindowState::Active) {
    Q_SETGETSTATUS(Value(xb::ObjectPtr(field)), static_cast<int>(status), {false}, {false});
  } else {
    cargo_of(*field).status() = status;
  }
}

bool is_destination(std::string_view destination, std::string_view kind) { return destination.starts_with(kind); }

// --- Choosing the printer and paper types at the start.

/// The widest line and the longest page the pair allows, and the line density of that page.
struct PairFit {
  int width = 0;
  int length = 0;
  int lpi = kSixLpi;
};

PairFit fit_of(xb::DbfArea& printer, xb::DbfArea& paper, int lpi) {
  PairFit fit;
  const int paper_width = number_of(paper, kWidthField);
  for (const CharDensity& density : kCharDensities)
    if (has_sequence(printer, density_field(density.cpi))) fit.width = available_width(paper_width, density);
  const int length = number_of(paper, kLengthField);
  const bool six = has_sequence(printer, kSixLpiField);
  const bool eight = has_sequence(printer, kEightLpiField);
  const auto at = [&fit, length](int density) {
    fit.lpi = density;
    fit.length = paper_lines(length, density);
  };
  if (lpi == kSixLpi) {
    six ? at(kSixLpi) : at(kEightLpi);
  } else if (lpi == kEightLpi) {
    eight ? at(kEightLpi) : at(kSixLpi);
  } else {
    // With neither sequence the job keeps its own density.
    fit.lpi = lpi;
    fit.length = length;
    if (six) at(kSixLpi);
    if (eight) at(kEightLpi);
  }
  return fit;
}

/// Pairs a printer and a paper type of the first usage group whose pair takes the page.
std::pair<bool, bool> pair_by_groups(const PrintJob& job) {
  PrintDialog& d = dialog();
  xb::DbfArea* printers = table_of(kPrinterTypes);
  xb::DbfArea* papers = table_of(kPaperTypes);
  for (int group = d.page_length == 0 ? 1 : 0; group < kGroups; ++group) {
    if (!locate_partner(kPaperTypes, group_code(group))) continue;
    if (!locate_partner(kPrinterTypes, group_code(group))) break;
    const PairFit fit = fit_of(*printers, *papers, lpi_of(job));
    if (d.page_width <= fit.width && d.page_length <= fit.length) {
      job.printer_type() = text_of(*printers, kCodeField);
      job.paper_type() = text_of(*papers, kCodeField);
      set_lpi(job, fit.lpi);
      return {true, true};
    }
  }
  return {false, false};
}

/// Finds the given types and the partner of one given alone: {printer found, paper found}.
std::pair<bool, bool> choose_types(const PrintJob& job) {
  const std::string printer_code = job.printer_type();
  const std::string paper_code = job.paper_type();
  const bool printer_given = !trimmed(printer_code).empty();
  const bool paper_given = !trimmed(paper_code).empty();
  if (printer_given && paper_given) return {printer_type(printer_code) != nullptr, paper_type(paper_code) != nullptr};
  if (printer_given) {
    xb::DbfArea* printer = printer_type(printer_code);
    if (!printer) return {false, false};
    const std::optional<std::string> group = group_of(*printer);
    if (!group || !locate_partner(kPaperTypes, *group)) return {true, false};
    job.paper_type() = text_of(*table_of(kPaperTypes), kCodeField);
    return {true, true};
  }
  if (paper_given) {
    xb::DbfArea* paper = paper_type(paper_code);
    if (!paper) return {false, false};
    const std::optional<std::string> group = group_of(*paper);
    if (!group || !locate_partner(kPrinterTypes, *group)) return {false, true};
    job.printer_type() = text_of(*table_of(kPrinterTypes), kCodeField);
    return {true, true};
  }
  return pair_by_groups(job);
}

// --- The form.

Value label(int row, std::string_view text) {
  return new_say_item(row, kLabelColumn, xb::make_block([t = std::string(text)](xb::Args) { return Value(t); }));
}

/// Where a field of the dialog stands and how it behaves.
struct DialogField {
  int row;
  int col;
  Value block;
  std::string_view name;
  std::string_view picture;
  GetStatus status;
  bool with_list;
  Value f1;
  Value valid;
};

xb::InputFieldPtr make_field(const DialogField& wanted) {
  auto field = std::make_shared<xb::InputField>(wanted.row, wanted.col, wanted.block, std::string(wanted.name),
                                                std::string(wanted.picture), "");
  field->cargo() =
      new_get_cargo(xb::rt().variables.text_of(wanted.with_list ? kHintWithList : kHint), wanted.f1, wanted.status);
  if (wanted.valid.is_block()) field->set_post_block(wanted.valid);
  return field;
}

Value item_of(const xb::InputFieldPtr& field) { return Value(xb::ObjectPtr(field)); }

/// The value the field's VALID is given.
Value given(xb::Args args) { return args.empty() ? Value() : args[0].deref(); }

Value validation(bool (*check)(xb::Args)) {
  return xb::make_block([check](xb::Args args) { return Value(check(args)); });
}

Value help(bool (*open)()) {
  return xb::make_block([open](xb::Args) { return Value(open()); });
}

int dialog_top() { return dialog().window ? dialog().window->rect().top : 0; }
int dialog_left() { return dialog().window ? dialog().window->rect().left : 0; }
int dialog_bottom() { return dialog().window ? dialog().window->rect().bottom : 0; }

bool valid_printer_type(xb::Args) {
  const std::optional<PrintJob> job = print_object();
  if (!job || !printer_type(job->printer_type())) return Q_VALID(false, {std::string(kNoPrinterType)});
  X_VALPRTS();
  PrintDialog& d = dialog();
  set_status(d.fields.printer, d.printer_enabled ? GetStatus::Valid : GetStatus::Disabled);
  show_say(d.fields.font_name);
  show(d.fields.lpi);
  show(d.fields.printer);
  return true;
}

bool valid_paper_type(xb::Args) {
  const std::optional<PrintJob> job = print_object();
  return Q_VALID(job && paper_type(job->paper_type()), {std::string(kNoPaperType)});
}

bool valid_font(xb::Args) {
  const std::optional<PrintJob> job = print_object();
  const int font = job ? font_of(*job) : 0;
  if (font < 1 || font > kFonts) return Q_VALID(false, {std::string(kWrongFont)});
  xb::DbfArea* printer = printer_type(job->printer_type());
  dialog().font_name = printer ? text_of(*printer, "NF" + std::to_string(font)) : std::string();
  show_say(dialog().fields.font_name);
  return true;
}

bool valid_lpi(xb::Args) {
  const std::optional<PrintJob> job = print_object();
  xb::DbfArea* printer = job ? printer_type(job->printer_type()) : nullptr;
  const int lpi = job ? lpi_of(*job) : 0;
  const bool available = printer && (lpi == kSixLpi || lpi == kEightLpi) && has_sequence(*printer, lpi_field(lpi));
  return Q_VALID(available, {std::string(kWrongLpi)});
}

bool valid_page(xb::Args) { return Q_VALRANGE(Value(0), Value(kLastPage)) && X_VALPG(); }

bool valid_summary(xb::Args) {
  const std::string summary = dialog().summary;
  return Q_VALID(summary == kSummaryYes || summary == kSummaryNo, {std::string(kWrongSummary)});
}

bool valid_printer(xb::Args args) {
  const Value name = given(args);
  return X_VALPRNTR({name.text_or_empty()});
}

bool valid_destination(xb::Args args) {
  const Value destination = given(args);
  return X_VALDEST({destination.text_or_empty()});
}

bool printer_type_help() {
  const int top = dialog_top() - kListAbove;
  return HLP_PRTS(Value(top), Value(kListColumn), Value(dialog_top() + kTypeListBelow), Value(true));
}

bool paper_type_help() {
  const int top = dialog_top() - kListAbove;
  return HLP_PAPS(Value(top), Value(kListColumn), Value(dialog_top() + kTypeListBelow), Value(true));
}

bool destination_help() { return X_HLPDEST({dialog().destination}); }

/// Entering a blank destination opens its list at once.
Value open_list_when_blank() {
  return xb::make_block([](xb::Args) {
    if (trimmed(dialog().destination).empty()) xb::screen().stuff({key::F1});
    return Value(true);
  });
}

Value font_name_say() {
  return new_say_item(kFontRow, kFontNameColumn, xb::make_block([](xb::Args) {
                        return Value(padded("-> " + dialog().font_name, kFontNameWidth));
                      }));
}

Value separator_say() {
  return new_say_item(kPagesRow, kSeparatorColumn, xb::make_block([](xb::Args) { return Value(dialog().separator); }));
}

/// The form list, in field order, with the fields kept for the others.
std::vector<Value> build_form(const PrintJob& job) {
  PrintDialog& d = dialog();
  DialogFields& f = d.fields;
  const GetStatus summary_status = job.summary().raw().is_nil() ? GetStatus::Disabled : GetStatus::Valid;
  f.code = make_field({kCodeRow, kFieldColumn, state_block(&PrintDialog::list_code), "x_cCod", "", GetStatus::Disabled,
                       false, Value(), Value()});
  f.printer_type = make_field(
      {kPrinterTypeRow, kFieldColumn, job_block([](const PrintJob& j) -> Value& { return j.printer_type().raw(); }),
       "x_oPrint[29]", "", GetStatus::Valid, true, help(printer_type_help), validation(valid_printer_type)});
  f.paper =
      make_field({kPaperRow, kFieldColumn, job_block([](const PrintJob& j) -> Value& { return j.paper_type().raw(); }),
                  "x_oPrint[30]", "", GetStatus::Valid, true, help(paper_type_help), validation(valid_paper_type)});
  f.font = make_field({kFontRow, kFieldColumn,
                       job_block([](const PrintJob& j) -> Value& { return first_element(j.fonts().raw(), Value(1)); }),
                       "x_nFont", "9", GetStatus::Valid, true, help(X_HLPFONT), validation(valid_font)});
  f.lpi = make_field({kDensityRow, kFieldColumn, job_block([](const PrintJob& j) -> Value& {
                        return first_element(j.line_density().raw(), Value(kSixLpi));
                      }),
                      "x_nLpi", "9", GetStatus::Valid, false, help(X_VIEWFORMAT), validation(valid_lpi)});
  f.cpi = make_field({kDensityRow, kCpiColumn, job_block([](const PrintJob& j) -> Value& {
                        return first_element(j.char_density().raw(), Value(kCharDensities[0].cpi));
                      }),
                      "x_nCpi", "99", GetStatus::Disabled, false, Value(), Value()});
  f.length = make_field({kFormatRow, kFieldColumn, state_block(&PrintDialog::page_length), "x_nLgPag", "9999",
                         GetStatus::Disabled, false, Value(), Value()});
  f.width = make_field({kFormatRow, kSecondColumn, state_block(&PrintDialog::page_width), "x_nLatPag", "9999",
                        GetStatus::Disabled, false, Value(), Value()});
  f.first = make_field({kPagesRow, kFieldColumn, job_block([](const PrintJob& j) -> Value& { return j.page().raw(); }),
                        "x_oPrint[13]", "@Z 9999", GetStatus::Disabled, false, Value(), validation(valid_page)});
  f.last =
      make_field({kPagesRow, kSecondColumn, job_block([](const PrintJob& j) -> Value& { return j.last_page().raw(); }),
                  "x_oPrint[15]", "@Z 9999", GetStatus::Disabled, false, Value(), validation(valid_page)});
  f.summary = make_field({kSummaryRow, kFieldColumn, state_block(&PrintDialog::summary), "x_cSumar", "@!",
                          summary_status, false, Value(), validation(valid_summary)});
  f.printer = make_field({kPrinterRow, kFieldColumn, state_block(&PrintDialog::printer_name), "x_cImprimanta", "@S25",
                          d.printer_enabled ? GetStatus::Valid : GetStatus::Disabled, true, help(X_HLPPRNTR),
                          validation(valid_printer)});
  f.destination = make_field({kDestinationRow, kFieldColumn, state_block(&PrintDialog::destination), "x_cDest", "@!",
                              GetStatus::ToFill, true, help(destination_help), validation(valid_destination)});
  f.destination->set_pre_block(open_list_when_blank());
  f.font_name = font_name_say();
  f.separator = separator_say();
  return {label(kCodeRow, "Cod lista:"),
          item_of(f.code),
          label(kPrinterTypeRow, "Tip imprimanta:"),
          item_of(f.printer_type),
          label(kPaperRow, "Tip hartie:"),
          item_of(f.paper),
          label(kFontRow, "Font:"),
          item_of(f.font),
          f.font_name,
          label(kDensityRow, "Densitate:       lpi x   cpi"),
          item_of(f.lpi),
          item_of(f.cpi),
          label(kFormatRow, "Format pagina:       x"),
          item_of(f.length),
          item_of(f.width),
          label(kPagesRow, "Nr.pagina:"),
          item_of(f.first),
          f.separator,
          item_of(f.last),
          label(kSummaryRow, "Lista sumara ?"),
          item_of(f.summary),
          label(kPrinterRow, "Imprimanta:"),
          item_of(f.printer),
          label(kDestinationRow, "Destinatia:"),
          item_of(f.destination)};
}

/// The form position of a field.
int position_of(const std::vector<Value>& form, const xb::InputFieldPtr& field) {
  for (std::size_t i = 0; i < form.size(); ++i)
    if (xb::input_field_of(form[i]) == field) return static_cast<int>(i) + 1;
  return 1;
}

std::string initial_destination(const PrintJob& job) {
  if (job.to_printer()) return padded(kPrinter, kDestinationWidth);
  if (job.to_disk()) return padded(kDisk, kDestinationWidth);
  return std::string(kDestinationWidth, ' ');
}

std::string initial_summary(const PrintJob& job) {
  const Value& summary = job.summary().raw();
  if (summary.is_nil()) return " ";
  return summary.is_logical() && summary.logical() ? std::string(kSummaryYes) : std::string(kSummaryNo);
}

void reset_dialog(const PrintJob& job) {
  PrintDialog& d = dialog();
  d = PrintDialog{};
  d.destination = initial_destination(job);
  d.printers = system_printers();
  d.printer_name = std::string(kPrinterNameWidth, ' ');
  d.list_code = padded(job.code().get(), kCodeWidth);
  d.page_length = job.page_length();
  d.page_width = page_width_of(job);
  d.summary = initial_summary(job);
}

// --- Fitting the page to the paper, on confirmation.

/// A failed step of the check.
struct CheckFailed {};

void check(bool passed) {
  if (!passed) throw CheckFailed{};
}

void load_printer_sequences(const PrintJob& job, xb::DbfArea& printer) {
  const PrintDialog& d = dialog();
  Value stored(std::string{});
  X_MERGE_SINI({std::string(kHexMode)}, xb::Out<std::string>(&stored), {d.init.system}, {trimmed(d.printer_name)},
               {d.init.codes}, {d.init.p_flag});
  job.init_sequence() = X_CVSECV({stored.text_or_empty()});
  job.conversion() = sequence(printer, kConversionField);
  for (int font = 1; font <= kFonts; ++font)
    element(job.fonts().raw(), static_cast<std::size_t>(font) + 1) =
        Value(sequence(printer, "SF" + std::to_string(font)));
  const auto attribute = [&printer](Value& slot, std::string_view on, std::string_view off) {
    first_element(slot, Value(false));
    element(slot, 2) = Value(sequence(printer, on));
    element(slot, 3) = Value(sequence(printer, off));
  };
  attribute(job.bold().raw(), "SBLD1", "SBLD0");
  attribute(job.italic().raw(), "SITL1", "SITL0");
  attribute(job.underline().raw(), "SUND1", "SUND0");
}

/// A number right-aligned in four columns.
std::string in_four(int n) {
  constexpr std::size_t kColumns = 4;
  const std::string digits = std::to_string(n);
  return digits.size() >= kColumns ? digits : std::string(kColumns - digits.size(), ' ') + digits;
}

/// The page length against the sheet: the eject mode, or a message and a failure.
Value fit_page_length(const PrintJob& job, xb::DbfArea& paper) {
  PrintDialog& d = dialog();
  const int sheet = paper_lines(number_of(paper, kLengthField), lpi_of(job));
  if (d.page_length == 0) d.page_length = sheet;
  if (d.page_length > sheet) {
    Q_MESERR({"Lg.pagina:" + in_four(d.page_length) + " > lg.hartie:" + in_four(sheet)}, std::nullopt);
    d.page_length = job.page_length();
    throw CheckFailed{};
  }
  return eject_mode_for(sheet, d.page_length);
}

/// The loosest density at which the page fits the paper's width: its width.
int fit_density(const PrintJob& job, xb::DbfArea& printer, xb::DbfArea& paper) {
  PrintDialog& d = dialog();
  const int paper_width = number_of(paper, kWidthField);
  int last_width = 0;
  Value& cpi = first_element(job.char_density().raw(), Value(kCharDensities[0].cpi));
  for (const CharDensity& density : kCharDensities) {
    if (!has_sequence(printer, density_field(density.cpi))) continue;
    last_width = available_width(paper_width, density);
    if (d.page_width <= last_width) {
      cpi = Value(density.cpi);
      element(job.char_density().raw(), 2) = Value(sequence(printer, density_field(density.cpi)));
      show(d.fields.cpi);
      return last_width;
    }
  }
  Q_MESERR({"Lat.pagina:" + std::to_string(d.page_width) + " > lat.hartie:" + std::to_string(last_width)},
           std::nullopt);
  d.page_length = job.page_length();
  d.page_width = page_width_of(job);
  cpi = Value(kNoDensity);
  show(d.fields.cpi);
  throw CheckFailed{};
}

void fit_margins(const PrintJob& job, int available, bool both_sides) {
  const int page_width = dialog().page_width;
  const Margins odd = spread_margins({job.margin_odd(), job.right_margin_odd()}, available, page_width, job.width());
  Margins even = spread_margins({job.margin_even(), job.right_margin_even()}, available, page_width, job.width());
  if (!both_sides) {
    even = odd;
  } else if (!(odd.left >= odd.right && even.left <= even.right)) {
    // The even page mirrors the odd one, its wide margin on the other side of the sheet.
    even = {odd.right, odd.left};
  }
  job.margin_odd() = odd.left;
  job.right_margin_odd() = odd.right;
  job.margin_even() = even.left;
  job.right_margin_even() = even.right;
}

void clear_sequences(const PrintJob& job) {
  job.printer_type() = std::string();
  job.init_sequence() = std::string();
  for (int font = 1; font <= kFonts; ++font)
    element(job.fonts().raw(), static_cast<std::size_t>(font) + 1) = Value(std::string());
  element(job.line_density().raw(), 2) = Value(std::string());
  element(job.char_density().raw(), 2) = Value(std::string());
  for (Value* slot : {&job.bold().raw(), &job.italic().raw(), &job.underline().raw()}) {
    element(*slot, 2) = Value(std::string());
    element(*slot, 3) = Value(std::string());
  }
  job.margin_odd() = 0;
  job.margin_even() = 0;
  job.right_margin_odd() = 0;
  job.right_margin_even() = 0;
}

void apply_destination(const PrintJob& job) {
  const std::string destination = dialog().destination;
  if (is_destination(destination, kScreen)) {
    job.destination() = std::string(kDiskLetter);
    job.code() = padded(std::string(kScreen) + Q_STATID(), kCodeWidth);
    if (!job.eject_mode().raw().is_number()) job.eject_mode().raw() = Value(false);
    clear_sequences(job);
    return;
  }
  job.destination() = std::string(is_destination(destination, kDisk) ? kDiskLetter : kPrinterLetter);
  job.code() = padded(job.code().get(), kCodeWidth);
}

void run_check(const PrintJob& job) {
  PrintDialog& d = dialog();
  xb::DbfArea* printer = printer_type(job.printer_type());
  check(printer != nullptr);
  load_printer_sequences(job, *printer);
  xb::DbfArea* paper = paper_type(job.paper_type());
  check(paper != nullptr);
  // The paper look-up moved no printer row: the printer type's fields still stand.
  element(job.line_density().raw(), 2) = Value(sequence(*printer, lpi_field(lpi_of(job))));
  const Value eject = fit_page_length(job, *paper);
  const int available = fit_density(job, *printer, *paper);
  const Value both_sides = field_value(*paper, kBothSidesField);
  fit_margins(job, available, both_sides.is_logical() && both_sides.logical());
  if (job.eject_mode().raw().is_nil()) job.eject_mode().raw() = eject;
  apply_destination(job);
  d.page_width = page_width_of(job);
  job.first_page() = job.page().get();
  job.page_length() = d.page_length;
  if (!job.summary().raw().is_nil()) job.summary().raw() = Value(d.summary == kSummaryYes);
}

}  // namespace

bool open_printer_tables(Value& state) {
  state = Value::array();
  if (!Q_USEALIAS(type_tables(), state, {std::string()}, std::nullopt)) return false;
  for (std::string_view alias : {kPrinterTypes, kPaperTypes}) {
    xb::DbfArea* table = table_of(alias);
    const std::string filter = "\"U\" $ " + std::string(alias) + "->USED";
    table->set_filter(xb::compile_block(filter), filter);
  }
  return true;
}

void close_printer_tables(const Value& state) { Q_CLOSEALIAS(type_tables(), state); }

std::optional<PrintJob> print_object() {
  const xb::Cell cell = xb::rt().variables.find(kPrintObject);
  if (!cell || !cell->is_array()) return std::nullopt;
  return PrintJob(cell->array_ptr());
}

Value X_PRINTWINDOW() {
  const std::optional<PrintJob> job = print_object();
  if (!job) return Value();
  reset_dialog(*job);
  const bool were_open = table_of(kPrinterTypes) && table_of(kPaperTypes);
  Value open_state;
  const xb::SelectedArea selected(tables().selected());
  if (!open_printer_tables(open_state)) return Value();

  const auto [printer_found, paper_found] = choose_types(*job);
  // The fields take codes of the tables' width, whatever width the caller gave.
  job->printer_type() = padded(printer_found ? job->printer_type().get() : std::string(), kTypeCodeWidth);
  job->paper_type() = padded(paper_found ? job->paper_type().get() : std::string(), kTypeCodeWidth);
  if (!printer_found) go_first_row(kPrinterTypes);
  if (!paper_found) go_first_row(kPaperTypes);
  X_VALPRTS();

  PrintDialog& d = dialog();
  std::vector<Value> form = build_form(*job);
  xb::InputFieldPtr start = d.fields.destination;
  if (!printer_found) {
    start = d.fields.printer_type;
    cargo_of(*start).status() = GetStatus::ToFill;
    cargo_of(*start).error_text().raw() = Value(xb::rt().variables.text_of(kHintWithList));
  } else if (!paper_found) {
    start = d.fields.paper;
    cargo_of(*start).status() = GetStatus::ToFill;
  }
  const int first = position_of(form, start);
  const std::string title = std::string(kTitle) + X_FIRSTLOWER({trimmed(job->name().get())});
  d.window = Window(Q_NEWGETWINDOW(std::string(), Value(Q_WTOP(kHeight)), Value(Q_WLEFT(kWidth)),
                                   Value(Q_WBOTTOM(kHeight)), Value(Q_WRIGHT(kWidth)), Value(title), Value(),
                                   Value::array(std::move(form)), Value::array({Value(first)})));
  if (!were_open) close_printer_tables(open_state);
  return d.window->value();
}

bool X_VALPRTS() {
  PrintDialog& d = dialog();
  const std::optional<PrintJob> job = print_object();
  if (!job) return true;
  xb::DbfArea* printer = trimmed(job->printer_type().get()).empty() ? nullptr : printer_type(job->printer_type());
  const int lpi = lpi_of(*job);
  if (!printer) {
    if (lpi != kSixLpi && lpi != kEightLpi) set_lpi(*job, kSixLpi);
    d.font_name.clear();
    d.init = InitParts{};
  } else {
    d.font_name = text_of(*printer, "NF" + std::to_string(font_of(*job)));
    if (lpi == kSixLpi && !has_sequence(*printer, kSixLpiField)) set_lpi(*job, kEightLpi);
    if (lpi == kEightLpi && !has_sequence(*printer, kEightLpiField)) set_lpi(*job, kSixLpi);
    Value system, name, codes, p_flag;
    X_SPLIT_SINI({std::string(kHexMode)}, {std::string(xb::trim_right(text_of(*printer, kInitField)))},
                 xb::Out<std::string>(&system), xb::Out<std::string>(&name), xb::Out<std::string>(&codes),
                 xb::Out<bool>(&p_flag));
    d.init = {system.text_or_empty(), name.text_or_empty(), codes.text_or_empty(),
              p_flag.is_logical() && p_flag.logical()};
  }
  const std::string system = trimmed(d.init.system);
  const bool names_printer = (system == kDosSystem && d.init.p_flag) || system.starts_with(kWindowsSystem);
  d.printer_enabled = has_printers(d) && names_printer;
  if (d.printer_enabled) {
    if (trimmed(d.init.printer).empty()) {
      d.printer_name = default_printer(d);
    } else {
      const std::optional<std::size_t> found = printer_containing(d, d.init.printer);
      d.printer_name = found ? d.printers[*found].name : std::string(kPrinterNameWidth, ' ');
    }
    if (is_destination(d.destination, kScreen)) d.printer_name = std::string(kPrinterNameWidth, ' ');
  } else {
    d.printer_name = padded(trimmed(d.init.printer), kPrinterNameWidth);
  }
  return true;
}

bool X_VALPRINT() {
  const std::optional<PrintJob> job = print_object();
  if (!job) return false;
  try {
    run_check(*job);
  } catch (const CheckFailed&) {
    return false;
  }
  return true;
}

bool X_VALDEST(xb::TextOrEmpty destination) {
  PrintDialog& d = dialog();
  const std::optional<PrintJob> job = print_object();
  const std::string code = job ? padded(job->code().get(), kCodeWidth) : std::string(kCodeWidth, ' ');
  const bool disk = is_destination(*destination, kDisk);
  const bool printer = is_destination(*destination, kPrinter);
  const bool screen = is_destination(*destination, kScreen);
  if (!disk && !printer && !screen) {
    if (xb::InputFieldPtr field = d.fields.destination) cargo_of(*field).error_text().raw() = Value(kWrongDestination);
    xb::screen().stuff({key::F1});
    return false;
  }
  d.destination = padded(*destination, kDestinationWidth);
  if (job) job->destination() = std::string(printer ? kPrinterLetter : kDiskLetter);
  d.list_code = screen ? padded(std::string(kScreen) + Q_STATID(), kCodeWidth) : code;
  const GetStatus pages = disk ? GetStatus::Disabled : GetStatus::Valid;
  set_status(d.fields.first, pages);
  set_status(d.fields.last, pages);
  d.separator = disk ? " " : std::string(kSeparator);
  show(d.fields.code);
  show(d.fields.printer);
  show_say(d.fields.separator);
  return true;
}

bool X_VALPRNTR(xb::TextOrEmpty name) {
  const PrintDialog& d = dialog();
  if (!d.printer_enabled) return true;
  const std::string wanted = trimmed(*name);
  for (const Printer& p : d.printers)
    if (xb::iequals(trimmed(p.name), wanted)) return true;
  return Q_VALID(false, {std::string(kWrongPrinter)});
}

bool X_VALPG() {
  const PrintDialog& d = dialog();
  const std::optional<PrintJob> job = print_object();
  if (!job) return true;
  const bool in_order = job->last_page() == 0 || job->page() <= job->last_page();
  for (const xb::InputFieldPtr& field : {d.fields.first, d.fields.last}) {
    if (!field) continue;
    if (in_order) {
      cargo_of(*field).status() = GetStatus::Valid;
    } else {
      cargo_of(*field).error_text().raw() = Value(kWrongPages);
      cargo_of(*field).status() = GetStatus::Invalid;
    }
  }
  return in_order;
}

bool X_HLPDEST(xb::TextOrEmpty) {
  PrintDialog& d = dialog();
  std::vector<std::string_view> items = {kPrinter, kScreenItem, kDiskItem};
  if (d.printer_enabled && trimmed(d.init.system).starts_with(kWindowsSystem)) items.push_back(kPdfItem);
  std::vector<Value> commands;
  for (std::string_view item : items) commands.push_back(Value(Q_NEWPCMD(Value(item), Value(), Value(), Value())));
  const ChoiceState state(1);
  Window menu(Q_NEWPULLDOWN(std::string(), Value(dialog_bottom() - 1), Value(dialog_left() + kDestinationLeft), Value(),
                            Value(), Value(), Value(kMenuPalette), Value::array(std::move(commands)), state.value()));
  Q_SETEXITKEY(menu, new_key(key::Enter, kEnterHelp, returns(true)));
  Q_SETEXITKEY(menu, new_key(key::Esc, kEscHelp, returns(false)));
  const Value chosen = Q_POPUPWINDOW(menu, std::nullopt);
  if (!chosen.is_logical() || !chosen.logical()) return true;
  const std::size_t item = static_cast<std::size_t>(std::max(number_in(state.current().raw()), 1)) - 1;
  const std::string_view value = items[std::min(item, items.size() - 1)];
  if (value == kPdfItem) {
    if (!contains_ignoring_case(d.printer_name, kPdf)) {
      const std::optional<std::size_t> pdf = printer_containing(d, kPdf);
      if (!pdf) {
        Q_MESWAR({std::string(kNoPdfPrinter)}, std::nullopt);
        return true;
      }
      d.printer_name = d.printers[*pdf].name;
      show(d.fields.printer);
    }
    type_answer(kPrinter, false);
    return true;
  }
  if (value == kScreenItem) {
    d.printer_name = std::string(kPrinterNameWidth, ' ');
    show(d.fields.printer);
  }
  type_answer(value, false);
  return true;
}

bool X_HLPPRNTR() {
  PrintDialog& d = dialog();
  const int count = static_cast<int>(d.printers.size());
  std::optional<std::size_t> start = printer_containing(d, d.printer_name);
  if (!start) {
    for (std::size_t i = 0; i < d.printers.size(); ++i)
      if (d.printers[i].is_default) start = i;
  }
  const int item = start ? static_cast<int>(*start) + 1 : 1;
  const Value names = xb::make_block([](xb::Args args) {
    const std::vector<Printer>& printers = dialog().printers;
    const int n = args.empty() ? 0 : number_in(args[0].deref());
    return Value(n >= 1 && n <= static_cast<int>(printers.size()) ? printers[n - 1].name : std::string());
  });
  const Value defaults = xb::make_block([](xb::Args args) {
    const std::vector<Printer>& printers = dialog().printers;
    const int n = args.empty() ? 0 : number_in(args[0].deref());
    const bool is_default = n >= 1 && n <= static_cast<int>(printers.size()) && printers[n - 1].is_default;
    return Value(std::string(is_default ? kYes : ""));
  });
  const Value columns =
      Value::array({Value(Q_NEWLCOLUMN(Value(Q_PADC(Value(kPrinterHeading), kPrinterNameWidth, {})), names, Value())),
                    Value(Q_NEWLCOLUMN(Value(kDefaultHeading), defaults, Value()))});
  ListCallerState state;
  state.item() = item;
  state.row() = std::min(item, kMostCursorRow);
  state.count() = count;
  Window list(Q_NEWLISTWINDOW(std::string(), Value(dialog_top() - kListAbove), Value(kListColumn),
                              Value(dialog_top() + kPrinterListBelow), Value(), Value(), Value(kHelpPalette), columns,
                              state.value()));
  Q_SETEXITKEY(list, new_key(key::Enter, kEnterHelp, returns(true)));
  Q_SETEXITKEY(list, new_key(key::Esc, kEscHelp, returns(false)));
  const Value chosen = Q_POPUPWINDOW(list, std::nullopt);
  if (!chosen.is_logical() || !chosen.logical()) return true;
  const int n = number_in(state.item().raw());
  if (n >= 1 && n <= count) type_answer(trimmed(d.printers[static_cast<std::size_t>(n) - 1].name), true);
  return true;
}

bool X_HLPFONT() {
  const std::optional<PrintJob> job = print_object();
  xb::DbfArea* printer = job ? printer_type(job->printer_type()) : nullptr;
  std::vector<Value> commands;
  for (int font = 1; font <= kFonts; ++font) {
    const std::string name = printer ? text_of(*printer, "NF" + std::to_string(font)) : std::string();
    commands.push_back(Value(Q_NEWPCMD(Value(std::to_string(font) + " - " + name), Value(), Value(), Value())));
  }
  const int current = job ? std::clamp(font_of(*job), 1, kFonts) : 1;
  const ChoiceState state(current);
  Window menu(Q_NEWPULLDOWN(std::string(), Value(dialog_top() + kFontMenuBelow), Value(dialog_left() + kFontMenuLeft),
                            Value(), Value(), Value(kFontsTitle), Value(), Value::array(std::move(commands)),
                            state.value()));
  Q_SETEXITKEY(menu, new_key(key::Enter, kEnterHelp, returns(true)));
  Q_SETEXITKEY(menu, new_key(key::Esc, kEscHelp, returns(false)));
  const Value chosen = Q_POPUPWINDOW(menu, std::nullopt);
  if (chosen.is_logical() && chosen.logical()) type_answer(std::to_string(number_in(state.current().raw())), true);
  return true;
}

std::string X_CVSECV(xb::TextOrEmpty hex) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  constexpr std::size_t kGroup = 3;
  constexpr int kNibble = 16;
  std::string bytes;
  const std::string text = xb::ascii_upper(*hex);
  for (std::size_t at = 0; at + 1 < text.size(); at += kGroup) {
    const std::size_t high = kDigits.find(text[at]);
    const std::size_t low = kDigits.find(text[at + 1]);
    // A group that is not two hexadecimal digits stands for no byte.
    if (high == std::string_view::npos || low == std::string_view::npos) continue;
    bytes += static_cast<char>(high * kNibble + low);
  }
  if (bytes.size() == 1 && bytes[0] == '\0') bytes.clear();
  return bytes;
}

std::string X_FIRSTLOWER(xb::TextOrEmpty text) {
  std::string s = *text;
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (s.size() >= 2 && upper(s[0]) && lower(s[1])) s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

Value X_GETPRTNRLIST() {
  std::vector<Value> rows;
  for (const Printer& p : system_printers()) rows.push_back(Value::array({Value(p.name), Value(p.is_default)}));
  return Value::array(std::move(rows));
}

void redisplay_page_fields() {
  const PrintDialog& d = dialog();
  show(d.fields.length);
  show(d.fields.width);
  show(d.fields.first);
}

std::string dialog_destination() { return dialog().destination; }

void register_print_dialog(xb::FunctionTable& table) {
  table.add<X_PRINTWINDOW>("X_PRINTWINDOW");
  table.add<X_VALPRINT>("X_VALPRINT");
  table.add<X_VALPRTS>("X_VALPRTS");
  table.add<X_VALDEST>("X_VALDEST");
  table.add<X_VALPRNTR>("X_VALPRNTR");
  table.add<X_VALPG>("X_VALPG");
  table.add<X_HLPDEST>("X_HLPDEST");
  table.add<X_HLPPRNTR>("X_HLPPRNTR");
  table.add<X_HLPFONT>("X_HLPFONT");
  table.add<X_CVSECV>("X_CVSECV");
  table.add<X_FIRSTLOWER>("X_FIRSTLOWER");
  table.add<X_GETPRTNRLIST>("X_GETPRTNRLIST");
}

XB_MODULE(register_print_dialog);

}  // namespace qkit
