// The text view's search (Ctrl-Q) and its operations popup. The search asks for a text in a
// small form, looks for it without regard to case from the cursor on, through the visible
// entries and then through the rest of the file in blocks, brings the line it is found on to
// the cursor row and marks the found text until the next key.
#include <algorithm>

#include "base/keyboard_and_blocks.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/blocks.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/menus.hpp"
#include "ui/screen_guards.hpp"
#include "ui/window_manager.hpp"
#include "viewers/text_view.hpp"

namespace qkit {

namespace {

using xb::Value;

// The search form.
constexpr int kFormWidth = 30;
constexpr int kFormHeight = 7;
constexpr int kFormRow = 1;
constexpr int kLabelColumn = 1;
constexpr int kFieldColumn = 7;
constexpr std::string_view kFormType = "O";
constexpr std::string_view kFormTitle = "Cautare text";
constexpr std::string_view kFormPalette = "*";
constexpr std::string_view kLabel = "Text:";
constexpr std::string_view kFieldName = "search_text";
constexpr std::string_view kFieldPicture = "@!K";
constexpr std::string_view kNotFound = "Text negasit";

/// The search goes on past the screen in blocks of this many entries.
constexpr int kSearchBlock = 50;
/// The cursor goes no further right than this text column.
constexpr int kLastCursorColumn = 2048;
constexpr double kWaitForKey = 0;

// The operations popup.
constexpr std::string_view kPopupType = "O";
constexpr std::string_view kPopupTitle = "POPUP";
constexpr std::string_view kPopupPalette = "Operatii";
constexpr std::string_view kSearchItem = "Cautare text";
constexpr std::string_view kFreezeItem = "Blocare/deblocare linie si coloana curenta";
constexpr std::string_view kPopupEnterHelp = "Enter      - Executare operatie";

/// The view's state, as the viewer keeps it.
TextViewState state_of(const Window& w) { return TextViewState(w.kind_data().raw().array_ptr()); }

std::string file_name_of(const Window& w) { return file_of_item(w.items()).value_or(""); }

/// The form's place: centred on the text area, inside the screen.
xb::Rect form_place(const Window& w, const TextViewState& s) {
  xb::Screen& screen = xb::screen();
  const xb::Rect area = w.rect();
  xb::Rect r;
  r.left = area.left + (s.text_columns() - kFormWidth) / 2;
  r.top = area.top + (s.text_rows() - kFormHeight) / 2;
  if (r.left < 0) r.left = 1;
  if (r.top < 0) r.top = 1;
  r.right = r.left + kFormWidth - 1;
  r.bottom = r.top + kFormHeight - 1;
  if (r.right > screen.max_col()) {
    r.right = screen.max_col() - 1;
    r.left = r.right - kFormWidth + 1;
  }
  if (r.bottom > screen.max_row()) {
    r.bottom = screen.max_row() - 1;
    r.top = r.bottom - kFormHeight + 1;
  }
  return r;
}

/// Asks for the text to look for on the remembered one; nothing when the form is left
/// without accepting it.
std::optional<std::string> ask_search_text(const Window& w, const TextViewState& s) {
  std::string& remembered = text_view_module().search_text;
  const xb::Cell text = std::make_shared<Value>(remembered);
  const xb::InputFieldPtr field = new_form_field(kFormRow, kFieldColumn, text, std::string(kFieldName),
                                                 std::string(kFieldPicture), standard_hint(kHintEsc));
  const Value say = new_say_item(kFormRow, kLabelColumn, constant_block(Value(kLabel)));
  const xb::Rect place = form_place(w, s);
  const Window form(Q_NEWGETWINDOW(std::string(kFormType), Value(place.top), Value(place.left), Value(place.bottom),
                                   Value(place.right), Value(kFormTitle), Value(kFormPalette),
                                   Value::array({say, Value(xb::ObjectPtr(field))}), Value::array({Value(1)})));
  const Value accepted = Q_POPUPWINDOW(form, std::nullopt);
  if (text->is_text()) remembered = text->text();
  if (!accepted.is_logical() || !accepted.logical()) return std::nullopt;
  return std::string(xb::trim_right(xb::UPPER(remembered)));
}

/// The 1-based column where `wanted` begins in the entry's text at or after `from`.
std::optional<int> match_in(const std::string& text, const std::string& wanted, int from) {
  const std::size_t start = static_cast<std::size_t>(std::max(from, 1) - 1);
  if (start >= text.size()) return std::nullopt;
  const std::size_t at = xb::UPPER(text).find(wanted, start);
  if (at == std::string::npos) return std::nullopt;
  return static_cast<int>(at) + 1;
}

/// Where the text was found: the entry, its line number, its place on the screen (when it
/// is visible) and the column.
struct Found {
  TextLine entry;
  double line = 0;
  std::optional<int> row;
  int column = 0;
};

/// Looks in the visible entries from the cursor on, then past the screen in blocks.
std::optional<Found> find(const TextViewState& s, const std::vector<TextLine>& entries, const std::string& wanted,
                          const std::string& file) {
  const int f = s.frozen_rows();
  const int row = s.cursor_row();
  const auto number_of = [&](std::size_t index) { return s.first_line() + static_cast<double>(index) - f; };
  for (std::size_t i = static_cast<std::size_t>(row - 1); i < entries.size(); ++i) {
    const bool cursor_entry = i == static_cast<std::size_t>(row - 1);
    const int from = cursor_entry ? s.first_column() + s.cursor_column() - s.frozen_columns() - 1 : s.freeze_column();
    if (const std::optional<int> column = match_in(entries[i].text, wanted, from))
      return Found{entries[i], number_of(i), static_cast<int>(i) + 1, *column};
  }
  if (static_cast<int>(entries.size()) < s.text_rows() || entries.empty()) return std::nullopt;
  TextLine last = entries.back();
  double number = number_of(entries.size() - 1);
  while (true) {
    const std::vector<TextLine> block = read_entries_at(s, static_cast<std::int64_t>(last.offset), kSearchBlock, file)
                                            .value_or(std::vector<TextLine>{});
    for (std::size_t i = 1; i < block.size(); ++i)
      if (const std::optional<int> column = match_in(block[i].text, wanted, s.freeze_column()))
        return Found{block[i], number + static_cast<double>(i), std::nullopt, *column};
    if (static_cast<int>(block.size()) < kSearchBlock) return std::nullopt;
    number += static_cast<double>(block.size()) - 1;
    last = block.back();
  }
}

/// Brings an entry found past the screen to the cursor row, the window filled below it.
void bring_to_cursor_row(const Window& w, const TextViewState& s, const Found& found, const std::string& file) {
  const int f = s.frozen_rows();
  const int rows = s.text_rows();
  const std::int64_t last_character = static_cast<std::int64_t>(found.entry.offset + found.entry.text.size()) - 1;
  std::vector<TextLine> lines =
      read_entries_at(s, last_character, -(s.cursor_row() - f), file).value_or(std::vector<TextLine>{});
  if (lines.empty()) lines.push_back(found.entry);
  const int wanted_below = rows - f - static_cast<int>(lines.size());
  if (wanted_below > 0) {
    const std::vector<TextLine> below =
        read_entries_at(s, static_cast<std::int64_t>(found.entry.offset), wanted_below + 1, file)
            .value_or(std::vector<TextLine>{});
    if (below.size() > 1) lines.insert(lines.end(), below.begin() + 1, below.end());
  }
  s.cursor_row() = f + std::min(s.cursor_row() - f, static_cast<int>(lines.size()));
  s.first_line() = found.line - (s.cursor_row() - f) + 1;
  ASSIGN_ALINE(w, entry_list(lines));
}

/// Marks the found text and puts the cursor just after it, sliding the columns to show it.
void mark(const TextViewState& s, const Found& found, std::size_t length) {
  const int fc = s.frozen_columns();
  const int shown = s.text_columns() - fc;
  const double line = s.first_line() + s.cursor_row() - s.frozen_rows() - 1;
  s.found_first_line() = line;
  s.found_last_line() = line;
  s.found_first_column() = found.column;
  s.found_last_column() = found.column + static_cast<int>(length) - 1;
  if (found.column < s.first_column())
    s.first_column() = found.column == s.freeze_column() ? s.freeze_column().get() : found.column - 1;
  const int after = std::min(found.column + static_cast<int>(length), kLastCursorColumn);
  if (after > s.first_column() + shown - 1) s.first_column() = after - shown + 2;
  s.cursor_column() = after - s.first_column() + fc + 1;
}

}  // namespace

bool SEARCH_TEXT(Window w) {
  const TextViewState s = state_of(w);
  const std::optional<std::string> wanted = ask_search_text(w, s);
  if (!wanted) return false;
  const std::string file = file_name_of(w);
  std::optional<Found> found;
  {
    SavedBottomRow saved;
    Q_MESHLP(xb::TextOrEmpty{std::string(kWaitText)}, std::nullopt);
    if (!wanted->empty()) found = find(s, lines_of(s.entries().raw()), *wanted, file);
  }
  if (!found) {
    Q_MESWAR(xb::TextOrEmpty{std::string(kNotFound)}, kWaitForKey);
    return false;
  }
  if (found->row) {
    s.cursor_row() = *found->row;
  } else {
    bring_to_cursor_row(w, s, *found, file);
  }
  mark(s, *found, wanted->size());
  DISPLAY_TEXT(w, xb::TextOrEmpty{"1"});
  xb::screen().set_pos(w.client_row() + s.cursor_row() - 1, w.client_column() + s.cursor_column() - 1);
  DISP_FVIEWSTAT(w);
  return true;
}

void text_view_popup() {
  const auto stuffing = [](int code) {
    return xb::make_block([code](xb::Args) {
      Q_KEYBOARD(Value::array({Value(code)}));
      return Value();
    });
  };
  const Value items = Value::array({Value(Q_NEWPCMD(Value(kSearchItem), stuffing(key::CtrlQ), Value(), Value())),
                                    Value(Q_NEWPCMD(Value(kFreezeItem), stuffing(key::CtrlHome), Value(), Value()))});
  const ChoiceState state(1);
  const Window menu(Q_NEWPULLDOWN(std::string(kPopupType), Value(), Value(), Value(), Value(), Value(kPopupTitle),
                                  Value(kPopupPalette), items, state.value()));
  Q_SETEXITKEY(menu, new_key(key::Enter, kPopupEnterHelp, returns(true)));
  const Value chosen = Q_POPUPWINDOW(menu, std::nullopt);
  if (!chosen.is_logical() || !chosen.logical()) return;
  const Value& number = state.current().raw();
  const std::size_t item = number.is_number() ? static_cast<std::size_t>(number.num()) : 0;
  if (item >= 1 && item <= items.items().size())
    xb::eval_block(CommandItem(items.items()[item - 1].array_ptr()).action().raw());
}

}  // namespace qkit
