// A program built like the real ones, for the entry point's tests: MAIN("exit", n) ends
// with code n, MAIN("fail") raises a run-time error that no handler takes, MAIN() returns.
#include <string>

#include "runtime/runtime.hpp"

namespace {

void MAIN(xb::TextOrEmpty action, xb::TextOrEmpty code) {
  if (*action == "exit") throw xb::ProgramEnd{std::stoi(*code)};
  if (*action == "fail") xb::fail(xb::ErrorInfo::argument("ENTRY_PROGRAM"));
}

void register_entry_program(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_entry_program);
