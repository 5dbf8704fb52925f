// A second station for the wait tests: MAIN(table, hold, flag) opens the table and takes what
// `hold` names ("exclusive" opens it exclusively, "file" locks it whole, "record" locks its
// first record), then writes the file flag + ".held" and keeps the table until that file is
// removed; then it closes the table and writes flag + ".gone". It ends with 0, or with 1 when
// it could not take what it was asked to hold.
#include <string>

#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"

namespace {

constexpr int kHeld = 0;
constexpr int kRefused = 1;
constexpr double kPoll = 0.01;
/// A test that never lets go must not leave this process behind for long.
constexpr double kLongestHold = 60;

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

bool take(const std::string& table, const std::string& hold) {
  const bool shared = hold != "exclusive";
  call("DBUSEAREA", {xb::Value(true), xb::Value(), xb::Value(table), xb::Value(), xb::Value(shared)});
  if (!call("USED").logical()) return false;
  if (hold == "file") return call("FLOCK").logical();
  if (hold == "record") return call("RLOCK").logical();
  return true;
}

void MAIN(std::string table, std::string hold, std::string flag) {
  xb::rt().error_handler = [](const xb::ObjectPtr&) { return xb::Value(false); };
  if (!take(table, hold)) throw xb::ProgramEnd{kRefused};
  const std::string held = flag + ".held";
  call("MEMOWRIT", {xb::Value(held), xb::Value(hold)});
  xb::os::SystemClock clock;
  const double start = clock.elapsed();
  while (call("FILE", {xb::Value(held)}).logical() && clock.elapsed() - start < kLongestHold) clock.sleep(kPoll);
  call("DBCLOSEALL");
  call("MEMOWRIT", {xb::Value(flag + ".gone"), xb::Value(hold)});
  throw xb::ProgramEnd{kHeld};
}

void register_holder(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_holder);
