// NTX indexes: walked forward and back, searched, and one item added and removed again.
#include <optional>
#include <string>

#include "fuzz_support.hpp"
#include "runtime/tables/ntx_file.hpp"

namespace {

/// Steps of each walk: more than a small index has items, so a cycle shows as a long walk.
constexpr int kSteps = 4000;

void walk(xb::NtxFile& index, bool forward) {
  std::optional<xb::NtxEntry> at = forward ? index.first() : index.last();
  for (int n = 0; at && n < kSteps; ++n) at = forward ? index.next(*at) : index.previous(*at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xb::fuzz::FuzzRuntime fuzz;
  const std::string path = xb::fuzz::scratch_file("I.NTX", xb::fuzz::as_text(data, size));
  std::unique_ptr<xb::NtxFile> index;
  xb::fuzz::guarded(
      [&] { index = xb::NtxFile::open(path, xb::os::Access::ReadWrite, xb::os::Share::Exclusive, nullptr); });
  if (!index) return 0;
  xb::fuzz::guarded([&] { walk(*index, true); });
  xb::fuzz::guarded([&] { walk(*index, false); });
  xb::fuzz::guarded([&] { index->seek("M", false); });
  xb::fuzz::guarded([&] { index->seek("", true); });
  const xb::NtxEntry entry{std::string(index->header().key_size, 'M'), 7};
  xb::fuzz::guarded([&] { index->insert(entry); });
  xb::fuzz::guarded([&] { index->remove(entry); });
  xb::fuzz::guarded([&] { index->flush(false); });
  return 0;
}
