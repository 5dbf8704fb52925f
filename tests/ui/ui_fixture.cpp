#include "ui/ui_fixture.hpp"

#include "runtime/os/environment.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "ui/palettes.hpp"

namespace qkit::testing {

namespace {

xb::os::TestClock* install_clock(xb::Runtime& runtime) {
  auto clock = std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2026, 1, 5));
  // Taken before the move: the runtime then owns the clock, and this pointer is good only as long
  // as the runtime keeps it.
  xb::os::TestClock* made = clock.get();
  runtime.set_clock(std::move(clock));
  return made;
}

// Stand-ins for the dialogs, for tests that look at what they are handed.
Value stand_in_message(xb::Args args) {
  std::vector<Value> given(args.begin(), args.end());
  // Makes the list exactly eight long, with nil for what was left out, so that the indexes below
  // exist.
  given.resize(8);
  const std::string type = (given[0].text_or_empty()) + "m";
  return xb::call_function("Q_NEWWINDOW",
                           {Value(type), given[1], given[2], given[3], given[4], given[5], given[6], given[7]});
}

Value stand_in_help_menu(xb::Args) {
  ++UiTest::help_menus_shown;
  return Value(1);
}

Value stand_in_pulldown(xb::Args args) {
  std::vector<Value> given(args.begin(), args.end());
  given.resize(9);
  const std::string type = (given[0].text_or_empty()) + "p";
  // Waits for one key. If it is an item's shortcut, the item's number goes into the caller's state
  // and the result is true; another key gives false and leaves the state alone.
  const Value run = xb::make_block([](xb::Args run_args) {
    const Window w(run_args[0].array_ptr());
    const int code = static_cast<int>(xb::call_function("Q_INKEY", {Value(0)}).num());
    const std::vector<Value>& items = w.items().raw().array_ptr()->items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].array_ptr()->items[3].identical(Value(code))) {
        // Items count from 1 for the caller: index 1, the second item, is stored as 2.
        w.caller_state().raw().array_ptr()->items[0] = Value(static_cast<int>(i + 1));
        return Value(true);
      }
    return Value(false);
  });
  UiTest::last_pulldown = xb::call_function("Q_NEWWINDOW", {Value(type), given[1], given[2], given[3], given[4],
                                                            given[5], given[6], given[7], given[8], run});
  return UiTest::last_pulldown;
}

Value structure_row(const char* name, const char* type, int width) {
  return Value::array({Value(name), Value(type), Value(width), Value(0)});
}

// In the order of PaletteRow's colours, which are written to these fields by index, so a row may
// have at most twelve.
constexpr const char* kColourFields[] = {"NORMAL", "SELECTED", "UNSELECT",  "BRIGHT", "LOCKED",  "BLIND",
                                         "TITLE",  "BORDER",   "ACTBORDER", "HELP",   "WARNING", "ERROR"};
constexpr int kColourWidth = 20;
constexpr int kGroupWidth = 10;

}  // namespace

// The colours follow kColourFields, and the header's constants are the same colours as attributes:
// W/B is 7 on 1, 0x17. A change here needs the matching change there.
PaletteRow palette_row(std::string name, bool active, std::string group) {
  return {std::move(name),
          {"W/B", "N/W", "W+/B", "GR+/B", "R/B", "B/B", "BG+/B", "G/B", "GR+/G", "N/BG", "W+/R", "GR+/R"},
          active,
          std::move(group)};
}

Environment::Environment(std::string name, const std::string& value) : name_(std::move(name)) {
  // The argument has been moved from by now, so the member gives the name.
  xb::os::set_environment(name_, value);
}

Environment::~Environment() { xb::os::set_environment(name_, ""); }

// Members are set up in the order the class declares them, and install_clock needs the runtime to
// come first. The two static members outlive a test, so they are reset here.
UiTest::UiTest() : clock(install_clock(runtime)), console(xb::use_test_console()) {
  help_menus_shown = 0;
  last_pulldown = Value();
  folder.enter();
}

void UiTest::use_stand_in_dialogs() {
  runtime.functions.add_native("Q_NEWMESSAGE", &stand_in_message);
  runtime.functions.add_native("Q_PMESSAGES", &stand_in_help_menu);
  runtime.functions.add_native("Q_NEWPULLDOWN", &stand_in_pulldown);
}

// This body runs before the members are destroyed, so the tables are closed while the folder still
// exists.
UiTest::~UiTest() { runtime.tables().close_all(); }

Value UiTest::call(std::string_view name, std::vector<Value> args) { return xb::call_function(name, std::move(args)); }

Value UiTest::reference(xb::Cell& cell, Value initial) {
  // The cell and the reference share one fresh variable, so what the called function assigns is
  // read back through the cell.
  cell = std::make_shared<Value>(std::move(initial));
  return Value::reference(cell);
}

void UiTest::make_colour_table(const std::string& file, const std::vector<PaletteRow>& rows) {
  std::vector<Value> structure{structure_row("PALETTE", "C", kColourWidth)};
  for (const char* name : kColourFields) structure.push_back(structure_row(name, "C", kColourWidth));
  structure.push_back(structure_row("ACTIVE", "L", 1));
  structure.push_back(structure_row("GROUP", "C", kGroupWidth));
  call("DBCREATE", {Value(file), Value::array(structure)});
  // Area 0 stands for the first free one. DBUSEAREA gets false for a new area and so opens the
  // table in the area selected here.
  const xb::SelectedArea area(0);
  call("DBUSEAREA", {Value(false), Value(), Value(file), Value("mkcol"), Value(false), Value(false)});
  for (const PaletteRow& r : rows) {
    call("DBAPPEND");
    const auto put = [](const char* field, Value value) {
      call("FIELDPUT", {call("FIELDPOS", {Value(field)}), std::move(value)});
    };
    put("PALETTE", Value(r.name));
    for (std::size_t i = 0; i < r.colours.size(); ++i) put(kColourFields[i], Value(r.colours[i]));
    put("ACTIVE", Value(r.active));
    put("GROUP", Value(r.group));
  }
  // The table was opened for exclusive use, so it has to be closed before Q_LOADCOLORS opens it.
  call("DBCLOSEAREA");
}

void UiTest::load_palettes() {
  make_colour_table("COL", {palette_row("BACKGROUND"), palette_row("HELP"), palette_row("WARNING"),
                            palette_row("ERROR"), palette_row(""), palette_row("")});
  call("Q_LOADCOLORS", {Value(""), Value("COL")});
}

Window UiTest::new_window(const std::string& type, int top, int left, int bottom, int right, Value title,
                          Value palette) {
  return Window(call("Q_NEWWINDOW", {Value(type), Value(top), Value(left), Value(bottom), Value(right), title, palette})
                    .array_ptr());
}

std::string UiTest::sketch(int r) const {
  std::string text = row(r);
  for (char& c : text) {
    // Where char is signed these codes are negative, and without the cast no case would match. A
    // top edge of 0xDA 0xC4 0xBF comes out as +-+.
    switch (static_cast<unsigned char>(c)) {
      case 0xDA:
      case 0xBF:
      case 0xC0:
      case 0xD9: c = '+'; break;
      case 0xC4: c = '-'; break;
      case 0xB3: c = '|'; break;
      case 0xC3: c = '['; break;
      case 0xB4: c = ']'; break;
      case 0xC6: c = '{'; break;
      case 0xB5: c = '}'; break;
      default: break;
    }
  }
  return text;
}

void UiTest::fill_background() {
  xb::Screen& s = xb::screen();
  // Each row is filled with one letter: row 0 with a, row 24 with y, and from row 26 on the
  // letters repeat.
  for (int r = 0; r <= s.max_row(); ++r)
    s.write(r, 0, std::string(static_cast<std::size_t>(s.cols()), static_cast<char>('a' + r % 26)), 0x07);
}

}  // namespace qkit::testing
