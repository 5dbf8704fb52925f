// make_samples FOLDER: makes fresh sample company databases under FOLDER (see
// sample_databases.hpp). A development aid for the demo; it ends with 1 when a sample cannot
// be made.
#include <exception>
#include <iostream>
#include <string>

#include "examples/sample_databases.hpp"
#include "runtime/runtime.hpp"

namespace {

constexpr int kMade = 0;
constexpr int kFailed = 1;

void MAIN(xb::TextOrEmpty folder) {
  if (folder->empty()) {
    std::cerr << "make_samples FOLDER\n";
    throw xb::ProgramEnd{kFailed};
  }
  try {
    examples::make_samples(*folder);
  } catch (const std::exception& failure) {
    std::cerr << "make_samples: " << failure.what() << "\n";
    throw xb::ProgramEnd{kFailed};
  }
  for (const examples::SampleDatabase& sample : examples::sample_databases())
    std::cout << *folder << "/" << sample.folder << "  qGOODS " << sample.goods_version << ", qGOODT "
              << sample.component_version << (sample.goods_commands ? "" : "  (refuzata)") << "\n";
  throw xb::ProgramEnd{kMade};
}

void register_make_samples(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_make_samples);
