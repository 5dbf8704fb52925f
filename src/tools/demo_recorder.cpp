/*
 * Edits a list of recorded screens in which an entry is only a reference to a record, either in
 * the demo table or in a temporary swap table. New and changed screens go to the swap table, and
 * removing a screen only shortens the list, so the demo table stays as it was until save writes
 * the list, in order, to a new table and renames it over the old one. Q_DEMOSCREEN opens, closes
 * or runs the editor by its mode, and the state between these calls lives in the single Recorder.
 * In the editor a key changes that state first, then show_current redraws from it.
 */
#include "tools/demo_recorder.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/open_alias.hpp"
#include "base/quit.hpp"
#include "base/table_fields.hpp"
#include "runtime/file_names.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"

namespace qkit {

namespace demo {

namespace {

using xb::Value;

constexpr std::string_view kAlias = "demo";
constexpr std::string_view kSwapAlias = "swp";
constexpr std::string_view kTemporaryAlias = "tmp";
constexpr std::string_view kOpen = "O";
constexpr std::string_view kClose = "C";
constexpr std::string_view kExclusive = "E";
constexpr double kTries = 5;
constexpr std::string_view kRecorderColour = "bg+/n";
constexpr std::string_view kMessageColour = "n/w";
constexpr std::string_view kExtension = ".dbf";
// A table can have its memo file under either extension, so creating, renaming and erasing go
// through both.
constexpr std::string_view kMemoExtensions[] = {".dbt", ".fpt"};
constexpr std::string_view kFieldNames[] = {"C_ROW", "C_COL", "C_TYPE", "SCR"};
// Field positions count from 1 and follow the order of kFieldNames; has_demo_structure holds the
// demo table to that order, so the numbers can be used directly.
enum Field { RowField = 1, ColField, ShapeField, ScreenField };
/// The last digits of the time that name a new demo table.
constexpr std::size_t kSaveDigits = 4;
constexpr double kHundredths = 100;
constexpr double kLeaveSeconds = 2;
constexpr int kHighestCharacter = 254;
constexpr double kEmptyBufferTone = 150;
constexpr double kEmptyBufferTicks = 1;
// The letters accepted as an answer: D for yes, N for no.
constexpr std::string_view kAnswers = "DN";
constexpr std::string_view kYes = "D";

// Texts with the letter i with a circumflex hold byte 0x8C, its place in the screen code page.
constexpr std::string_view kBadStructure = "ATENTIE! Structura fisierului demo este necorespunzatoare !";
constexpr std::string_view kNotStarted = "ATENTIE! SLIDREC nu s-a initializat !";
constexpr std::string_view kSwapName = "Fisier temporar pentru DEMO";
constexpr std::string_view kUnsavedQuestion =
    "ATENTIE! Modificarile din fisierul demo nu s-au salvat! Salvati (D/N) ? ";
constexpr std::string_view kActivated = "S-a activat rutina SLIDREC! Ecranul precedent s-a copiat \x8Cn buffer.";
constexpr std::string_view kEmptyList = "Fisierul demo este gol sau toate ecranele s\x8Cnt sterse !";
constexpr std::string_view kLeftUnsaved = "Iesire din SLIDREC cu modificari nesalvate...";
constexpr std::string_view kLeftSaved = "Iesire din SLIDREC cu modificari salvate...";
constexpr std::string_view kCopied = "Ecranul curent s-a copiat \x8Cn buffer.";
constexpr std::string_view kMoved = "Ecranul precedent s-a mutat \x8Cn buffer.";
constexpr std::string_view kNothingToCopy = "Nu aveti ce copia sau muta \x8Cn buffer !";
constexpr std::string_view kEmptyBuffer = "Bufferul de ecran este gol.";
constexpr std::string_view kInserted = "Ecranul curent s-a inserat din buffer.";
constexpr std::string_view kPasted = "Fereastra text s-a lipit pe ecran.";
constexpr std::string_view kRefused = "Shift F1, F1 - ajutor";
constexpr std::string_view kSaving = "Se salveaza modificarile din fisierul demo.";
constexpr std::string_view kNewName = "Fisier DEMO nou folosit la salvare";
constexpr std::string_view kNotSaved = "ATENTIE! Nu se pot salva modificarile din fisierul demo!";
constexpr std::string_view kNotRestored = "ATENTIE! Nu se poate restaura starea programului dinaintea salvarii !";
constexpr std::string_view kSaved = " ecrane au fost salvate.";

xb::Screen& scr() { return xb::screen(); }
xb::Tables& tables() { return xb::rt().tables(); }

/// Ends the program on a failure of the recorder; the demo file name goes first, so that
/// the end does not ask to save.
[[noreturn]] void fail(std::string_view message) {
  recorder().demo_file.reset();
  Q_END(Level::Fatal, message);
}

/// Hundredths of seconds since midnight, as digits.
std::string hundredths() {
  const Value seconds = xb::call_function("SECONDS");
  const double now = seconds.is_number() ? seconds.num() : 0;
  // A quarter of a second past noon is 43200.25 seconds and gives "4320025". The digits serve to
  // make file names, not to measure time.
  return std::to_string(static_cast<long long>(std::floor(now * kHundredths)));
}

/// Folder and file name of a descriptor entry, without extension.
std::string descriptor_file(int number) {
  const DescriptorTable descriptors;
  // A missing entry gives an empty text rather than a failure.
  return descriptors.contains(number) ? descriptors[number].file_name().get() : std::string();
}

/// The folder of a descriptor entry, with a trailing separator.
std::string descriptor_folder(std::optional<int> number) {
  const DescriptorTable descriptors;
  return number && descriptors.contains(*number) ? descriptors[*number].folder().get() : std::string();
}

/// The name without its extension.
std::string stem(const std::string& file) { return file.substr(0, file.size() - kExtension.size()); }

bool has_demo_structure(xb::DbfArea& table) {
  if (table.fields().size() != std::size(kFieldNames)) return false;
  // Each name must stand at its own position, since reading and writing later use positions alone.
  for (std::size_t i = 0; i < std::size(kFieldNames); ++i)
    if (table.field_position(kFieldNames[i]) != static_cast<int>(i) + 1) return false;
  return true;
}

Value demo_structure() {
  // DBSTRUCT describes the selected area, so the demo area is selected for the call; the demo
  // table must still be open.
  const xb::SelectedArea selected(recorder().demo_area);
  return xb::call_function("DBSTRUCT");
}

/// Creates a table of the demo structure and opens it exclusively in the selected area.
bool create_and_open(const std::string& file, const Value& structure, std::string_view user,
                     std::optional<std::string_view> alias) {
  xb::call_function("DBCREATE", {Value(file), structure});
  Q_HFDATTRIB({file});
  // Only memo files that exist are treated like the table.
  for (std::string_view memo : kMemoExtensions)
    if (xb::os::path_exists(xb::file_name(stem(file) + std::string(memo))))
      Q_HFDATTRIB({stem(file) + std::string(memo)});
  return Q_NETUSE({file}, {std::string(kExclusive)}, kTries, {std::string(user)},
                  alias ? std::optional<std::string>(std::string(*alias)) : std::nullopt);
}

int number_field(xb::DbfArea& table, int position) {
  const Value value = table.get_field(position);
  return value.is_number() ? static_cast<int>(value.num()) : 0;
}

Image read_image(const Entry& entry) {
  xb::DbfArea* table = table_in_area(entry.area);
  // A closed area gives an empty image, whose screen text is empty too.
  if (!table) return {};
  // Reading moves the record pointer of the entry's table, so callers must not count on its
  // position afterwards.
  table->go_to(entry.record);
  Image image{number_field(*table, RowField), number_field(*table, ColField), number_field(*table, ShapeField), {}};
  const Value screen = table->get_field(ScreenField);
  if (screen.is_text()) image.screen = screen.text();
  return image;
}

// Writes to the record the table stands on; the caller positions or appends first.
void put_image(xb::DbfArea& table, const Image& image) {
  table.put_field(RowField, Value(image.row));
  table.put_field(ColField, Value(image.col));
  table.put_field(ShapeField, Value(image.shape));
  table.put_field(ScreenField, Value(image.screen));
}

/// The list of every record of the demo table, the current position on the last one.
void list_demo_records() {
  Recorder& r = recorder();
  r.screens.clear();
  xb::DbfArea* table = table_in_area(r.demo_area);
  const std::uint32_t count = table ? table->record_count() : 0;
  for (std::uint32_t n = 1; n <= count; ++n) r.screens.push_back({r.demo_area, n});
  // Positions count from 1, which makes the size the last screen and 0 the mark of an empty list.
  r.position = r.screens.size();
}

/// Inserts the buffer after the current screen as a new screen of the swap table.
void insert_buffer() {
  Recorder& r = recorder();
  const Entry entry = new_swap_record();
  write_image(entry, r.buffer);
  // The 1-based position, taken as a 0-based index, is the place just after the current screen: at
  // screen 2 of 3 the new one becomes the third, and the position follows it. In an empty list 0
  // becomes 1.
  r.screens.insert(r.screens.begin() + static_cast<std::ptrdiff_t>(r.position), entry);
  ++r.position;
  r.pending = kInserted;
}

void close_tables() {
  Recorder& r = recorder();
  // The swap area is tested first because the opening may have failed before it existed.
  if (tables().area(r.swap_area)) tables().close(r.swap_area);
  Q_CLOSEALIAS(Value(kAlias), r.open_state);
}

// --- Opening, closing and saving.

bool open_tables() {
  // The demo table comes first because the swap table copies its structure. False means a table
  // could not be opened, while a wrong structure ends the program at once.
  Recorder& r = recorder();
  r.open_state = Value::array();
  if (!Q_USEALIAS(Value(kAlias), r.open_state, {std::string(kExclusive)}, {})) return false;
  r.demo_area = tables().selected();
  xb::DbfArea* table = selected_table();
  if (!table) return false;
  if (!has_demo_structure(*table)) fail(kBadStructure);
  // create_and_open works in the selected area, so a new one is taken here to leave the demo table
  // open in its own.
  r.swap_area = Q_NEWSELECT();
  return create_and_open(r.swap_file, demo_structure(), kSwapName, kSwapAlias);
}

void open_recorder(const Value& image) {
  Recorder& r = recorder();
  // Clears the list, flags and text window of an earlier session before the new names are set.
  r = Recorder{};
  r.buffer = Image{0, 0, 0, image.text_or_empty()};
  // The entry must exist for value() to succeed; Q_DEMOSCREEN returns early when it does not.
  const std::optional<int> demo = descriptor_number(kAlias);
  r.demo_file = descriptor_file(demo.value()) + std::string(kExtension);
  // The time in the name sets this swap file apart from those made at other moments of the day.
  r.swap_file = descriptor_folder(descriptor_number(kTemporaryAlias)) + "d" + hundredths() + std::string(kExtension);
  if (!open_tables()) fail(kNotStarted);
  list_demo_records();
  // An empty demo table starts with the image passed by the caller as its first screen, already
  // counted as an unsaved change.
  if (r.screens.empty() && !r.buffer.screen.empty()) insert_buffer();
}

/// The new table in list order, renamed with its memo file over the old one.
void save() {
  Recorder& r = recorder();
  show_message(std::string(kSaving));
  // The last four digits go into the name: "4320025" gives "demo0025.dbf" in the folder of the
  // demo table.
  const std::string digits = hundredths();
  const std::string new_file = descriptor_folder(descriptor_number(kAlias)) + std::string(kAlias) +
                               digits.substr(digits.size() > kSaveDigits ? digits.size() - kSaveDigits : 0) +
                               std::string(kExtension);
  // Taken now, while the demo table is still open.
  const Value structure = demo_structure();
  {
    const xb::SelectedArea selected(Q_NEWSELECT());
    const int new_area = tables().selected();
    if (!create_and_open(new_file, structure, kNewName, std::nullopt)) fail(kNotSaved);
    xb::DbfArea* table = selected_table();
    // Entries may point to either table, so both stay open until the last image has been copied.
    for (const Entry& entry : r.screens) {
      table->append(false);
      put_image(*table, read_image(entry));
    }
    tables().close(new_area);
  }
  // The old table is closed before its file is replaced. Up to here a failure leaves the old file
  // untouched.
  Q_CLOSEALIAS(Value(kAlias), r.open_state);
  const std::string old_file = xb::file_name(r.demo_file.value());
  const std::string renamed = xb::file_name(new_file);
  if (xb::os::replace_file(renamed, old_file) != 0) fail(kNotSaved);
  // The memo file has to follow its table under the same name, or the long texts would be lost to
  // it.
  for (std::string_view memo : kMemoExtensions) {
    const std::string new_memo = xb::file_name(stem(new_file) + std::string(memo));
    if (xb::os::path_exists(new_memo) &&
        xb::os::replace_file(new_memo, xb::file_name(stem(r.demo_file.value()) + std::string(memo))) != 0)
      fail(kNotSaved);
  }
  xb::DbfArea* swap = table_in_area(r.swap_area);
  if (!swap) fail(kNotRestored);
  // The screens kept in the swap table are now in the demo table, so it is emptied. The list still
  // points to the old records and must be rebuilt below before it is used.
  swap->zap();
  r.open_state = Value::array();
  if (!Q_USEALIAS(Value(kAlias), r.open_state, {std::string(kExclusive)}, {})) fail(kNotRestored);
  // list_demo_records moves to the last screen, so the position is put aside and set again; the
  // user stays on the same screen after saving.
  const std::size_t position = r.position;
  list_demo_records();
  r.position = std::min(position, r.screens.size());
  r.unsaved = false;
  std::string count = std::to_string(r.screens.size());
  // Pads the count to four characters, so 7 appears as "   7".
  if (count.size() < kSaveDigits) count.insert(0, kSaveDigits - count.size(), ' ');
  r.pending = count + std::string(kSaved);
}

void close_recorder() {
  Recorder& r = recorder();
  // Without a demo file name the recorder is not open, which makes a second closing harmless and
  // lets fail skip the question.
  if (!r.demo_file) return;
  if (r.unsaved) {
    // Yes is the answer offered. With another answer, or when the question is abandoned, the
    // changes are dropped along with the swap table.
    Value answer(kYes);
    if (Q_MESQRY({std::string(kUnsavedQuestion)}, {std::string(kAnswers)}, xb::Out<Value>(&answer)) &&
        answer.is_text() && answer.text() == kYes)
      save();
  }
  // The swap table has to be closed before its files are erased.
  close_tables();
  xb::call_function("FERASE", {Value(r.swap_file)});
  for (std::string_view memo : kMemoExtensions)
    xb::os::erase_file(xb::file_name(stem(r.swap_file) + std::string(memo)));
  r = Recorder{};
}

// --- The editor.

/// Shows the current screen, with the text window over it and the pending message.
void show_current() {
  Recorder& r = recorder();
  // With no screens left, a blank image becomes the current one, so that pasting a text window
  // still has something to build on.
  if (r.screens.empty()) {
    scr().fill(scr().whole(), scr().current_colour());
    r.current = screen_image();
    r.current.row = r.current.col = 0;
    r.current.shape = static_cast<int>(xb::CursorShape::Hidden);
    show_image(r.current);
    r.pending.clear();
    show_message(std::string(kEmptyList));
    return;
  }
  r.current = read_image(r.screens[r.position - 1]);
  show_image(r.current);
  // The image covers the whole screen, so the window is drawn after it and the message last.
  if (r.text.shown) show_text_window();
  if (!r.pending.empty()) {
    show_message(r.pending);
    // A pending message is shown once; the next redraw goes without it.
    r.pending.clear();
  }
}

void step(int by) {
  Recorder& r = recorder();
  if (r.screens.empty()) return;
  const long count = static_cast<long>(r.screens.size());
  // Moves around the ends of the list. From screen 1 of 3 one step back, (0 - 1) % 3 is -1, adding
  // 3 gives 2, and the position becomes 3. The second addition is needed because % keeps the sign
  // in C++.
  r.position = static_cast<std::size_t>(((static_cast<long>(r.position) - 1 + by) % count + count) % count + 1);
}

void go_to_end(bool last) {
  Recorder& r = recorder();
  if (!r.screens.empty()) r.position = last ? r.screens.size() : 1;
}

/// Copies the current image into the buffer (Ctrl-Ins), and with `move` takes the screen
/// out of the list (Ctrl-Del). Whether the screen is shown again.
bool to_buffer(bool move) {
  Recorder& r = recorder();
  if (r.screens.empty()) {
    show_message(std::string(kNothingToCopy));
    return false;
  }
  // Copies what was last shown as current, without the text window unless that was pasted.
  r.buffer = r.current;
  if (!move) {
    show_message(std::string(kCopied));
    return false;
  }
  r.screens.erase(r.screens.begin() + static_cast<std::ptrdiff_t>(r.position - 1));
  // The screen before the removed one becomes current. Removing the first of four leaves three and
  // goes round to position 3; removing the only one gives 0.
  r.position = r.screens.empty() ? 0 : r.position == 1 ? r.screens.size() : r.position - 1;
  r.pending = kMoved;
  // Only the list changed and no record was written, so the flag that write_image would set is set
  // here.
  r.unsaved = true;
  return true;
}

bool from_buffer() {
  Recorder& r = recorder();
  if (r.buffer.screen.empty()) {
    show_message(std::string(kEmptyBuffer));
    scr().tone(kEmptyBufferTone, kEmptyBufferTicks);
    return false;
  }
  insert_buffer();
  return true;
}

bool inside_frame(const TextWindow& t, int row, int col) {
  // The frame itself counts as inside, because pasting covers that cell too.
  return row >= t.top && row <= t.bottom && col >= t.left && col <= t.right;
}

/// Pastes the text window into the current screen (Alt-L).
void paste() {
  Recorder& r = recorder();
  // The message row must be put back first, or the message would become part of the saved screen.
  hide_message();
  r.current.screen = scr().save(scr().whole());
  // A cursor that the pasted window would cover is stored as hidden.
  if (inside_frame(r.text, r.current.row, r.current.col)) r.current.shape = static_cast<int>(xb::CursorShape::Hidden);
  if (r.screens.empty()) {
    // With an empty list the pasted screen becomes the first one by way of the buffer, replacing
    // what the buffer held.
    r.buffer = r.current;
    insert_buffer();
  } else {
    Entry& entry = r.screens[r.position - 1];
    // A record of the demo table is not overwritten before saving: the entry is moved to a new
    // swap record. An entry already in the swap table is rewritten in place.
    if (entry.area == r.demo_area) entry = new_swap_record();
    write_image(entry, r.current);
  }
  r.pending = kPasted;
}

void toggle_text_window() {
  Recorder& r = recorder();
  if (r.text.shown) {
    hide_text_window();
  } else {
    show_text_window();
  }
}

void refuse() {
  show_message(std::string(kRefused));
  Q_BEEPKEY(Value());
}

// What the editor does after a key: redraw the current screen, leave the display as it is, or end.
enum class After { Show, Keep, Leave };

/// The keys that move through the list; those of the second group only act while the text
/// window is hidden.
std::optional<After> list_key(int code, bool shown) {
  // No value means the key is not handled here and goes on to the next group. PgUp, PgDn,
  // Ctrl-Home and Ctrl-End move through the list even while the text window is shown.
  switch (code) {
    case key::Space:
    case key::Enter:
    case key::Down:
      if (shown) return std::nullopt;
      [[fallthrough]];
    case key::PgDn: step(1); return After::Show;
    case key::Up:
      if (shown) return std::nullopt;
      [[fallthrough]];
    case key::PgUp: step(-1); return After::Show;
    case key::Home:
      if (shown) return std::nullopt;
      [[fallthrough]];
    case key::CtrlHome: go_to_end(false); return After::Show;
    case key::End:
      if (shown) return std::nullopt;
      [[fallthrough]];
    case key::CtrlEnd: go_to_end(true); return After::Show;
    default: return std::nullopt;
  }
}

/// The editing keys of the shown text window.
std::optional<After> text_key(int code) {
  const TextWindow& t = recorder().text;
  // Codes in this range are taken as characters before the switch is reached.
  if (code >= key::Space && code <= kHighestCharacter) {
    write_char(static_cast<char>(code));
    return After::Show;
  }
  switch (code) {
    case key::Tab:
    case key::ShiftTab: tab(code == key::Tab); break;
    case key::Up: move_cursor(-1, 0); break;
    case key::Down: move_cursor(1, 0); break;
    case key::Left: move_cursor(0, -1); break;
    case key::Right: move_cursor(0, 1); break;
    case key::Home: cursor_to_line_start(); break;
    case key::End: cursor_to_line_end(); break;
    case key::Ins: recorder().text.insert = !t.insert; break;
    case key::Enter:
      // The bottom row belongs to the frame, so the last line of text is bottom - 1. Enter there
      // finds no handler and ends in refuse.
      if (t.row >= t.bottom - 1) return std::nullopt;
      new_line();
      break;
    case key::Del: delete_char(); break;
    case key::Backspace:
      // There is nothing before the first cell inside the frame, so Backspace is refused there.
      // Elsewhere it is a step left followed by a delete.
      if (t.row == t.top + 1 && t.col == t.left + 1) return std::nullopt;
      move_cursor(0, -1);
      delete_char();
      break;
    case key::CtrlY: delete_line(); break;
    case key::CtrlUp: move_text_window(-1, 0); break;
    case key::CtrlDown: move_text_window(1, 0); break;
    case key::CtrlLeft: move_text_window(0, -1); break;
    case key::CtrlRight: move_text_window(0, 1); break;
    case key::AltUp: resize_text_window(-1, 0); break;
    case key::AltDown: resize_text_window(1, 0); break;
    case key::AltLeft: resize_text_window(0, -1); break;
    case key::AltRight: resize_text_window(0, 1); break;
    case key::alt('l'): paste(); break;
    default: return std::nullopt;
  }
  return After::Show;
}

/// The keys that act whether the text window is shown or not.
std::optional<After> general_key(int code) {
  switch (code) {
    case key::CtrlIns: return to_buffer(false) ? After::Show : After::Keep;
    case key::CtrlDel: return to_buffer(true) ? After::Show : After::Keep;
    case key::AltIns: return from_buffer() ? After::Show : After::Keep;
    // No redraw follows, so the display stays as the window functions leave it.
    case key::AltT: toggle_text_window(); return After::Keep;
    case key::alt('f'): read_text_window(); return After::Show;
    case key::alt('w'): save(); return After::Show;
    case key::Esc: return After::Leave;
    case key::F1:
    case key::ShiftF1: show_help(); return After::Keep;
    default: return std::nullopt;
  }
}

After handle(int code) {
  const bool shown = recorder().text.shown;
  // The order decides who gets a key: the list first, then the text window if shown, then the
  // general keys. Home therefore goes to the list while the window is hidden and to the text while
  // it is shown.
  if (std::optional<After> after = list_key(code, shown)) return *after;
  if (shown)
    if (std::optional<After> after = text_key(code)) return *after;
  if (std::optional<After> after = general_key(code)) return *after;
  refuse();
  return After::Keep;
}

void run_editor(const Image& on_display) {
  Recorder& r = recorder();
  r.pending = kActivated;
  tables().select(r.demo_area);
  // The screen the program showed when the editor was called is in the buffer from the start, so
  // Alt-Ins can add it at once.
  r.buffer = on_display;
  show_current();
  while (true) {
    const After after = handle(scr().inkey(0));
    if (after == After::Leave) break;
    if (after == After::Show) show_current();
  }
  // Leaving saves nothing and keeps the recorder open: the list and its unsaved changes are still
  // there at the next call, and close_recorder asks about them.
  show_message(std::string(r.unsaved ? kLeftUnsaved : kLeftSaved));
  scr().inkey(kLeaveSeconds);
  hide_message();
}

}  // namespace

Recorder& recorder() { return xb::rt().state<Recorder>(); }

std::string fill_char() {
  // A text in the variable overrides the default fill.
  const xb::Cell fill = xb::rt().variables.find(kFillVariable);
  return fill && fill->is_text() ? fill->text() : std::string(kFill);
}

Image screen_image() {
  return {scr().row(), scr().col(), static_cast<int>(scr().cursor_shape()), scr().save(scr().whole())};
}

void show_image(const Image& image) {
  scr().restore(scr().whole(), image.screen);
  scr().set_pos(image.row, image.col);
  // The shape may come from a table field, so it is brought into the range of the enumeration
  // before the cast.
  scr().set_cursor_shape(static_cast<xb::CursorShape>(std::clamp(image.shape, 0, xb::cursor_shape_count - 1)));
  // The restored image has covered the message row; with the flag left on, hide_message would put
  // an outdated row over it.
  recorder().message_shown = false;
}

void show_message(const std::string& text) {
  Recorder& r = recorder();
  const xb::Rect row{kMessageRow, 0, kMessageRow, kScreenCols - 1};
  // Only the first message saves the row. A second one replaces the text and keeps the original
  // row, not the first message, for hide_message.
  if (!r.message_shown) r.message_saved = scr().save(row);
  r.message_shown = true;
  const std::string previous = scr().set_colours(kMessageColour);
  const std::string shown = text.substr(0, kScreenCols);
  const int left = (kScreenCols - static_cast<int>(shown.size())) / 2;
  scr().fill(row, scr().current_colour());
  scr().write(kMessageRow, left, shown, scr().current_colour());
  scr().set_colours(previous);
  const TextWindow& t = r.text;
  // The cursor goes back to where the user is working: in the text window if shown, otherwise at
  // the place stored with the image.
  if (t.shown) {
    scr().set_pos(t.row, t.col);
  } else {
    scr().set_pos(r.current.row, r.current.col);
  }
  // On the message row the cursor would stand in the message, so it is hidden; hide_message gives
  // it its shape back.
  if (scr().row() == kMessageRow) scr().set_cursor_shape(xb::CursorShape::Hidden);
}

void hide_message() {
  Recorder& r = recorder();
  if (!r.message_shown) return;
  scr().restore({kMessageRow, 0, kMessageRow, kScreenCols - 1}, r.message_saved);
  r.message_shown = false;
  if (scr().row() == kMessageRow)
    scr().set_cursor_shape(static_cast<xb::CursorShape>(std::clamp(r.current.shape, 0, xb::cursor_shape_count - 1)));
}

void write_image(const Entry& entry, const Image& image) {
  xb::DbfArea* table = table_in_area(entry.area);
  if (!table) return;
  table->go_to(entry.record);
  put_image(*table, image);
  table->commit(false);
  // Set only when a record was really written; a closed table returns before this.
  recorder().unsaved = true;
}

Entry new_swap_record() {
  Recorder& r = recorder();
  xb::DbfArea* swap = table_in_area(r.swap_area);
  // A closed swap table gives a default entry instead of a record.
  if (!swap) return {};
  swap->append(false);
  return {r.swap_area, swap->record_number()};
}

}  // namespace demo

using demo::recorder;

xb::Value Q_DEMOSCREEN(xb::Value image, xb::TextOrEmpty mode) {
  // Without a "demo" entry in the descriptor table the call does nothing.
  if (!descriptor_number(demo::kAlias)) return {};
  // Taken before colours or messages change anything, since it is both the editor's starting
  // buffer and what is put back at the end.
  const demo::Image on_display = demo::screen_image();
  const xb::SelectedArea selected(xb::rt().tables().selected());
  const std::string colours = xb::screen().set_colours(demo::kRecorderColour);
  const xb::PrivateFrame frame(xb::rt().variables);
  // The fill variable is private to this call, and fill_char finds it while the editor runs.
  xb::rt().variables.declare_private(demo::kFillVariable, xb::Value(demo::kFill));
  if (*mode == demo::kOpen) {
    // Each start-up opens the recorder: the one opened before is closed first.
    demo::close_recorder();
    demo::open_recorder(image);
  } else if (*mode == demo::kClose) {
    demo::close_recorder();
  } else if (recorder().demo_file) {
    demo::run_editor(on_display);
  }
  xb::screen().set_colours(colours);
  demo::show_image(on_display);
  return {};
}

void register_demo_recorder(xb::FunctionTable& table) { table.add<Q_DEMOSCREEN>("Q_DEMOSCREEN"); }

XB_MODULE(register_demo_recorder);

}  // namespace qkit
