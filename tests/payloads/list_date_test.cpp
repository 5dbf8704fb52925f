// The print package "Modificare data listarii" (PRINTL) on the interpreter: the date in the
// page headers of a stored list replaced by the one the user gives, every other byte kept.
// The date dialog answers as the test tells it, or runs for real with the date typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payloads/goods_database.hpp"
#include "payloads/payloads.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/screen/keys.hpp"
#include "ui/parameter_dialog.hpp"

namespace payloads::testing {
namespace {

using xb::Value;

const std::string kEol = xb::os::is_windows ? "\r\n" : "\n";
// The printer's start-up commands, NUL characters among them.
const std::string kStartUp = std::string("\x1b@\x00\x1bx1", 6);

/// A page header as the print engine writes it, after the form feed of the page before.
std::string header(const std::string& company, const std::string& list, const std::string& date, int page) {
  return "  " + company + "            Balanta de verificare   " + list + " " + date + " Pag.   " +
         std::to_string(page) + kEol;
}

/// A list of three pages; the second one's body holds the date too, outside its header.
std::string three_pages(const std::string& company, const std::string& list, const std::string& date) {
  return kStartUp + header(company, list, date, 1).substr(2) + "rand 1" + kEol + "\f\r" + kEol +
         header(company, list, date, 2) + "rand 2 din " + date + kEol + "\f\r" + kEol + kEol +
         header(company, list, date, 3) + "sfarsit" + kEol;
}

class ListDate : public GoodsDatabaseTest {
 protected:
  ListDate() {
    add_command("PRINTL", std::string(PRINTL()));
    set_company({{"SH_NAME", "AGROCOM (RO) SRL"}});
  }

  /// Writes the list and hands its path to the package in slot 4, as the print utility does.
  void list(const std::string& text) {
    folder.write("LISTA(1).TXT", text);
    std::vector<Value> slots(9);
    slots[0] = Value("PRINTL");
    slots[1] = Value(false);
    slots[3] = Value(folder.file("LISTA(1).TXT"));
    set("q_gcmdparam", Value::array(std::move(slots)));
  }
  std::string list() const { return folder.read("LISTA(1).TXT"); }
};

TEST_F(ListDate, ReplacesTheDateOfEveryPageHeader) {
  list(three_pages("AGROCOM (RO) SRL", "LISTA(1)", "05/12/2016"));
  seen().dialog_date = xb::Date::from_ymd(2017, 1, 31);
  EXPECT_EQ(run_command("PRINTL"), "R");
  EXPECT_TRUE(seen().messages.empty()) << seen().messages.front();
  EXPECT_EQ(seen().dialog_titles, (std::vector<std::string>{"Data din lista: 05/12/2016"}));
  // The three headers change; the start-up commands and the date in the body stay.
  std::string expected = three_pages("AGROCOM (RO) SRL", "LISTA(1)", "31/01/2017");
  const std::string body = "rand 2 din 31/01/2017";
  expected.replace(expected.find(body), body.size(), "rand 2 din 05/12/2016");
  EXPECT_EQ(list(), expected);
  EXPECT_FALSE(xb::evaluate("q_gcmdparam[2]").logical());
}

TEST_F(ListDate, TheDateIsReadInTheFormOfTheDateSetting) {
  struct Case {
    const char* format;
    const char* date;
    bool found;
  };
  const Case cases[] = {
      {"dd/mm/yy", "05/12/16", true},
      {"dd/mm/yy", "05/12/2016", false},
      {"dd/mm/yyyy", "05/12/16", false},
  };
  for (const Case& c : cases) {
    runtime.settings.date_format = c.format;
    seen().messages.clear();
    const std::string text = three_pages("AGROCOM (RO) SRL", "LISTA(1)", c.date);
    list(text);
    seen().dialog_date = xb::Date::from_ymd(2017, 1, 31);
    EXPECT_EQ(run_command("PRINTL"), "R") << c.format << " " << c.date;
    if (c.found) {
      EXPECT_NE(list().find(" 31/01/17 Pag.   3"), std::string::npos) << c.format << " " << c.date;
    } else {
      EXPECT_EQ(seen().messages, (std::vector<std::string>{"W: Lista nu contine randuri standard cu data crearii!"}))
          << c.format << " " << c.date;
      EXPECT_EQ(list(), text);
    }
  }
}

TEST_F(ListDate, LeavesTheListAloneWhenDeclinedOrNotItsCompanys) {
  const std::string text = three_pages("AGROCOM (RO) SRL", "LISTA(1)", "05/12/2016");
  list(text);
  EXPECT_EQ(run_command("PRINTL"), "R");
  EXPECT_EQ(seen().dialog_titles.size(), 1u);
  EXPECT_EQ(list(), text);

  const std::string other = three_pages("ALTA FIRMA SRL", "LISTA(1)", "05/12/2016");
  list(other);
  seen().dialog_date = xb::Date::from_ymd(2017, 1, 31);
  EXPECT_EQ(run_command("PRINTL"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Data curenta nu poate fi modificata !"}));
  EXPECT_EQ(list(), other);
}

// The framework's own date dialog, typed into: its validation refuses a date that does not
// exist, and the date typed over the old one goes into every header.
TEST_F(ListDate, TheDateIsTypedIntoTheFrameworksDialog) {
  runtime.functions.add<qkit::Q_GETPARAM>("Q_GETPARAM");
  const std::string text = three_pages("AGROCOM (RO) SRL", "LISTA(1)", "05/12/2016");
  list(text);
  // 31 February: Enter does not leave the invalid field, and Esc declines.
  console.type("31022017").key(xb::key::Enter).key(xb::key::Esc);
  EXPECT_EQ(run_command("PRINTL"), "R");
  EXPECT_EQ(list(), text);
  EXPECT_TRUE(console.script_used_up());

  console.type("31012017").key(xb::key::Enter);
  EXPECT_EQ(run_command("PRINTL"), "R");
  EXPECT_TRUE(seen().dialog_titles.empty()) << "the stand-in was not asked";
  std::string expected = three_pages("AGROCOM (RO) SRL", "LISTA(1)", "31/01/2017");
  const std::string body = "rand 2 din 31/01/2017";
  expected.replace(expected.find(body), body.size(), "rand 2 din 05/12/2016");
  EXPECT_EQ(list(), expected);
}

}  // namespace
}  // namespace payloads::testing
