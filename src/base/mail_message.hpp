// One e-mail message as it travels: the header, a plain-text body and at most one attached
// file, in the Internet message format (lines ending CR LF, MIME for the attachment).
//
// What the caller hands in never reaches the header raw: an address that holds a line end
// or another control character makes the message unfit to send, a subject has its line ends
// turned into blanks, and texts beyond ASCII are encoded. Blind copies go to the envelope
// only, so that no recipient learns of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qkit {

struct MailAttachment {
  std::string name;   ///< the file name the recipient sees
  std::string bytes;  ///< the file's contents
};

struct MailMessage {
  std::string from;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::vector<std::string> bcc;
  std::string subject;
  std::string body;
  std::optional<MailAttachment> attachment;
  std::string charset = "us-ascii";  ///< of the subject and body bytes beyond ASCII
  std::string date;                  ///< the Date header's text; none when empty
};

/// The addresses of a list: separated by "," or ";", trimmed, empty ones dropped.
std::vector<std::string> mail_addresses(std::string_view list);

/// The bare address of "Name <box@host>" or "box@host", as the envelope takes it.
std::string envelope_address(std::string_view address);

/// Whether the message can be sent: a sender and at least one recipient, and no address
/// that holds a line end or another control character.
bool mail_sendable(const MailMessage& message);

/// Every recipient of the envelope: to, copy and blind copy, as bare addresses.
std::vector<std::string> mail_recipients(const MailMessage& message);

/// The message as sent, before the transport's dot-stuffing. `boundary` separates the
/// parts when there is an attachment; it must occur nowhere else.
std::string mail_text(const MailMessage& message, std::string_view boundary);

/// Base64 of the bytes; with `line_length`, broken into CR LF ended lines of that length.
std::string base64_encode(std::string_view bytes, std::size_t line_length = 0);

}  // namespace qkit
