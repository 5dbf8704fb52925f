#include "base/keyboard_and_blocks.hpp"

#include <memory>

#include "runtime/file_names.hpp"
#include "runtime/os/file.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"

namespace qkit {

namespace {

constexpr std::size_t kHeaderSize = 120;
constexpr std::string_view kDosMark = "MZ";
constexpr std::string_view kWindowsStub = "This program cannot be run in DOS mode";
constexpr std::string_view kElfMark =
    "\x7F"
    "ELF";

bool holds_true(const xb::Value& value) { return value.is_logical() && value.logical(); }

}  // namespace

void Q_KEYBOARD(xb::Value keys) { xb::call_function("__KEYBOARD", {keys}); }

xb::Value Q_LOOPBLOCK(xb::BlockPtr body, xb::BlockPtr condition) {
  xb::Value last;
  while (holds_true(xb::eval_block(xb::Value(condition)))) last = xb::eval_block(xb::Value(body));
  return last;
}

std::string program_kind(std::string_view header) {
  if (header.size() < kHeaderSize) return "U";
  if (header.starts_with(kDosMark)) return header.find(kWindowsStub) != std::string_view::npos ? "W" : "D";
  if (header.starts_with(kElfMark)) return "L";
  return "U";
}

std::string Q_PROGTYPE(xb::TextOrEmpty file) {
  int error = 0;
  const std::unique_ptr<xb::os::File> opened =
      xb::os::File::open(xb::file_name(*file), xb::os::Access::Read, xb::os::Share::DenyNone, error);
  if (!opened) return "U";
  std::string header(kHeaderSize, '\0');
  const std::ptrdiff_t read = opened->read_at(0, header.data(), header.size());
  header.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return program_kind(header);
}

void register_keyboard_and_blocks(xb::FunctionTable& table) {
  table.add<Q_KEYBOARD>("Q_KEYBOARD");
  table.add<Q_LOOPBLOCK>("Q_LOOPBLOCK");
  table.add<Q_PROGTYPE>("Q_PROGTYPE");
}

XB_MODULE(register_keyboard_and_blocks);

}  // namespace qkit
