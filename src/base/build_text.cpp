#include "base/build_text.hpp"

#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/version.hpp"

namespace qkit {

namespace {

constexpr std::string_view kVersionStart = "1.";
constexpr std::string_view kMultithreadMark = " Mt";
constexpr std::string_view kWindows = "Windows";
constexpr std::string_view kLinux = "Linux";

std::string_view version_of(std::string_view text) {
  const std::size_t start = text.find(kVersionStart);
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find(' ', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::string build_text(std::string_view platform, std::string_view runtime_name, std::string_view version_text,
                       bool multithreaded) {
  std::string text(platform);
  text += " (";
  text += runtime_name;
  text += ' ';
  text += version_of(version_text);
  if (multithreaded) text += kMultithreadMark;
  text += ')';
  return text;
}

std::string Q_BUILD() {
  return build_text(xb::os::is_windows ? kWindows : kLinux, xb::kRuntimeName, xb::kRuntimeVersionText,
                    xb::kRuntimeMultithreaded);
}

void register_build_text(xb::FunctionTable& table) { table.add<Q_BUILD>("Q_BUILD"); }

XB_MODULE(register_build_text);

}  // namespace qkit
