#include "base/mail_message.hpp"

#include <algorithm>

#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kBase64LineLength = 76;
/// The longest line the message format allows, line end not counted.
constexpr std::size_t kMaxLineLength = 998;
/// Bytes of a subject in one encoded word, so that the word stays within 75 columns.
constexpr std::size_t kEncodedWordBytes = 45;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < kFirstPrintable || byte == kDelete;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < kFirstNonAscii; });
}

/// Control characters (line ends among them) become blanks.
std::string one_line(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), is_control, ' ');
  return line;
}

/// A header text, encoded when it goes beyond ASCII: encoded words, one a folded line.
std::string header_text(std::string_view text, std::string_view charset) {
  const std::string line = one_line(text);
  if (is_ascii(line)) return line;
  std::string encoded;
  for (std::size_t at = 0; at < line.size(); at += kEncodedWordBytes) {
    if (at > 0) encoded += std::string(kLineEnd) + " ";
    encoded += "=?" + std::string(charset) + "?B?" + base64_encode(line.substr(at, kEncodedWordBytes)) + "?=";
  }
  return encoded;
}

/// Line ends of any kind as CR LF.
std::string crlf_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += kLineEnd;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool lines_fit(std::string_view text) {
  std::size_t length = 0;
  for (char c : text) {
    length = c == '\n' ? 0 : length + 1;
    if (length > kMaxLineLength) return false;
  }
  return true;
}

/// The content headers and the encoded body of the text part.
std::string text_part(const MailMessage& message) {
  const std::string body = crlf_lines(message.body);
  const bool plain = is_ascii(body) && lines_fit(body);
  std::string part = "Content-Type: text/plain; charset=\"" + message.charset + "\"" + std::string(kLineEnd);
  part += "Content-Transfer-Encoding: " + std::string(plain ? "7bit" : "base64") + std::string(kLineEnd);
  part += kLineEnd;
  part += plain ? body : base64_encode(body, kBase64LineLength);
  if (!part.ends_with(kLineEnd)) part += kLineEnd;
  return part;
}

/// A file name that can stand between the quotes of a parameter.
std::string parameter_name(std::string_view name, std::string_view charset) {
  std::string clean;
  for (char c : name)
    if (!is_control(c) && c != '"' && c != '\\') clean += c;
  return header_text(clean, charset);
}

std::string attachment_part(const MailAttachment& attachment, std::string_view charset) {
  const std::string name = parameter_name(attachment.name, charset);
  std::string part = "Content-Type: application/octet-stream; name=\"" + name + "\"" + std::string(kLineEnd);
  part += "Content-Transfer-Encoding: base64" + std::string(kLineEnd);
  part += "Content-Disposition: attachment; filename=\"" + name + "\"" + std::string(kLineEnd);
  part += kLineEnd;
  part += base64_encode(attachment.bytes, kBase64LineLength);
  return part;
}

std::string joined(const std::vector<std::string>& addresses) {
  std::string list;
  for (const std::string& address : addresses) list += (list.empty() ? "" : ", ") + address;
  return list;
}

bool address_fit(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), is_control)) return false;
  const std::string bare = envelope_address(address);
  return !bare.empty() && bare.find_first_of("<> ") == std::string::npos;
}

}  // namespace

std::vector<std::string> mail_addresses(std::string_view list) {
  std::vector<std::string> addresses;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find_first_of(",;", start), list.size());
    const std::string_view address = xb::trim(list.substr(start, end - start));
    if (!address.empty()) addresses.emplace_back(address);
    start = end + 1;
  }
  return addresses;
}

std::string envelope_address(std::string_view address) {
  const std::size_t open = address.rfind('<');
  const std::size_t close = address.rfind('>');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open)
    return std::string(xb::trim(address.substr(open + 1, close - open - 1)));
  return std::string(xb::trim(address));
}

bool mail_sendable(const MailMessage& message) {
  if (!address_fit(message.from) || mail_recipients(message).empty()) return false;
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    if (!std::all_of(list->begin(), list->end(), address_fit)) return false;
  return true;
}

std::vector<std::string> mail_recipients(const MailMessage& message) {
  std::vector<std::string> recipients;
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    for (const std::string& address : *list) recipients.push_back(envelope_address(address));
  return recipients;
}

std::string mail_text(const MailMessage& message, std::string_view boundary) {
  const std::string end(kLineEnd);
  std::string text;
  if (!message.date.empty()) text += "Date: " + one_line(message.date) + end;
  text += "From: " + message.from + end;
  if (!message.to.empty()) text += "To: " + joined(message.to) + end;
  if (!message.cc.empty()) text += "Cc: " + joined(message.cc) + end;
  text += "Subject: " + header_text(message.subject, message.charset) + end;
  text += "MIME-Version: 1.0" + end;
  if (!message.attachment) return text + text_part(message);
  const std::string separator = "--" + std::string(boundary);
  text += "Content-Type: multipart/mixed; boundary=\"" + std::string(boundary) + "\"" + end;
  text += end;
  text += separator + end + text_part(message);
  text += separator + end + attachment_part(*message.attachment, message.charset);
  text += separator + "--" + end;
  return text;
}

std::string base64_encode(std::string_view bytes, std::size_t line_length) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr unsigned kSixBits = 0x3F;
  std::string out;
  std::size_t column = 0;
  const auto put = [&](char c) {
    out += c;
    if (line_length > 0 && ++column == line_length) {
      out += kLineEnd;
      column = 0;
    }
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
    unsigned group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    put(kDigits[(group >> 18) & kSixBits]);
    put(kDigits[(group >> 12) & kSixBits]);
    put(left > 1 ? kDigits[(group >> 6) & kSixBits] : '=');
    put(left > 2 ? kDigits[group & kSixBits] : '=');
  }
  if (line_length > 0 && column > 0) out += kLineEnd;
  return out;
}

}  // namespace qkit
