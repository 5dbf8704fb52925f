// A connection to a mail server over Windows sockets, read line by line.
#pragma once

#include <memory>

#include "base/smtp_session.hpp"

namespace qkit {

/// A connection to the server, or null when it cannot be made.
std::unique_ptr<SmtpConnection> connect_mail_server(const MailServer& server);

}  // namespace qkit
