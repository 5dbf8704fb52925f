// What the print tests share: the framework's runtime (error handler, test clock, a folder)
// with a lists folder and a printer template in the descriptor table, and print objects
// built with the printer type's sequences written as readable tags.
#pragma once

#include <string>
#include <vector>

#include "base/alias_fixture.hpp"
#include "base/descriptors.hpp"
#include "print/print_engine.hpp"
#include "print/print_job.hpp"
#include "print/print_object.hpp"

namespace qkit::testing {

class PrintTest : public AliasTest {
 protected:
  PrintTest() {
    DescriptorTable descriptors;
    DescriptorEntry lists;
    lists.folder = folder.path().string() + xb::os::path_separator;
    set_descriptor_number("LST", descriptors.add(lists));
  }

  /// Names the printer template (the prn descriptor's folder slot).
  void set_device_template(const std::string& device) {
    DescriptorTable descriptors;
    DescriptorEntry prn;
    prn.folder = device;
    prn.file_name = device;
    set_descriptor_number("PRN", descriptors.add(prn));
  }

  /// A job of the destination and code, 10 lines a page, margins 2 (odd) and 0 (even).
  PrintJob new_job(const std::string& destination, const std::string& code, xb::Value columns = {},
                   xb::Value groups = {}, xb::Value eject = {}) {
    const xb::Value made =
        call("Q_NEWPRINT",
             {xb::Value(destination), xb::Value(code), xb::Value("Lista"), xb::Value("Titlu"), xb::Value(), xb::Value(),
              columns, groups, xb::Value(kPageLength), xb::Value(0), xb::Value(1), xb::Value(2), xb::Value(0), eject});
    PrintJob job(made.array_ptr());
    job.init_sequence() = std::string("<I>");
    job.fonts() = texts({"", "<F1>", "<F2>", "<F3>", "<F4>"}).array_ptr();
    job.fonts().get()->items[0] = xb::Value(1);
    job.bold() = xb::Value::array({xb::Value(false), xb::Value("<B>"), xb::Value("</B>")}).array_ptr();
    job.italic() = xb::Value::array({xb::Value(false), xb::Value("<i>"), xb::Value("</i>")}).array_ptr();
    return job;
  }

  /// Runs the body between opening and closing the job, as a caller's guarded sequence
  /// does: a break ends the body, the job is closed all the same.
  template <class F>
  void print(const PrintJob& job, F body) {
    ASSERT_TRUE(call("Q_BEGPRINT", {job.value()}).logical());
    try {
      body();
    } catch (const xb::Break&) {
      // Ignored: the break ends the body, as it ends the caller's guarded sequence.
    }
    call("Q_ENDPRINT", {job.value()});
  }

  void new_page(const PrintJob& job, xb::Value header = xb::Value(false)) {
    call("Q_NEWPG", {job.value(), xb::Value(), xb::Value(), header});
  }
  void out(const std::string& text) { call("Q_PDEVOUT", {xb::Value(text)}); }

  static constexpr int kPageLength = 10;
};

}  // namespace qkit::testing
