// NTX indexes: walked forward and back, searched, and one item added and removed again; then
// the same file as the order of a small table, walked, searched and kept up by an append.
#include <optional>
#include <string>

#include "fuzz_support.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/tables/ntx_file.hpp"

namespace {

using xb::Value;

/// Steps of each walk: more than a small index has items, so a cycle shows as a long walk.
constexpr int kSteps = 4000;

void walk(xb::NtxFile& index, bool forward) {
  std::optional<xb::NtxEntry> at = forward ? index.first() : index.last();
  for (int n = 0; at && n < kSteps; ++n) at = forward ? index.next(*at) : index.previous(*at);
}

void use_index_directly(const std::string& path) {
  std::unique_ptr<xb::NtxFile> index;
  xb::fuzz::guarded(
      [&] { index = xb::NtxFile::open(path, xb::os::Access::ReadWrite, xb::os::Share::Exclusive, nullptr); });
  if (!index) return;
  xb::fuzz::guarded([&] { walk(*index, true); });
  xb::fuzz::guarded([&] { walk(*index, false); });
  xb::fuzz::guarded([&] { index->seek("M", false); });
  xb::fuzz::guarded([&] { index->seek("", true); });
  const xb::NtxEntry entry{std::string(index->header().key_size, 'M'), 7};
  xb::fuzz::guarded([&] { index->insert(entry); });
  xb::fuzz::guarded([&] { index->remove(entry); });
  xb::fuzz::guarded([&] { index->flush(false); });
}

/// A table of a few records whose fields carry the keys of sample indexes (COD, and
/// DTOS(DATA)+NR), and a number for a number key.
std::string make_table() {
  const std::string path = xb::fuzz::scratch_folder() + "/T.DBF";
  const auto field = [](const char* name, const char* type, int width, int decimals) {
    return Value::array({Value(name), Value(type), Value(width), Value(decimals)});
  };
  xb::call_function("DBCREATE", {Value(path), Value::array({field("COD", "C", 6, 0), field("NR", "C", 8, 0),
                                                            field("DATA", "D", 8, 0), field("SUMA", "N", 8, 2)})});
  xb::call_function("DBUSEAREA", {Value(true), Value(), Value(path), Value("T")});
  for (const char* code : {"A", "B", "M", "Z"}) {
    xb::call_function("DBAPPEND");
    xb::call_function("FIELDPUT", {Value(1), Value(code)});
    xb::call_function("FIELDPUT", {Value(4), Value(static_cast<int>(code[0]) - 'M')});
  }
  xb::call_function("DBCLOSEALL");
  return path;
}

void use_index_as_order(const std::string& table, const std::string& index) {
  xb::call_function("DBUSEAREA", {Value(true), Value(), Value(table), Value("T")});
  xb::call_function("DBSETINDEX", {Value(index)});
  xb::call_function("DBGOTOP");
  for (int n = 0; n < kSteps && !xb::call_function("EOF").logical(); ++n) xb::call_function("DBSKIP");
  xb::call_function("DBGOBOTTOM");
  xb::call_function("DBSKIP", {Value(-1)});
  xb::call_function("DBSEEK", {Value("M")});
  xb::call_function("DBAPPEND");
  xb::call_function("FIELDPUT", {Value(1), Value("N")});
  xb::call_function("DBCOMMIT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xb::fuzz::FuzzRuntime fuzz;
  const std::string path = xb::fuzz::scratch_file("I.NTX", xb::fuzz::as_text(data, size));
  use_index_directly(path);
  xb::fuzz::scratch_file("I.NTX", xb::fuzz::as_text(data, size));
  xb::fuzz::guarded([&] { use_index_as_order(make_table(), path); });
  xb::fuzz::guarded([] { xb::call_function("DBCLOSEALL"); });
  return 0;
}
