// DBT memo files: 512-byte blocks; block 0 holds the next free block; a text ends at 0x1A
// and is written with two of them.
#pragma once

#include "runtime/tables/memo_file.hpp"

namespace xb {

class DbtFile : public MemoFile {
 public:
  static std::unique_ptr<MemoFile> attach(std::unique_ptr<os::File> file, bool shared);
  static std::unique_ptr<MemoFile> initialise(std::unique_ptr<os::File> file);

  std::string read(std::uint32_t block) override;
  std::uint32_t write(std::string_view text, std::uint32_t old_block) override;
  void clear() override;
  void sync() override;

 private:
  using MemoFile::MemoFile;
  std::uint32_t next_free();
  void write_header(std::uint32_t next_free);
  /// The blocks an existing text occupies, counting its end mark.
  std::uint32_t blocks_held(std::uint32_t block);
};

}  // namespace xb
