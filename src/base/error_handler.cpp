#include "base/error_handler.hpp"

#include <optional>
#include <string>

#include "base/named_calls.hpp"
#include "base/quit.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/code_page.hpp"

namespace qkit {

namespace {

/// The frame of the block through which start-up hands errors to Q_ERROR.
constexpr std::string_view kHandlerBlockFrame = "(b)Q_BEGIN";
constexpr std::string_view kTooManyFiles = "SET XBDIALECT=Fnn sau FILES=nn insuficient !";

/// What the handler reads of an error object, through its members as scripts see them.
struct ErrorFacts {
  xb::ErrorCode code = xb::ErrorCode::None;
  int os_code = 0;
  std::string subsystem;
  int sub_code = 0;
  std::string description;
  std::string operation;
  std::string filename;
  bool can_retry = false;
  bool can_default = false;

  bool is(xb::ErrorCode wanted) const { return code == wanted; }
  bool file_error() const { return code == xb::ErrorCode::Create || code == xb::ErrorCode::Open; }
};

int number_member(xb::ObjectData& error, std::string_view name) {
  const xb::Value value = error.get(name);
  return value.is_number() ? static_cast<int>(value.num()) : 0;
}

std::string text_member(xb::ObjectData& error, std::string_view name) {
  const xb::Value value = error.get(name);
  return value.text_or_empty();
}

bool flag_member(xb::ObjectData& error, std::string_view name) {
  const xb::Value value = error.get(name);
  return value.is_logical() && value.logical();
}

ErrorFacts facts_of(xb::ObjectData& error) {
  ErrorFacts facts;
  facts.code = static_cast<xb::ErrorCode>(number_member(error, "GENCODE"));
  facts.os_code = number_member(error, "OSCODE");
  facts.subsystem = text_member(error, "SUBSYSTEM");
  facts.sub_code = number_member(error, "SUBCODE");
  facts.description = text_member(error, "DESCRIPTION");
  facts.operation = text_member(error, "OPERATION");
  facts.filename = text_member(error, "FILENAME");
  facts.can_retry = flag_member(error, "CANRETRY");
  facts.can_default = flag_member(error, "CANDEFAULT");
  return facts;
}

/// An open refused because another station holds the file.
bool refused_by_station(int os_code) {
  return os_code == xb::os_error::AccessDenied || os_code == xb::os_error::SharingViolation ||
         os_code == xb::os_error::NetworkAccessDenied;
}

std::string upper(std::string_view text) { return xb::host_code_page().to_upper(text); }

/// The message of a missing file or folder, or of a refused access, that ends the program.
std::optional<std::string> fatal_file_message(const ErrorFacts& e) {
  if (e.file_error() && e.os_code == xb::os_error::FileNotFound)
    return "Fisierul " + upper(e.filename) + " NU exista !";
  if (e.file_error() && e.os_code == xb::os_error::PathNotFound)
    return "Subdirectorul " + upper(e.filename) + " NU exista !";
  if (e.is(xb::ErrorCode::Open) && e.os_code == xb::os_error::TooManyOpenFiles) return std::string(kTooManyFiles);
  if (e.file_error() && e.os_code == xb::os_error::AccessDenied) return "Acces nepermis in retea. (" + e.filename + ")";
  return std::nullopt;
}

/// The message of any other error: each part only when it has something to say.
std::string runtime_error_text(const ErrorFacts& e) {
  std::string text;
  if (!e.subsystem.empty()) text += " " + e.subsystem + "/" + std::to_string(e.sub_code);
  if (!e.description.empty()) text += "  " + e.description;
  if (!e.operation.empty()) text += ": " + e.operation;
  if (!e.filename.empty()) text += ": " + upper(e.filename);
  if (e.file_error()) text += "  (Eroare DOS " + std::to_string(e.os_code) + ")";
  return text;
}

/// The print status of a job given up after a printer error.
constexpr int kPrintAbandoned = 10;
/// The private flag of the print engine's write routine.
constexpr std::string_view kInsideWrite = "Q_XDEVOUTIND";

/// Nesting of the print head's resynchronisation below.
struct PrinterResync {
  int depth = 0;
};

bool inside_print_write() {
  const xb::Cell flag = xb::rt().variables.find(kInsideWrite);
  return flag && flag->is_logical() && flag->logical();
}

int number_of(const xb::Value& v) { return v.is_number() ? static_cast<int>(v.num()) : 0; }

/// Puts the head back at the start of the line's write (a carriage return, then blanks to
/// the column), and breaks back into the write, which repeats the whole text.
[[noreturn]] void resynchronise_print_head() {
  const int column = number_of(xb::call_function("PCOL"));
  const int row = number_of(xb::call_function("PROW"));
  xb::call_function("DEVPOS", {xb::Value(row), xb::Value(column)});
  xb::call_function("Q_PDEVOUT", {xb::Value("\r"), xb::Value(), xb::Value(false)});
  xb::call_function("SETPRC", {xb::Value(row), xb::Value(0)});
  xb::call_function("DEVPOS", {xb::Value(row), xb::Value(column)});
  throw xb::Break{};
}

/// A printer error: the print engine asks whether the printer is ready; given up, the job
/// is abandoned and its work broken off.
xb::Value printer_error() {
  const std::optional<xb::Value> ready = call_if_registered("Q_PRINTTEST", {xb::Value(true)});
  if (!ready || !ready->is_logical() || !ready->logical()) {
    call_if_registered("Q_PRNSTATUS", {xb::Value(kPrintAbandoned)});
    throw xb::Break{};
  }
  if (!inside_print_write()) return xb::Value(true);
  PrinterResync& resync = xb::rt().state<PrinterResync>();
  ++resync.depth;
  struct Leave {
    PrinterResync& resync;
    ~Leave() { --resync.depth; }
  } leave{resync};
  if (resync.depth == 1) resynchronise_print_head();
  return xb::Value(true);
}

xb::Value network_refusal() {
  xb::rt().tables().set_net_error(true);
  return xb::Value(false);
}

}  // namespace

xb::Value Q_ERROR(xb::ObjectPtr error) {
  const ErrorFacts e = facts_of(*error);
  if (e.is(xb::ErrorCode::ZeroDivision)) return xb::Value(0);
  if (e.is(xb::ErrorCode::Open) && xb::rt().tables().net_error() && e.can_default) return xb::Value(false);
  if (e.is(xb::ErrorCode::Open) && refused_by_station(e.os_code) && e.can_default) return network_refusal();
  if (e.is(xb::ErrorCode::AppendLock) && e.can_default) return network_refusal();
  if (e.is(xb::ErrorCode::Lock) && e.can_retry) return xb::Value(true);
  if (const std::optional<std::string> message = fatal_file_message(e)) Q_END(Level::Fatal, *message);
  if (e.is(xb::ErrorCode::Print) && e.can_retry) return printer_error();
  Q_END(Level::RuntimeError, runtime_error_text(e));
}

xb::ErrorHandler framework_error_handler() {
  return [](const xb::ObjectPtr& error) {
    xb::FunctionFrame block(kHandlerBlockFrame);
    return xb::call_function("Q_ERROR", {xb::Value(error)});
  };
}

void register_error_handler(xb::FunctionTable& table) { table.add<Q_ERROR>("Q_ERROR"); }

XB_MODULE(register_error_handler);

}  // namespace qkit
