// The print dialog's choice of the station's printer, from the printer list file that only
// the Linux program reads.
#include <gtest/gtest.h>

#include <fstream>

#include "print/print_dialog.hpp"
#include "print/sample_company_fixture.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"

namespace qkit::testing {
namespace {

std::string trimmed(const std::string& s) { return std::string(xb::trim(s)); }

class PrintDialogPrintersTest : public SampleCompanyTest {
 protected:
  PrintDialogPrintersTest() { open_type_tables(); }

  /// A job for the laser driven through the system's printers, and its dialog.
  Window laser_dialog(const PrintJob& job) {
    job.printer_type() = "LASERW";
    job.paper_type() = "A4";
    const Value made = X_PRINTWINDOW();
    EXPECT_TRUE(made.is_array());
    return Window(made.array_ptr());
  }
};

/// The station's printer list, one printer a line: name;port;type;driver;flag.
void write_printers(const std::string& path) {
  std::ofstream(path, std::ios::binary) << "Laser birou;LPT1;LOCAL;HP;D\r\n"
                                        << "PDF Creator;NUL;NETWORK;PDF;\r\n";
}

xb::InputFieldPtr field_named(const Window& w, std::string_view name) {
  for (const Value& item : form_of(w))
    if (const xb::InputFieldPtr field = xb::input_field_of(item); field && field->name() == name) return field;
  return nullptr;
}

TEST_F(PrintDialogPrintersTest, ASystemPrinterTypeNamesTheChosenPrinterInItsInitString) {
  write_printers(file("TMP/PRINTR.TXT"));
  const PrintJob job = new_job("P", "PROBA", 60);
  const Window w = laser_dialog(job);
  const xb::InputFieldPtr printer = field_named(w, "x_cImprimanta");
  ASSERT_TRUE(printer);
  EXPECT_EQ(trimmed(printer->var_get().text()), "Laser birou") << "the default printer";
  EXPECT_EQ(cargo_of(*printer).status().get(), GetStatus::Valid);
  EXPECT_TRUE(X_VALPRNTR({"laser BIROU"}));
  EXPECT_TRUE(X_VALPRNTR({""})) << "the blank first row";
  EXPECT_FALSE(X_VALPRNTR({"Alta"}));

  // The destination list offers PDF: it picks the PDF printer and types IMPRIMANTA.
  console.keys({key::Down, key::Down, key::Down}).key(key::Enter);
  X_HLPDEST({""});
  EXPECT_EQ(trimmed(printer->var_get().text()), "PDF Creator");
  std::string typed;
  for (int k = xb::screen().inkey(std::nullopt); k != 0; k = xb::screen().inkey(std::nullopt))
    if (k != key::CtrlY) typed += static_cast<char>(k);
  EXPECT_EQ(typed, "IMPRIMANTA");

  ASSERT_TRUE(X_VALPRINT());
  EXPECT_EQ(job.init_sequence().get(), std::string("\x1bWIN\x1bpPDF Creator") + '\0' +
                                           "\x1b"
                                           "E");
  const Value listed = X_GETPRTNRLIST();
  ASSERT_EQ(listed.items().size(), 3u);
  EXPECT_EQ(trimmed(listed.items()[0].items()[0].text()), "");
  EXPECT_EQ(listed.items()[1].items()[0].text().size(), 50u);
  EXPECT_TRUE(listed.items()[1].items()[1].logical());
  EXPECT_FALSE(listed.items()[2].items()[1].logical());
}

TEST_F(PrintDialogPrintersTest, WithoutSystemPrintersThePrinterFieldStaysShut) {
  const PrintJob job = new_job("P", "PROBA", 60);
  const Window w = laser_dialog(job);
  EXPECT_EQ(cargo_of(*field_named(w, "x_cImprimanta")).status().get(), GetStatus::Disabled);
  EXPECT_TRUE(X_VALPRNTR({"Alta"}));
  ASSERT_TRUE(X_VALPRINT());
  EXPECT_EQ(job.init_sequence().get(),
            "\x1bWIN\x1b"
            "E");
}

}  // namespace
}  // namespace qkit::testing
