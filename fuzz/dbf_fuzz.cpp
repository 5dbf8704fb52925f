// DBF tables: opened read-only and every field of the first records read, then opened for
// writing, one record appended and each field of it written back. The memo files beside
// the table are small sound ones, made afresh for each input.
#include <string>

#include "fuzz_support.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/tables/memo_file.hpp"

namespace {

using xb::Value;

/// Records read of each input: enough for the read-ahead to turn over.
constexpr int kRecordsRead = 300;

void make_memo(xb::MemoKind kind, const std::string& path) {
  int error = 0;
  auto memo = xb::MemoFile::create(kind, path, error);
  if (!memo) return;
  memo->write("first text", 0);
  memo->write(std::string(700, 'm'), 0);
}

void open_table(const std::string& path, bool read_only) {
  xb::call_function("DBUSEAREA", {Value(true), Value(), Value(path), Value("T"), Value(false), Value(read_only)});
}

void read_records() {
  xb::call_function("DBGOTOP");
  for (int n = 0; n < kRecordsRead && !xb::call_function("EOF").logical(); ++n) {
    const int fields = static_cast<int>(xb::call_function("FCOUNT").num());
    for (int i = 1; i <= fields; ++i) xb::call_function("FIELDGET", {Value(i)});
    xb::call_function("DELETED");
    xb::call_function("DBSKIP");
  }
  xb::call_function("DBGOBOTTOM");
  xb::call_function("DBSKIP", {Value(-1)});
}

void append_copy() {
  const int fields = static_cast<int>(xb::call_function("FCOUNT").num());
  std::vector<Value> values;
  for (int i = 1; i <= fields; ++i) values.push_back(xb::call_function("FIELDGET", {Value(i)}));
  xb::call_function("DBAPPEND");
  for (int i = 1; i <= fields; ++i) xb::call_function("FIELDPUT", {Value(i), values[static_cast<std::size_t>(i - 1)]});
  xb::call_function("DBCOMMIT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xb::fuzz::FuzzRuntime fuzz;
  const std::string path = xb::fuzz::scratch_file("T.DBF", xb::fuzz::as_text(data, size));
  make_memo(xb::MemoKind::Dbt, xb::MemoFile::path_for(xb::MemoKind::Dbt, path));
  make_memo(xb::MemoKind::Fpt, xb::MemoFile::path_for(xb::MemoKind::Fpt, path));
  xb::fuzz::guarded([&] {
    open_table(path, true);
    if (!xb::call_function("USED").logical()) return;
    read_records();
    xb::call_function("DBCLOSEALL");
    open_table(path, false);
    if (!xb::call_function("USED").logical()) return;
    append_copy();
  });
  xb::fuzz::guarded([] { xb::call_function("DBCLOSEALL"); });
  return 0;
}
