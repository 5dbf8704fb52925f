#include "runtime/library/file_copy.hpp"

#include <memory>
#include <string>
#include <vector>

#include "runtime/file_names.hpp"
#include "runtime/os/file.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/values/error.hpp"

namespace xb {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::string_view kOperation = "COPY FILE";

/// Hands a failed step to the handler: true to try the step again, false to give up.
bool retry_after(ErrorCode code, std::string_view path, int os_code) {
  ErrorInfo info = ErrorInfo::file(code, kOperation, path, os_code);
  info.can_retry = true;
  info.can_default = true;
  return raise_recoverable(std::move(info)).kind == Recovery::Retry;
}

std::unique_ptr<os::File> open_source(const std::string& path) {
  for (;;) {
    int error = 0;
    if (auto file = os::File::open(path, os::Access::Read, os::Share::Shared, error)) return file;
    if (!retry_after(ErrorCode::Open, path, error)) return nullptr;
  }
}

std::unique_ptr<os::File> create_target(const std::string& path) {
  for (;;) {
    int error = 0;
    if (auto file = os::File::create(path, os::Share::Exclusive, error)) return file;
    if (!retry_after(ErrorCode::Create, path, error)) return nullptr;
  }
}

/// Copies every byte; false when the handler gave up on a read or a write.
bool copy_bytes(os::File& source, os::File& target) {
  std::vector<char> chunk(kChunkSize);
  std::uint64_t offset = 0;
  for (;;) {
    const std::ptrdiff_t read = source.read_at(offset, chunk.data(), chunk.size());
    if (read < 0) {
      if (retry_after(ErrorCode::Read, source.path(), source.last_error())) continue;
      return false;
    }
    if (read == 0) return true;
    const auto size = static_cast<std::size_t>(read);
    while (!target.write_at(offset, chunk.data(), size))
      if (!retry_after(ErrorCode::Write, target.path(), target.last_error())) return false;
    offset += size;
  }
}

}  // namespace

bool __COPYFILE(TextOrEmpty from, TextOrEmpty to) {
  const std::string source_name = file_name(*from);
  const std::string target_name = file_name(*to);
  const auto source = open_source(source_name);
  if (!source) return false;
  auto target = create_target(target_name);
  if (!target) return false;
  if (copy_bytes(*source, *target)) return true;
  // A part of the file under the full name would pass for the copy.
  target.reset();
  os::erase_file(target_name);
  return false;
}

void register_file_copy(FunctionTable& table) { table.add<__COPYFILE>("__COPYFILE"); }

}  // namespace xb
