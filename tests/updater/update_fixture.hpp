// What the tests of the updater share: fresh sample databases in a temporary current folder,
// read back record by record, and small stand-ins for the framework functions that the
// updater calls by name while the program does not have them yet (each one only when no
// function of that name is registered): the start-up over the catalogue, the context reader,
// the text output, the index functions, the general-command runner and the windows.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/descriptors.hpp"
#include "base/error_handler.hpp"
#include "base/retries.hpp"
#include "examples/sample_databases.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"
#include "support/temp_folder.hpp"
#include "updater/main.hpp"
#include "updater/updater_state.hpp"

namespace updater::testing {

/// One record read back: its fields by name, texts right-trimmed, and its deletion mark.
struct Record {
  std::map<std::string, xb::Value> fields;
  bool deleted = false;
  std::string text(const std::string& field) const {
    const xb::Value& v = fields.at(field);
    return v.is_text() ? std::string(xb::trim_right(v.text())) : std::string();
  }
};

/// What the stand-ins saw, kept in the runtime.
struct Seen {
  std::vector<std::string> bottom_line;
  std::vector<std::vector<xb::Value>> views;  ///< the arguments of every file view
  std::deque<int> buttons;                    ///< the buttons the user chooses, in order; then Esc
  int questions = 0;
  xb::Value options_state;  ///< the state array of the last option window
  std::ofstream output;     ///< the open text-output file
};

inline Seen& seen() { return xb::rt().state<Seen>(); }

inline xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    runtime.set_clock(std::make_unique<xb::os::TestClock>(xb::Date::from_ymd(2017, 1, 16)));
    runtime.error_handler = qkit::framework_error_handler();
    runtime.state<qkit::RetryState>().question = [](const std::string&) { return false; };
    install_stand_ins();
    folder.enter();
    examples::make_samples(folder.path());
  }
  ~UpdateTest() override { runtime.tables().close_all(); }

  /// Runs MAIN and gives the exit code of the end, or -1 when MAIN returned.
  int run_main(const std::string& first, const std::string& second = "") {
    try {
      call("MAIN", {xb::Value(first), xb::Value(second)});
    } catch (const xb::ProgramEnd& end) {
      runtime.tables().close_all();
      return end.exit_code;
    }
    return -1;
  }

  /// Every record of a table of the folder, in record order.
  std::vector<Record> records(const std::string& table) {
    const int area = runtime.tables().lowest_unused();
    xb::SelectedArea selected(area);
    call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(folder.file(table)), xb::Value("READBACK"),
                       xb::Value(true), xb::Value(true)});
    auto* dbf = dynamic_cast<xb::DbfArea*>(runtime.tables().current());
    EXPECT_NE(dbf, nullptr) << table;
    std::vector<Record> all;
    if (!dbf) return all;
    for (std::uint32_t n = 1; n <= dbf->record_count(); ++n) {
      dbf->go_to(n);
      Record record;
      record.deleted = dbf->deleted();
      for (std::size_t i = 0; i < dbf->fields().size(); ++i)
        record.fields[dbf->fields()[i].name] = dbf->get_field(static_cast<int>(i) + 1);
      all.push_back(std::move(record));
    }
    runtime.tables().close(area);
    return all;
  }

  /// The records of a table whose field begins with a text.
  std::vector<Record> where(const std::string& table, const std::string& field, const std::string& prefix) {
    std::vector<Record> found;
    for (Record& r : records(table))
      if (!r.deleted && r.text(field).starts_with(prefix)) found.push_back(std::move(r));
    return found;
  }

  /// The journal's lines.
  std::vector<std::string> journal() {
    std::string text = folder.read(state().journal_name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder;

 private:
  void stand_in(std::string_view name, xb::NativeFunction f) {
    if (!runtime.functions.find(name)) runtime.functions.add_native(name, f);
  }

  static std::string text_arg(xb::Args args, std::size_t i) {
    return i < args.size() && args[i].deref().is_text() ? args[i].deref().text() : std::string();
  }

  /// The framework start-up over the folder's catalogue: an entry for each alias whose row
  /// the component may open, the first row of an alias winning.
  static xb::Value begin(xb::Args args) {
    if (args.size() > 1 && args[1].deref().is_block()) xb::eval_block(args[1].deref());
    std::string base = text_arg(args, 0);
    if (!base.empty() && base.back() != '/') base += '/';
    qkit::DescriptorTable().clear();
    call("Q_NEWALIAS", {xb::Value("file"), xb::Value(base), xb::Value("FILES"), xb::Value("CATALOG FISIERE")});
    xb::SelectedArea selected(xb::rt().tables().lowest_unused());
    call("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(base + "FILES.DBF"), xb::Value("STARTUP"),
                       xb::Value(true), xb::Value(true)});
    auto* files = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
    const auto text = [&](const char* field) {
      return std::string(xb::trim(files->get_field(files->field_position(field)).text()));
    };
    std::vector<std::string> defined = {"file"};
    for (files->go_top(); !files->eof(); files->skip(1)) {
      const std::string alias = text("ALIAS");
      const std::string open = text("OPEN");
      if (!open.empty() && open.find('t') == std::string::npos) continue;
      if (std::find(defined.begin(), defined.end(), alias) != defined.end()) continue;
      defined.push_back(alias);
      const std::string path = text("PATH").empty() ? base : base + text("PATH") + "/";
      const std::string index = text("INDF1");
      call("Q_NEWALIAS", {xb::Value(alias), xb::Value(path), xb::Value(text("NAME")), xb::Value(text("USER")),
                          index.empty() ? xb::Value() : xb::Value::array({xb::Value(path + index)}),
                          index.empty() ? xb::Value() : xb::Value(text("INDK1"))});
    }
    xb::rt().tables().close(xb::rt().tables().selected());
    return {};
  }

  /// A soft or exact seek over the record order with the key of the table's descriptor.
  static xb::Value seek(xb::Args args) {
    auto* table = dynamic_cast<xb::DbfArea*>(xb::rt().tables().current());
    const std::string wanted = text_arg(args, 0);
    const bool soft = args.size() > 1 && args[1].deref().is_logical() && args[1].deref().logical();
    const qkit::DescriptorTable descriptors;
    const xb::ExpressionPtr key = xb::compile(descriptors[table->number()].key().get());
    for (table->go_top(); !table->eof(); table->skip(1)) {
      const std::string k = key->evaluate().text();
      if (k.starts_with(wanted) || (soft && k > wanted)) break;
    }
    table->set_found(!table->eof());
    return xb::Value(!table->eof());
  }

  /// Runs the expression lines of a general command of gcmd.
  static xb::Value run_command(xb::Args args) {
    const std::string code = text_arg(args, 0);
    auto* commands = dynamic_cast<xb::DbfArea*>(xb::rt().tables().find_alias("gcmd"));
    if (!commands) return xb::Value(false);
    xb::SelectedArea selected(xb::rt().tables().selected());
    for (commands->go_top(); !commands->eof(); commands->skip(1)) {
      if (xb::trim_right(commands->get_field(commands->field_position("COD")).text()) != code) continue;
      const std::string text = commands->get_field(commands->field_position("CMD")).text();
      std::size_t start = 0;
      for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        if (!line.starts_with("//")) xb::evaluate(line);
      }
      return xb::Value(true);
    }
    return xb::Value(false);
  }

  void install_stand_ins() {
    stand_in("Q_BEGIN", begin);
    stand_in("X_CITESTE", [](xb::Args args) {
      if (args.size() > 1 && args[1].is_reference()) *args[1].cell() = xb::Value(xb::Date::from_ymd(2016, 11, 30));
      return xb::Value(true);
    });
    stand_in("Q_FDEXIST", [](xb::Args args) {
      std::error_code error;
      return xb::Value(std::filesystem::is_directory(text_arg(args, 0), error) ? "D" : "");
    });
    stand_in("Q_OPENOUT", [](xb::Args args) {
      const bool append = args.size() > 1 && args[1].deref().is_logical() && args[1].deref().logical();
      seen().output = std::ofstream(text_arg(args, 0), std::ios::binary | (append ? std::ios::app : std::ios::trunc));
      return xb::Value(true);
    });
    stand_in("Q_PUTLINE", [](xb::Args args) {
      seen().output << text_arg(args, 0) << "\r\n";
      return xb::Value(true);
    });
    stand_in("Q_CLOSEOUT", [](xb::Args args) {
      if (args.empty() || !args[0].deref().is_text()) seen().output << '\x1a';
      if (!args.empty() && args[0].deref().is_text()) seen().output << args[0].deref().text();
      seen().output.close();
      return xb::Value(true);
    });
    for (const char* name : {"DBSETINDEX", "DBCLEARINDEX", "DBSETORDER", "Q_KEYBOARD", "Q_BEGWINDOW", "Q_ENDWINDOW"})
      stand_in(name, [](xb::Args) { return xb::Value(); });
    stand_in("INDEXORD", [](xb::Args) { return xb::Value(0); });
    stand_in("DBSEEK", seek);
    stand_in("GCMD_EXEC", run_command);
    stand_in("Q_SETCOLOR", [](xb::Args) { return xb::Value(2); });
    stand_in("Q_MESHLP", [](xb::Args args) {
      seen().bottom_line.push_back(text_arg(args, 0));
      return xb::Value(" ");
    });
    stand_in("Q_NEWSCREEN", [](xb::Args) { return xb::Value::array({xb::Value("s")}); });
    stand_in("Q_NEWOPTIONS", [](xb::Args args) {
      seen().options_state = args.size() > 8 ? args[8].deref() : xb::Value();
      return xb::Value::array({xb::Value("o")});
    });
    stand_in("Q_RUNWINDOW", [](xb::Args) {
      ++seen().questions;
      if (seen().buttons.empty()) return xb::Value(false);  // Esc
      seen().options_state.items()[0] = xb::Value(seen().buttons.front());
      seen().buttons.pop_front();
      return xb::Value(true);
    });
    stand_in("Q_VIEWFILE", [](xb::Args args) {
      seen().views.emplace_back(args.begin(), args.end());
      return xb::Value(true);
    });
  }
};

}  // namespace updater::testing
