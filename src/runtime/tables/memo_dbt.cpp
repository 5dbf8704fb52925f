/*
 * Keeps memo texts in numbered 512-byte blocks and finds the end of a text by scanning for its end
 * mark, as no length is stored. A write measures the old text by reading it and reuses its blocks
 * if the new one fits. Otherwise it takes the allocation lock, reads the next free block from the
 * header, writes the text there and moves the header on. The blocks of a text that moved are not
 * handed out again until everything is cleared.
 */
#include "runtime/tables/memo_dbt.hpp"

#include "runtime/tables/bytes.hpp"
#include "runtime/tables/table_errors.hpp"

namespace xb {

namespace {

constexpr std::uint32_t kBlockSize = 512;
constexpr char kEndMark = 0x1A;
constexpr std::string_view kTextEnd = "\x1A\x1A";
constexpr std::size_t kVersionByte = 16;
constexpr char kVersion = 0x03;
/// Texts are read a run of blocks at a time.
constexpr std::size_t kReadChunk = 16 * kBlockSize;

// Rounds up: 512 bytes take 1 block, 513 take 2.
std::uint32_t blocks_for(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + kBlockSize - 1) / kBlockSize);
}

}  // namespace

// Nothing is read here, so a damaged header shows only when a write needs new blocks.
std::unique_ptr<MemoFile> DbtFile::attach(std::unique_ptr<os::File> file, bool shared) {
  return std::unique_ptr<MemoFile>(new DbtFile(std::move(file), shared));
}

std::unique_ptr<MemoFile> DbtFile::initialise(std::unique_ptr<os::File> file) {
  std::unique_ptr<DbtFile> memo(new DbtFile(std::move(file), false));
  memo->write_header(1);
  return memo;
}

std::uint32_t DbtFile::next_free() {
  std::string header(4, '\0');
  if (read_checked(*file_, 0, header.data(), header.size()) < header.size()) fail_corrupt(path(), "memo header");
  const std::uint32_t next = bytes::le32(header, 0);
  if (next == 0) fail_corrupt(path(), "next free block");
  return next;
}

// A file shorter than one block gets the whole header block, so that block 1 has a full block
// before it; otherwise only the first four bytes are replaced.
void DbtFile::write_header(std::uint32_t next) {
  std::string header(kBlockSize, '\0');
  bytes::put_le32(header, 0, next);
  header[kVersionByte] = kVersion;
  if (size_checked(*file_) >= kBlockSize) header.resize(4);  // keep the bytes other writers put there
  write_checked(*file_, 0, header);
}

std::string DbtFile::read(std::uint32_t block) {
  const std::uint64_t size = size_checked(*file_);
  const std::uint64_t start = static_cast<std::uint64_t>(block) * kBlockSize;
  // Block 0 is the header, and also what write gives for an empty text, so callers must not read
  // that number back.
  if (block == 0 || start >= size) fail_corrupt(path(), "memo block " + std::to_string(block));
  std::string text;
  std::string chunk(kReadChunk, '\0');
  for (std::uint64_t at = start; at < size;) {
    const std::size_t n = read_checked(*file_, at, chunk.data(), chunk.size());
    if (n == 0) break;
    // Only the n bytes just read are searched: after a short read the rest of the chunk still
    // holds bytes of an earlier round.
    const std::string_view got(chunk.data(), n);
    const std::size_t end = got.find(kEndMark);
    if (end != std::string_view::npos) return text.append(got.substr(0, end));
    text.append(got);
    at += n;
  }
  return text;  // a last text without its end mark ends with the file
}

std::uint32_t DbtFile::blocks_held(std::uint32_t block) {
  const std::string old = read(block);
  // Counts one end mark where write stores two, so the result can be a block short: a text of 511
  // bytes was written as 513, two blocks, but counts as one. The new text then moves although it
  // would have fitted.
  return blocks_for(old.size() + 1);
}

std::uint32_t DbtFile::write(std::string_view text, std::uint32_t old_block) {
  if (text.empty()) return 0;
  std::string stored(text);
  stored.append(kTextEnd);
  const std::uint32_t needed = blocks_for(stored.size());
  if (old_block != 0 && blocks_held(old_block) >= needed) {
    write_checked(*file_, static_cast<std::uint64_t>(old_block) * kBlockSize, stored);
    return old_block;
  }
  AllocationLock lock(*this);
  const std::uint32_t block = next_free();
  if (passes_last_block(block, needed)) fail_corrupt(path(), "next free block");
  // The text is not padded, so the file may end inside a block; the next place comes from the
  // header's count, not from the file size.
  write_checked(*file_, static_cast<std::uint64_t>(block) * kBlockSize, stored);
  write_header(block + needed);
  return block;
}

void DbtFile::clear() {
  truncate_checked(*file_, kBlockSize);
  write_header(1);
}

void DbtFile::sync() { sync_checked(*file_); }

}  // namespace xb
