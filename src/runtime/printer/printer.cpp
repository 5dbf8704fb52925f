#include "runtime/printer/printer.hpp"

#include "runtime/library/screen.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"

namespace xb {

namespace {

/// A page eject: the form feed, and a carriage return that puts the head at the start of the
/// new page's first line, where the logical position now is.
constexpr std::string_view kPageEject = "\f\r";
constexpr std::string_view kPrinterSubsystem = "TERM";

ErrorInfo printer_error(std::string_view operation, const std::string& file, int os_code) {
  ErrorInfo info;
  info.code = ErrorCode::Print;
  info.os_code = os_code;
  info.subsystem = std::string(kPrinterSubsystem);
  info.description = "Printer error";
  info.operation = std::string(operation);
  info.filename = file;
  info.can_retry = true;
  info.can_default = true;
  return info;
}

}  // namespace

Printer::~Printer() {
  if (target_) target_->close();
}

int Printer::open(std::string_view name, bool append) {
  close();
  if (name.empty()) return 0;
  int error = 0;
  target_ = os::open_print_target(name, append, error);
  if (!target_) return error;
  file_ = std::string(name);
  device().printer_output = [](std::string_view bytes) { printer().write(bytes); };
  return 0;
}

bool Printer::close() {
  if (!target_) return true;
  const std::unique_ptr<os::PrintTarget> target = std::move(target_);
  const std::string file = std::move(file_);
  file_.clear();
  device().printer_output = nullptr;
  if (target->close()) return true;
  raise_recoverable(printer_error("CLOSE", file, target->last_error()));
  return false;
}

bool Printer::ready() const {
  const int port = os::printer_port_number(file_);
  if (target_ && !port) return true;
  return os::printer_port_ready(port ? port : 1);
}

void Printer::write(std::string_view bytes) {
  while (target_) {
    if (target_->write(bytes)) return;
    if (!retry_after(target_->last_error())) return;
  }
}

bool Printer::retry_after(int os_code) {
  return raise_recoverable(printer_error("WRITE", file_, os_code)).kind == Recovery::Retry;
}

Printer& printer() { return rt().state<Printer>(); }

void EJECT() {
  device().print(kPageEject);
  device().set_position(0, 0);
}

bool ISPRINTER() { return printer().ready(); }

void DEVOUTPICT(Value value, TextOrEmpty picture, Opt<std::string> colour) {
  DEVOUT(Value(TRANSFORM(std::move(value), picture)), std::move(colour));
}

void register_printer(FunctionTable& table) {
  table.add<EJECT>("__EJECT");
  table.add<EJECT>("EJECT");
  table.add<ISPRINTER>("ISPRINTER");
  table.add<DEVOUTPICT>("DEVOUTPICT");
}

}  // namespace xb
