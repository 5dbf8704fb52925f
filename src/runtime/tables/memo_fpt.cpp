/*
 * Keeps memo texts as items with a stored length, in blocks whose size comes from the file's own
 * header. Reads and writes fetch that header first, since a block number becomes a file offset
 * only through the block size. A write builds the whole item, compares the blocks it needs with
 * those of the old item, and either overwrites in place or appends under the allocation lock.
 */
#include "runtime/tables/memo_fpt.hpp"

#include "runtime/tables/bytes.hpp"
#include "runtime/tables/table_errors.hpp"

namespace xb {

namespace {

constexpr std::uint32_t kHeaderSize = 512;
constexpr std::uint32_t kDefaultBlockSize = 64;
constexpr std::size_t kBlockSizeAt = 6;
constexpr std::uint32_t kItemHeader = 8;
constexpr std::uint32_t kTextType = 1;

// With 64-byte blocks a text of 56 bytes plus its 8-byte item header takes 1 block, and one of 57
// takes 2.
std::uint32_t blocks_for(std::uint64_t bytes, std::uint32_t block_size) {
  return static_cast<std::uint32_t>((bytes + block_size - 1) / block_size);
}

}  // namespace

std::unique_ptr<MemoFile> FptFile::attach(std::unique_ptr<os::File> file, bool shared) {
  return std::unique_ptr<MemoFile>(new FptFile(std::move(file), shared));
}

std::unique_ptr<MemoFile> FptFile::initialise(std::unique_ptr<os::File> file) {
  std::unique_ptr<FptFile> memo(new FptFile(std::move(file), false));
  std::string header(kHeaderSize, '\0');
  // 512 / 64 = 8, so the first text goes to block 8, right behind the header.
  bytes::put_be32(header, 0, kHeaderSize / kDefaultBlockSize);
  bytes::put_be16(header, kBlockSizeAt, kDefaultBlockSize);
  write_checked(*memo->file_, 0, header);
  return memo;
}

FptFile::Header FptFile::header() {
  std::string raw(kBlockSizeAt + 2, '\0');
  if (read_checked(*file_, 0, raw.data(), raw.size()) < raw.size()) fail_corrupt(path(), "memo header");
  Header h{bytes::be32(raw, 0), bytes::be16(raw, kBlockSizeAt)};
  // A block size of 0 would divide by zero in blocks_for, and a next free block of 0 would put a
  // text over the header.
  if (h.block_size == 0 || h.next_free == 0) fail_corrupt(path(), "memo header");
  return h;
}

void FptFile::write_next_free(std::uint32_t next_free) {
  std::string raw(4, '\0');
  bytes::put_be32(raw, 0, next_free);
  write_checked(*file_, 0, raw);
}

std::uint32_t FptFile::stored_length(std::uint32_t block, const Header& h) {
  const std::uint64_t size = size_checked(*file_);
  const std::uint64_t start = static_cast<std::uint64_t>(block) * h.block_size;
  std::string item(kItemHeader, '\0');
  // Small blocks make several numbers fall inside the header: at 64 bytes, blocks 1 to 7 start
  // before offset 512 and are refused like block 0.
  if (block == 0 || start < kHeaderSize || start + kItemHeader > size ||
      read_checked(*file_, start, item.data(), item.size()) < item.size())
    fail_corrupt(path(), "memo block " + std::to_string(block));
  const std::uint32_t length = bytes::be32(item, 4);
  // The sum is 64-bit, so a huge damaged length cannot wrap round and pass. Checking here also
  // keeps read from allocating a string of that size.
  if (start + kItemHeader + length > size) fail_corrupt(path(), "memo length at block " + std::to_string(block));
  return length;
}

std::string FptFile::read(std::uint32_t block) {
  const Header h = header();
  const std::uint32_t length = stored_length(block, h);
  std::string text(length, '\0');
  const std::uint64_t at = static_cast<std::uint64_t>(block) * h.block_size + kItemHeader;
  if (read_checked(*file_, at, text.data(), length) < length) fail_corrupt(path(), "memo text");
  return text;
}

std::uint32_t FptFile::write(std::string_view text, std::uint32_t old_block) {
  if (text.empty()) return 0;
  std::string stored(kItemHeader, '\0');
  bytes::put_be32(stored, 0, kTextType);
  bytes::put_be32(stored, 4, static_cast<std::uint32_t>(text.size()));
  stored.append(text);
  Header h = header();
  const std::uint32_t needed = blocks_for(stored.size(), h.block_size);
  // Whole blocks are compared, not bytes: at 64 bytes a block, an old text of 20 bytes leaves room
  // for a new one of up to 56. Old bytes left behind a shorter text do no harm, since the stored
  // length ends it.
  if (old_block != 0 && blocks_for(kItemHeader + stored_length(old_block, h), h.block_size) >= needed) {
    write_checked(*file_, static_cast<std::uint64_t>(old_block) * h.block_size, stored);
    return old_block;
  }
  AllocationLock lock(*this);
  // The first reading was made without the lock, and another station may have taken that free
  // block since; using it would overwrite that station's text.
  h = header();
  if (passes_last_block(h.next_free, needed)) fail_corrupt(path(), "next free block");
  // The last block is padded so that the next text starts on a block of the file's own.
  stored.resize(static_cast<std::size_t>(needed) * h.block_size, '\0');
  write_checked(*file_, static_cast<std::uint64_t>(h.next_free) * h.block_size, stored);
  write_next_free(h.next_free + needed);
  // The local copy still holds the number from before the header moved on, which is where the text
  // was written.
  return h.next_free;
}

void FptFile::clear() {
  const Header h = header();
  truncate_checked(*file_, kHeaderSize);
  // Rounding up keeps new texts out of the header for any block size: 64 gives block 8, 1024 gives
  // block 1.
  write_next_free(blocks_for(kHeaderSize, h.block_size));
}

void FptFile::sync() { sync_checked(*file_); }

}  // namespace xb
