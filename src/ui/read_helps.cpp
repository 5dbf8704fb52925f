// The helps of a form: F1 in a field, and the Shift-F1 pages of keys.
#include <string>
#include <utility>
#include <vector>

#include "base/named_calls.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "ui/bottom_line.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kPageType = "O";
constexpr std::string_view kHelpPalette = "HELP";
constexpr std::string_view kNavigationTitle = "Taste de navigare intre cimpuri";
constexpr std::string_view kEditingTitle = "Taste de editare a unui cimp";
constexpr std::size_t kKeyNameWidth = 10;
constexpr std::string_view kIndent = "    ";
constexpr std::string_view kBlankLine = " ";

// Code page 437: the arrows and the lower half block.
constexpr std::string_view kUp = "\x18";
constexpr std::string_view kDown = "\x19";
constexpr std::string_view kLeftArrow = "\x1B";
constexpr std::string_view kRightArrow = "\x1A";
constexpr std::string_view kLowerHalf = "\xDC";

/// A key line: four blanks, the key name in 10 columns, "- " and the text.
Value key_line(std::string_view name, std::string_view text) {
  std::string line(kIndent);
  line += name;
  // Pads or cuts the line to 14 characters, so the dashes stand in one column. "BackSpace" has 9
  // letters and gets one blank; a name longer than 10 would lose its end.
  line.resize(kIndent.size() + kKeyNameWidth, ' ');
  line += "- ";
  line += text;
  return Value(line);
}

std::vector<Value> navigation_lines() {
  const std::string ctrl = "Ctrl ";
  return {Value(kBlankLine),
          key_line(kUp, "Cimpul precedent"),
          key_line(kDown, "Cimpul urmator"),
          Value(kBlankLine),
          key_line(ctrl + std::string(kLeftArrow), "Cimpul precedent"),
          key_line(ctrl + std::string(kRightArrow), "Cimpul urmator"),
          Value(kBlankLine),
          key_line("Enter", "Cimpul urmator"),
          Value(kBlankLine),
          key_line("Home", "Primul cimp din fereastra"),
          key_line("End", "Ultimul cimp din fereastra"),
          Value(kBlankLine)};
}

std::vector<Value> editing_lines() {
  // 4 + 10 + 2 = 16 blanks put the continued text right under the text of the line above, past its
  // "- ".
  const std::string continued = std::string(kIndent.size() + kKeyNameWidth + 2, ' ') + "a cimpului curent";
  return {Value("NAVIGARE INTR-UN CIMP:"),
          key_line(kLeftArrow, "Un caracter la stinga"),
          key_line(kRightArrow, "Un caracter la dreapta"),
          Value(kBlankLine),
          Value("CHEI DE EDITARE:"),
          key_line("Del", "Sterge caracterul curent"),
          key_line("BackSpace", "Sterge car.din fata cursorului"),
          key_line("Ctrl T", "Sterge cuvintul urmator din cimp"),
          key_line("Ctrl Y", "Sterge cimpul curent"),
          key_line("Ctrl U", "Restaureaza valoarea initiala"),
          Value(continued),
          Value(kBlankLine),
          Value("CHEI DE BASCULARE:"),
          key_line("Ins", "Inserare:" + std::string(kLowerHalf) + " / Suprascrire:_"),
          Value(kBlankLine)};
}

/// A message window of lines, its Shift-F1 without action.
Value message_page(std::string_view title, std::vector<Value> lines) {
  const Value page =
      xb::call_function("Q_NEWMESSAGE", {Value(kPageType), Value(), Value(), Value(), Value(), Value(title),
                                         Value(kHelpPalette), Value::array(std::move(lines))});
  // Without a window behind the page there is nothing to set the key on, and the page is returned
  // as it is.
  if (const std::optional<Window> w = window_of(page)) Q_SETFUNCKEY(w, new_key(key::ShiftF1, "", Value()));
  return page;
}

// Counts just the items that can be edited; GETSHF1HELP leaves out the page on moving between
// fields when there is only one.
int field_count(const Window& w) {
  int count = 0;
  for (const Value& item : form_of(w))
    if (!is_say_item(item)) ++count;
  return count;
}

}  // namespace

// The field's own F1 block comes first, then the calculator for a number, and otherwise the
// refusal signal. The signal is also the answer when no field is active.
Value GETF1HELP() {
  const xb::InputFieldPtr field = xb::input_field_of(read_state().active);
  if (!field) return Q_BEEPKEY(Value());
  const Value f1 = cargo_of(*field).f1_block().raw();
  if (f1.is_block()) {
    // The typed text is stored before the block runs, so the help can work with the current value.
    field->assign();
    // F1 may come from a click on the button, so it is recorded as the last key for code that
    // looks at it.
    if (const std::optional<Window> w = active_window()) w->last_key() = key::F1;
    return xb::eval_block(f1);
  }
  if (field->type() == 'N') {
    // Gives no value when no such function is registered, and the key then ends in the refusal
    // signal.
    if (auto opened = call_if_registered("Q_CALCULATOR")) return *opened;
  }
  return Q_BEEPKEY(Value());
}

// Gathers the pages in a fixed order: exit keys, moving between fields, editing, function keys.
// The editing page is always there, so the list is never empty.
Value GETSHF1HELP() {
  const Window w = require_active_window();
  std::vector<Value> pages;
  // Nil means the window has no such page to show, and it is left out.
  if (Value exits = Q_HLPEXITKEYS(w); !exits.is_nil()) pages.push_back(exits);
  if (field_count(w) > 1) pages.push_back(message_page(kNavigationTitle, navigation_lines()));
  pages.push_back(message_page(kEditingTitle, editing_lines()));
  if (Value functions = Q_HLPFUNCKEYS(w); !functions.is_nil()) pages.push_back(functions);
  ReadState& state = read_state();
  // The page shown last is kept in the read state, so the next call opens there. An answer that is
  // not a number leaves it unchanged.
  const Value shown = xb::call_function("Q_PMESSAGES", {Value::array(pages), Value(state.help_page)});
  if (shown.is_number()) state.help_page = static_cast<int>(shown.num());
  return Value();
}

void register_read_helps(xb::FunctionTable& table) {
  table.add<GETF1HELP>("GETF1HELP");
  table.add<GETSHF1HELP>("GETSHF1HELP");
}

XB_MODULE(register_read_helps);

}  // namespace qkit
