// rv_bench: the pieces of work that `make bench` times, one a run.
//   rv_bench database FOLDER COUNT   the variant-1 sample in FOLDER/FIRMA1 with COUNT documents
//   rv_bench script                  a script loop of 3,000,000 passes with an addition and an #IF
//   rv_bench view FILE               the text viewer over FILE, from its first line to its end
// Each prints the seconds its timed part took; scripts/bench.sh compares them.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "examples/sample_databases.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/screen/test_console.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kDone = 0;
constexpr int kWrongUse = 1;

/// The loop that is compared with the same loop in python3.
constexpr std::string_view kLoop =
    "I := 0\r\nS := 0\r\n#WHILE I < 3000000\r\n  I := I + 1\r\n  #IF I % 2 == 0\r\n    S := S + I\r\n  #ENDIF\r\n"
    "#ENDDO\r\n";

class Stopwatch {
 public:
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

[[noreturn]] void wrong_use() {
  std::cerr << "rv_bench database FOLDER COUNT | script | view FILE\n";
  throw xb::ProgramEnd{kWrongUse};
}

void make_database(const std::string& folder, const std::string& count) {
  if (folder.empty() || count.empty()) wrong_use();
  const Stopwatch watch;
  const examples::SampleDatabase& variant_one = examples::sample_databases().front();
  examples::make_database(folder, variant_one);
  examples::write_generated_documents(fs::path(folder) / variant_one.folder, std::stoi(count));
  std::cout << watch.seconds() << "\n";
}

void run_script_loop() {
  xb::Runtime& rt = xb::rt();
  rt.variables.declare_public("I", xb::Value(0));
  rt.variables.declare_public("S", xb::Value(0));
  auto status = std::make_shared<xb::Value>();
  const Stopwatch watch;
  xb::call_function("PRG_EXEC", {xb::Value(std::string(kLoop)), xb::Value::reference(status)});
  std::cout << watch.seconds() << "\n";
}

/// The viewer over the file, sent to its end (which counts every line on the way) and left.
void view_to_end(const std::string& file) {
  if (file.empty()) wrong_use();
  xb::TestConsole& console = xb::use_test_console();
  console.key(xb::key::CtrlPgDn).key(xb::key::Esc);
  const Stopwatch watch;
  xb::call_function("Q_VIEWFILE", {xb::Value(file), xb::Value("Bench"), xb::Value(120), xb::Value(60)});
  std::cout << watch.seconds() << "\n";
}

void MAIN(xb::TextOrEmpty what, xb::TextOrEmpty first, xb::TextOrEmpty second) {
  if (*what == "database")
    make_database(*first, *second);
  else if (*what == "script")
    run_script_loop();
  else if (*what == "view")
    view_to_end(*first);
  else
    wrong_use();
  throw xb::ProgramEnd{kDone};
}

void register_bench(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_bench);
