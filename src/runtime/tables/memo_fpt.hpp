// FPT memo files: a 512-byte big-endian header with the next free block and the block
// size; each text is a type (1), a length and the bytes.
#pragma once

#include "runtime/tables/memo_file.hpp"

namespace xb {

class FptFile : public MemoFile {
 public:
  static std::unique_ptr<MemoFile> attach(std::unique_ptr<os::File> file, bool shared);
  static std::unique_ptr<MemoFile> initialise(std::unique_ptr<os::File> file);

  std::string read(std::uint32_t block) override;
  std::uint32_t write(std::string_view text, std::uint32_t old_block) override;
  void clear() override;
  void sync() override;

 private:
  using MemoFile::MemoFile;
  struct Header {
    std::uint32_t next_free = 0;
    std::uint32_t block_size = 0;
  };
  Header header();
  void write_next_free(std::uint32_t next_free);
  /// The length stored at a block, checked against the file.
  std::uint32_t stored_length(std::uint32_t block, const Header& header);
};

}  // namespace xb
