// Q_TRIMITEREMAIL: one message with at most one attached file, handed to a mail server by
// SMTP. User, password and server come apart, so no character of one can change another;
// the answer is true only when the server accepted the message.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "base/mail_message.hpp"
#include "base/smtp_session.hpp"
#include "platform/windows/smtp_socket.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/file_names.hpp"
#include "runtime/os/file.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr char kFallbackClient[] = "localhost";
constexpr const char* kWeekDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr long kMinutesPerHour = 60;

/// The local time in the form of the Date header, with the offset from UTC.
std::string date_header() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = GetTimeZoneInformation(&zone);
  long bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
  const char sign = bias > 0 ? '-' : '+';  // the bias is UTC minus local time
  bias = bias < 0 ? -bias : bias;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02u %s %04u %02u:%02u:%02u %c%02ld%02ld",
                kWeekDays[now.wDayOfWeek % std::size(kWeekDays)], now.wDay,
                kMonths[(now.wMonth + std::size(kMonths) - 1) % std::size(kMonths)], now.wYear, now.wHour, now.wMinute,
                now.wSecond, sign, bias / kMinutesPerHour, bias % kMinutesPerHour);
  return text;
}

/// The name we greet the server with: this computer's, as far as it is a host name.
std::string client_name() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size) || size == 0) return kFallbackClient;
  std::string client(name, size);
  for (char c : client)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return kFallbackClient;
  return client;
}

/// A boundary that occurs nowhere in the text.
std::string boundary_for(std::string_view text) {
  for (unsigned long long n = GetTickCount64();; ++n) {
    const std::string boundary = "=_RV870B8_" + std::to_string(n);
    if (text.find(boundary) == std::string_view::npos) return boundary;
  }
}

/// The last component of a path.
std::string file_part(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool read_attachment(const std::string& name, MailAttachment& attachment) {
  int error = 0;
  const std::string path = xb::file_name(name);
  std::unique_ptr<xb::os::File> file = xb::os::File::open(path, xb::os::Access::Read, xb::os::Share::DenyWrite, error);
  if (!file) return false;
  const std::int64_t size = file->size();
  if (size < 0) return false;
  attachment.bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && file->read_at(0, attachment.bytes.data(), attachment.bytes.size()) != size) return false;
  attachment.name = file_part(path);
  return true;
}

/// Sends one message; answers true only when the server accepted it. A message that names
/// an attachment that cannot be read is not sent.
bool Q_TRIMITEREMAIL(xb::TextOrEmpty user, xb::TextOrEmpty password, xb::TextOrEmpty server, xb::TextOrEmpty from,
                     xb::TextOrEmpty to, xb::TextOrEmpty cc, xb::TextOrEmpty bcc, xb::TextOrEmpty attachment,
                     xb::TextOrEmpty subject, xb::TextOrEmpty body) {
  MailServer where;
  if (!parse_mail_server(*server, where)) return false;
  MailMessage message;
  message.from = std::string(xb::trim(*from));
  message.to = mail_addresses(*to);
  message.cc = mail_addresses(*cc);
  message.bcc = mail_addresses(*bcc);
  message.subject = *subject;
  message.body = *body;
  message.charset = "windows-" + std::to_string(GetACP());
  message.date = date_header();
  if (!mail_sendable(message)) return false;
  if (const std::string_view file = xb::trim(*attachment); !file.empty()) {
    MailAttachment attached;
    if (!read_attachment(std::string(file), attached)) return false;
    message.attachment = std::move(attached);
  }
  std::unique_ptr<SmtpConnection> connection = connect_mail_server(where);
  if (!connection) return false;
  const SmtpEnvelope envelope{client_name(), envelope_address(message.from), mail_recipients(message)};
  const SmtpLogin login{std::string(xb::trim(*user)), *password};
  return smtp_send(*connection, login, envelope, mail_text(message, boundary_for(message.body)));
}

}  // namespace

void register_mail(xb::FunctionTable& table) { table.add<Q_TRIMITEREMAIL>("Q_TRIMITEREMAIL"); }

XB_MODULE(register_mail);

}  // namespace qkit
