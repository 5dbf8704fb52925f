/*
 * Runs the filter predicates by name through `call` and checks the verdict for stored values
 * against the text a user would type. A table covers predicates that need just a value and a text,
 * while the "~" test needs an open, ordered table because neighbouring keys decide the outcome.
 * The last two tests drive popups: keys are queued on the console first, since the popup reads
 * them while its call runs.
 */
#include <gtest/gtest.h>

#include "browse/browse_fixture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

struct Case {
  const char* predicate;
  Value value;
  const char* text;
  bool passes;
};

class FilterPredicatesTest : public BrowseTest {};

TEST_F(FilterPredicatesTest, PredicatesMatchValuesAgainstTypedTexts) {
  const xb::Date december = xb::Date::from_ymd(1991, 12, 11);
  const xb::Date october = xb::Date::from_ymd(1991, 10, 10);
  // A "." accepts whatever character stands there, or none: "A.9." takes "AX91C", and "AB..."
  // takes the two-letter "AB". "302*" accepts 302 with or without a further character, while
  // "302#" demands one. For Q_FEQNE, "#" negates the prefix match and not "=": "#SURUB" rejects
  // SURUBELNITA, which "=SURUB" rejects too. Q_FNAME finds its text anywhere, so "S" passes
  // BRASOV.
  const std::vector<Case> cases{
      {"Q_FDOT", Value("AX91C"), "A.9.", true},
      {"Q_FDOT", Value("AB92X"), "A.9.", true},
      {"Q_FDOT", Value("XX92C"), "A.9.", false},
      {"Q_FDOT", Value("AB"), "AB...", true},
      {"Q_FCAR", Value("302 "), "302*", true},
      {"Q_FCAR", Value("3021"), "302*", true},
      {"Q_FCAR", Value("302 "), "302#", false},
      {"Q_FCAR", Value("3022"), "302#", true},
      {"Q_FDATE", Value(december), "../12/", true},
      {"Q_FDATE", Value(october), "../12/", false},
      {"Q_FNUM", Value(100), "100", true},
      {"Q_FNUM", Value(100), "=100", true},
      {"Q_FNUM", Value(-4), ">-5", true},
      {"Q_FNUM", Value(0), "-", true},
      {"Q_FNUM", Value(3), "-", false},
      {"Q_FNUM", Value(0.5), "=.5", false},
      {"Q_FNUM", Value(1), "A1", false},
      {"Q_FNUM", Value(7), "<", true},
      {"Q_FNUM", Value(7), "#7", false},
      {"Q_FEQNE", Value("SURUB      "), "=SURUB", true},
      {"Q_FEQNE", Value("SURUBELNITA"), "=SURUB", false},
      {"Q_FEQNE", Value("SURUB      "), "#SURUB", false},
      {"Q_FEQNE", Value("SURUBELNITA"), "#SURUB", false},
      {"Q_FEQNE", Value("CLESTE     "), "#SURUB", true},
      {"Q_FEQNE", Value("SURUBELNITA"), "SUR", true},
      {"Q_FEQNE", Value("CLESTE"), "=", true},
      {"Q_FNAME", Value("RESITA    "), "RES", true},
      {"Q_FNAME", Value("RESITA    "), "#RES", false},
      {"Q_FNAME", Value("BRASOV    "), "#RES", true},
      {"Q_FNAME", Value("          "), "= ", true},
      {"Q_FNAME", Value("BRASOV    "), "= ", false},
      {"Q_FNAME", Value("BRASOV    "), "# ", true},
      {"Q_FNAME", Value("          "), " ", true},
      {"Q_FNAME", Value("BRASOV    "), "S", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(c.predicate, {c.value, Value(c.text)}).logical(), c.passes)
        << c.predicate << " " << c.text << " on " << (c.value.text_or_empty());
}

TEST_F(FilterPredicatesTest, TheTildeKeepsOnlyLastLevelKeys) {
  open_goods({{"301", "A", 0}, {"302", "B", 0}, {"3021", "C", 0}, {"3022", "D", 0}, {"3023", "E", 0}});
  call("DBSETORDER", {Value(1)});
  const Value key = xb::make_block([](xb::Args) { return call("FIELDGET", {Value(1)}); });
  std::vector<std::string> passing;
  // Of the five keys just 302 drops out, because 3021, 3022 and 3023 extend it; 301 stays, as 302
  // does not begin with 301.
  for (call("DBGOTOP"); !call("EOF").logical(); call("DBSKIP")) {
    const std::uint32_t before = static_cast<std::uint32_t>(call("RECNO").num());
    if (call("Q_FCAR", {call("FIELDGET", {Value(1)}), Value("3~"), key, Value(1)}).logical())
      passing.emplace_back(xb::trim_right(current_code()));
    // The predicate must leave the record pointer where it found it, or this DBSKIP loop would
    // skip or repeat records.
    EXPECT_EQ(call("RECNO").num(), before);
  }
  EXPECT_EQ(passing, (std::vector<std::string>{"301", "3021", "3022", "3023"}));
}

TEST_F(FilterPredicatesTest, AHelpPageShowsItsTitleAndLines) {
  std::vector<std::string> shown;
  // The F9 block copies the rows while the help page is still up; the checks after the call read
  // that copy. Esc, queued behind F9, then ends the page.
  call("Q_SETGLOBALKEY", {new_key(key::F9, "", xb::make_block([&](xb::Args) {
                                    for (int r = 0; r < console.rows(); ++r) shown.push_back(row(r));
                                    return Value();
                                  }))
                              .value()});
  console.key(key::F9).key(key::Esc);
  EXPECT_TRUE(call("Q_HCODE", {Value(), Value()}).logical());
  const std::string screen = [&] {
    std::string all;
    for (const std::string& r : shown) all += r + "\n";
    return all;
  }();
  EXPECT_NE(screen.find("SELECTARE COD SAU NUME"), std::string::npos);
  EXPECT_NE(screen.find("cu sirul de caractere introdus ca filtru."), std::string::npos);
}

TEST_F(FilterPredicatesTest, TheYesNoPopupTypesItsAnswerIntoAFileWindowFilter) {
  open_numbered_goods(2);
  Window w = file_window(2, 5, 15, {field_column("Cod   ", "CODE", prefix_filter(), Value(1))});
  call("Q_CREATEWINDOW", {w.value()});
  call("Q_ACTWINDOW", {w.value()});
  console.key('n');
  EXPECT_TRUE(call("Q_HLOGIC", {Value(5), Value(10), Value(), Value("Activ ?")}).logical());
  // The popup leaves its answer in the keyboard buffer: Ctrl+Y first, then the typed 'n' as a
  // capital 'N'. The final 0 shows that nothing else was queued.
  EXPECT_EQ(xb::screen().inkey(std::nullopt), xb::key::CtrlY);
  EXPECT_EQ(xb::screen().inkey(std::nullopt), 'N');
  EXPECT_EQ(xb::screen().inkey(std::nullopt), 0);
  call("Q_DEACTWINDOW");
  call("Q_DESTROYWINDOW", {w.value()});
}

}  // namespace
}  // namespace qkit::testing
