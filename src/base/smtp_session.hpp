// The SMTP dialogue that hands one message to a mail server: greeting, EHLO (HELO when the
// server does not know it), authentication when a user is given and the server offers PLAIN
// or LOGIN, the envelope, the data and QUIT. The connection underneath is the caller's.
//
// The message counts as sent only when the server accepted the data; any other answer on
// the way ends the dialogue. The password is sent only inside the authentication exchange
// and never goes into a text that is shown or kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qkit {

/// A connection to the server, read line by line.
class SmtpConnection {
 public:
  virtual ~SmtpConnection() = default;
  /// Sends all the bytes; false when the connection failed.
  virtual bool send(std::string_view bytes) = 0;
  /// The next line the server sent, without its line end; false at the end or on failure.
  virtual bool read_line(std::string& line) = 0;
};

/// Where the server listens: "host", "host:port" or "[address]:port".
struct MailServer {
  std::string host;
  std::string port = "25";
};

/// The server named by `text`; false for a text that names no host, or a port that is not
/// a number from 1 to 65535.
bool parse_mail_server(std::string_view text, MailServer& server);

struct SmtpLogin {
  std::string user;  ///< none given: no authentication
  std::string password;
};

struct SmtpEnvelope {
  std::string client;  ///< the name we greet with
  std::string from;
  std::vector<std::string> recipients;
};

/// Hands `message` (the whole text, lines ending CR LF) to the server; true only when the
/// server accepted it.
bool smtp_send(SmtpConnection& connection, const SmtpLogin& login, const SmtpEnvelope& envelope,
               std::string_view message);

/// The message with every line that begins with "." given a second one, and the ending
/// line "." after it.
std::string smtp_data(std::string_view message);

}  // namespace qkit
