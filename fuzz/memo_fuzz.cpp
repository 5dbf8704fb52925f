// Memo files: the first byte chooses DBT or FPT, the rest is the file. The texts of the
// first blocks and of blocks far outside are read, then one text rewritten and one added.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "runtime/tables/memo_file.hpp"

namespace {

constexpr std::uint32_t kBlocksRead = 12;
constexpr std::uint32_t kFarBlocks[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x00800000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  xb::fuzz::FuzzRuntime fuzz;
  const xb::MemoKind kind = data[0] % 2 == 0 ? xb::MemoKind::Dbt : xb::MemoKind::Fpt;
  const std::string path =
      xb::fuzz::scratch_file(kind == xb::MemoKind::Dbt ? "M.DBT" : "M.FPT", xb::fuzz::as_text(data + 1, size - 1));
  int error = 0;
  auto memo = xb::MemoFile::open(kind, path, xb::os::Access::ReadWrite, xb::os::Share::Exclusive, error);
  if (!memo) return 0;
  for (std::uint32_t block = 0; block < kBlocksRead; ++block) xb::fuzz::guarded([&] { memo->read(block); });
  for (std::uint32_t block : kFarBlocks) xb::fuzz::guarded([&] { memo->read(block); });
  xb::fuzz::guarded([&] { memo->write("a short text", 1); });
  xb::fuzz::guarded([&] { memo->write(std::string(1500, 't'), 0); });
  return 0;
}
