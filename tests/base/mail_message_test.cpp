/*
 * Checks how a MailMessage is judged fit to send, which recipients it yields and what text it
 * becomes. Tests take a fresh valid message from message() and change only the fields they are
 * about, so a different result can be traced to that change. Blind recipients count for the
 * envelope but must not show in the text. The boundary is passed in by the caller, which lets
 * multipart texts be compared literally.
 */
#include "base/mail_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qkit {
namespace {

/// The header lines of a message text (up to the first empty line).
std::vector<std::string> header_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Stops at an empty line, where the next CR LF begins at the current position, or when none is
  // left; a last line without CR LF is not collected. For A, B, an empty line and x, the ends
  // found are 1, 4 and 6, and 6 equals the position, so A and B are returned.
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos && end != at; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

MailMessage message() {
  MailMessage m;
  m.from = "Contabil <contabil@firma.example>";
  m.to = {"ion@firma.example", "ana@firma.example"};
  m.cc = {"sef@firma.example"};
  m.bcc = {"arhiva@firma.example"};
  m.subject = "Decont TVA";
  // Bare LF ends and a line with a lone dot: the ends must become CR LF, while the dot must come
  // through mail_text undoubled.
  m.body = "Buna ziua,\nvedeti anexa.\n.\n";
  return m;
}

TEST(MailMessageTest, Base64FollowsTheStandardVectorsAndBreaksLines) {
  // One and two leftover bytes need two and one padding signs. The last input states its length
  // because a plain literal would stop at its zero byte.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF", 2), "AP8="},
  };
  for (const auto& [bytes, encoded] : vectors) EXPECT_EQ(base64_encode(bytes), encoded);
  std::string aaa_lines;  // 60 bytes: 19 groups on the first line of 76, one on the next
  for (int i = 0; i < 19; ++i) aaa_lines += "YWFh";
  // When a line width is given, the last line is closed with CR LF too; without a width no line
  // end is added.
  EXPECT_EQ(base64_encode(std::string(60, 'a'), 76), aaa_lines + "\r\nYWFh\r\n");
}

TEST(MailMessageTest, AddressListsAndTheirEnvelopeForms) {
  // Semicolons and commas both separate, and empty entries are dropped.
  EXPECT_EQ(mail_addresses(" a@x.ro; b@x.ro ,, c@x.ro ;"), (std::vector<std::string>{"a@x.ro", "b@x.ro", "c@x.ro"}));
  EXPECT_TRUE(mail_addresses("  ").empty());
  EXPECT_EQ(envelope_address("Ion Pop <ion@x.ro>"), "ion@x.ro");
  EXPECT_EQ(envelope_address(" ion@x.ro "), "ion@x.ro");
  // The order is to, cc, bcc.
  EXPECT_EQ(mail_recipients(message()), (std::vector<std::string>{"ion@firma.example", "ana@firma.example",
                                                                  "sef@firma.example", "arhiva@firma.example"}));
}

TEST(MailMessageTest, AnAddressWithALineEndOrNoRecipientMakesTheMessageUnfit) {
  EXPECT_TRUE(mail_sendable(message()));
  // Applies one change to a fresh message, so the cases don't affect each other.
  const auto with = [](auto change) {
    MailMessage m = message();
    change(m);
    return mail_sendable(m);
  };
  // A line end inside an address could begin a header line or mail command of its own. CR or LF
  // alone is enough for refusal, in any of the four address fields.
  EXPECT_FALSE(with([](MailMessage& m) { m.from = "a@x.ro\r\nBcc: spion@y.ro"; }));
  EXPECT_FALSE(with([](MailMessage& m) { m.to[1] = "b@x.ro\nX-Evil: 1"; }));
  EXPECT_FALSE(with([](MailMessage& m) { m.cc[0] = "c@x.ro\r"; }));
  EXPECT_FALSE(with([](MailMessage& m) { m.bcc[0] = "d@x.ro>\r\nRCPT TO:<e@y.ro"; }));
  EXPECT_FALSE(with([](MailMessage& m) { m.from = ""; }));
  EXPECT_FALSE(with([](MailMessage& m) { m.to.clear(), m.cc.clear(), m.bcc.clear(); }));
  EXPECT_TRUE(with([](MailMessage& m) { m.to.clear(), m.cc.clear(); }));  // blind copies alone will do
}

TEST(MailMessageTest, TheHeaderNamesTheVisibleRecipientsAndKeepsTheSubjectOnItsLine) {
  MailMessage m = message();
  // Unlike an address, a subject with line ends is not refused: CR and LF each become a space,
  // hence the two spaces before Bcc in the expected line.
  m.subject = "Decont\r\nBcc: spion@y.ro";
  m.date = "Tue, 29 Dec 2026 15:33:20 +0200";
  const std::string text = mail_text(m, "B1");
  const std::vector<std::string> header = header_lines(text);
  EXPECT_EQ(header, (std::vector<std::string>{
                        "Date: Tue, 29 Dec 2026 15:33:20 +0200",
                        "From: Contabil <contabil@firma.example>",
                        "To: ion@firma.example, ana@firma.example",
                        "Cc: sef@firma.example",
                        "Subject: Decont  Bcc: spion@y.ro",
                        "MIME-Version: 1.0",
                        "Content-Type: text/plain; charset=\"us-ascii\"",
                        "Content-Transfer-Encoding: 7bit",
                    }));
  EXPECT_EQ(text.find("arhiva@"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n\r\nBuna ziua,\r\nvedeti anexa.\r\n.\r\n"));  // line ends made CR LF
}

TEST(MailMessageTest, TextsBeyondAsciiAreEncoded) {
  MailMessage m = message();
  m.charset = "windows-1250";
  m.subject = "Situa\xFEie";
  m.body = "pl\xE3\x74\x69";
  const std::string text = mail_text(m, "B1");
  // A single byte beyond ASCII turns the subject into an encoded word carrying the charset, and
  // the body's transfer encoding from 7bit into base64.
  EXPECT_NE(text.find("Subject: =?windows-1250?B?" + base64_encode("Situa\xFEie") + "?=\r\n"), std::string::npos);
  EXPECT_NE(text.find("Content-Transfer-Encoding: base64\r\n\r\n" + base64_encode("pl\xE3ti") + "\r\n"),
            std::string::npos);
}

TEST(MailMessageTest, TheAttachmentIsAPartOfItsOwnUnderItsName) {
  MailMessage m = message();
  // The explicit length keeps the bytes after the embedded zero.
  const std::string bytes("PK\x03\x04\0\x01\xFF", 7);
  // Quotes are removed from the name because the headers put it between quotes: D394"X".ZIP
  // becomes D394X.ZIP.
  m.attachment = MailAttachment{"D394\"X\".ZIP", bytes};
  const std::string text = mail_text(m, "=_B1");
  EXPECT_NE(text.find("Content-Type: multipart/mixed; boundary=\"=_B1\"\r\n\r\n--=_B1\r\nContent-Type: text/plain"),
            std::string::npos);
  const std::string part =
      "--=_B1\r\nContent-Type: application/octet-stream; name=\"D394X.ZIP\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-Disposition: attachment; filename=\"D394X.ZIP\"\r\n\r\n" +
      base64_encode(bytes) + "\r\n--=_B1--\r\n";
  EXPECT_TRUE(text.ends_with(part)) << text;
}

}  // namespace
}  // namespace qkit
