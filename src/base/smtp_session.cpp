#include "base/smtp_session.hpp"

#include <cctype>
#include <optional>
#include <sstream>

#include "base/mail_message.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kCodeLength = 3;
constexpr char kMoreLines = '-';

// The reply codes the dialogue waits for.
constexpr int kReady = 220;
constexpr int kDone = 250;
constexpr int kWillForward = 251;
constexpr int kAuthenticated = 235;
constexpr int kGoOn = 334;
constexpr int kStartData = 354;

struct Reply {
  int code = 0;  ///< 0 when the server sent no well-formed reply
  std::vector<std::string> lines;
};

Reply read_reply(SmtpConnection& connection) {
  Reply reply;
  std::string line;
  while (connection.read_line(line)) {
    if (line.size() < kCodeLength || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) || !std::isdigit(static_cast<unsigned char>(line[2])))
      return {};
    reply.lines.push_back(line.size() > kCodeLength ? line.substr(kCodeLength + 1) : std::string());
    if (line.size() == kCodeLength || line[kCodeLength] != kMoreLines) {
      reply.code = std::stoi(line.substr(0, kCodeLength));
      return reply;
    }
  }
  return {};
}

/// Sends one command line and answers the server's reply.
Reply command(SmtpConnection& connection, std::string_view line) {
  if (!connection.send(std::string(line) + std::string(kLineEnd))) return {};
  return read_reply(connection);
}

bool answered(SmtpConnection& connection, std::string_view line, int code) {
  return command(connection, line).code == code;
}

enum class Mechanism { None, Plain, Login };

/// The EHLO line that lists the ways to log in: "AUTH PLAIN LOGIN", or "AUTH=LOGIN".
constexpr std::string_view kAuthWord = "AUTH";

/// The best way to log in that the EHLO reply offers.
Mechanism offered_mechanism(const Reply& ehlo) {
  bool login = false;
  for (const std::string& line : ehlo.lines) {
    const std::string upper = xb::ascii_upper(line);
    if (!upper.starts_with(kAuthWord) || upper.size() == kAuthWord.size() ||
        (upper[kAuthWord.size()] != ' ' && upper[kAuthWord.size()] != '='))
      continue;
    std::istringstream words(upper.substr(kAuthWord.size() + 1));
    std::string word;
    while (words >> word) {
      if (word == "PLAIN") return Mechanism::Plain;
      if (word == "LOGIN") login = true;
    }
  }
  return login ? Mechanism::Login : Mechanism::None;
}

bool log_in(SmtpConnection& connection, const SmtpLogin& login, Mechanism mechanism) {
  switch (mechanism) {
    case Mechanism::Plain: {
      const std::string token = std::string(1, '\0') + login.user + std::string(1, '\0') + login.password;
      return answered(connection, "AUTH PLAIN " + base64_encode(token), kAuthenticated);
    }
    case Mechanism::Login:
      return answered(connection, "AUTH LOGIN", kGoOn) && answered(connection, base64_encode(login.user), kGoOn) &&
             answered(connection, base64_encode(login.password), kAuthenticated);
    case Mechanism::None: break;
  }
  // The server asks for no login: the envelope tells whether it takes the message as it is.
  return true;
}

bool greet(SmtpConnection& connection, const SmtpEnvelope& envelope, Reply& ehlo) {
  if (read_reply(connection).code != kReady) return false;
  ehlo = command(connection, "EHLO " + envelope.client);
  if (ehlo.code == kDone) return true;
  ehlo = Reply{};
  return answered(connection, "HELO " + envelope.client, kDone);
}

bool hand_over(SmtpConnection& connection, const SmtpEnvelope& envelope, std::string_view message) {
  if (!answered(connection, "MAIL FROM:<" + envelope.from + ">", kDone)) return false;
  for (const std::string& recipient : envelope.recipients) {
    const int code = command(connection, "RCPT TO:<" + recipient + ">").code;
    if (code != kDone && code != kWillForward) return false;
  }
  if (!answered(connection, "DATA", kStartData)) return false;
  return connection.send(smtp_data(message)) && read_reply(connection).code == kDone;
}

constexpr long kHighestPort = 65535;
constexpr std::size_t kMaxPortDigits = 5;

bool valid_port(std::string_view port) {
  if (port.empty() || port.size() > kMaxPortDigits) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const long number = std::stol(std::string(port));
  return number >= 1 && number <= kHighestPort;
}

}  // namespace

bool parse_mail_server(std::string_view text, MailServer& server) {
  text = xb::trim(text);
  std::string_view host = text;
  std::optional<std::string_view> port;
  if (text.starts_with("[")) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(":")) return false;
    if (!rest.empty()) port = rest.substr(1);
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    if (text.find(':', colon + 1) != std::string_view::npos) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || host.find_first_of(" \t\r\n/@") != std::string_view::npos) return false;
  if (port && !valid_port(*port)) return false;
  server.host = std::string(host);
  if (port) server.port = std::string(*port);
  return true;
}

std::string smtp_data(std::string_view message) {
  std::string data;
  data.reserve(message.size() + message.size() / 64 + 8);
  bool line_start = true;
  for (char c : message) {
    if (line_start && c == '.') data += '.';
    data += c;
    line_start = c == '\n';
  }
  if (!data.empty() && !data.ends_with(kLineEnd)) data += kLineEnd;
  data += ".";
  data += kLineEnd;
  return data;
}

bool smtp_send(SmtpConnection& connection, const SmtpLogin& login, const SmtpEnvelope& envelope,
               std::string_view message) {
  Reply ehlo;
  if (!greet(connection, envelope, ehlo)) return false;
  if (!login.user.empty() && !log_in(connection, login, offered_mechanism(ehlo))) return false;
  const bool accepted = hand_over(connection, envelope, message);
  command(connection, "QUIT");  // the answer changes nothing: the message is in or not
  return accepted;
}

}  // namespace qkit
