// A second process for the lock tests: LOCK_PROBE(file, offset [, seconds]) takes an
// exclusive one-byte lock at the offset and ends with 0 when it got it, 1 when another
// holder has it, 2 when the file cannot be opened. With seconds it holds the lock that long.
#include <string>

#include "runtime/os/clock.hpp"
#include "runtime/os/file.hpp"
#include "runtime/runtime.hpp"

namespace {

constexpr int kLocked = 0;
constexpr int kRefused = 1;
constexpr int kNoFile = 2;

void MAIN(std::string path, std::string offset, xb::TextOrEmpty seconds) {
  int error = 0;
  auto file = xb::os::File::open(path, xb::os::Access::ReadWrite, xb::os::Share::DenyNone, error);
  if (!file) throw xb::ProgramEnd{kNoFile};
  if (!file->lock(std::stoull(offset), 1, xb::os::LockKind::Exclusive)) throw xb::ProgramEnd{kRefused};
  if (!seconds->empty()) xb::os::SystemClock().sleep(std::stod(*seconds));
  throw xb::ProgramEnd{kLocked};
}

void register_probe(xb::FunctionTable& table) { table.add<MAIN>("MAIN"); }

}  // namespace

XB_MODULE(register_probe);
