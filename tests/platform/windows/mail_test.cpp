// Mail against the SMTP server of tests/system/wine_network.sh, which names it and the
// folder where it keeps what it accepted; without it the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/mail_message.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"
#include "support/temp_folder.hpp"

namespace qkit {
namespace {

using xb::Value;

const std::string kUser = "contabil";
const std::string kPassword = "p@r0la:1";  // an at sign and a colon, which must not reach the server's name

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The message as the script hands it over; a test changes what it needs.
struct Mail {
  std::string user = kUser;
  std::string password = kPassword;
  std::string server = environment("RV_TEST_SMTP");
  std::string from = "Contabil <contabil@firma.example>";
  std::string to = "ion@firma.example; ana@firma.example";
  std::string cc = "sef@firma.example";
  std::string bcc = "arhiva@firma.example";
  std::string attachment;
  std::string subject = "Decont TVA";
  // A line with a lone dot ends the message in SMTP, so this body arrives whole only if the dot is
  // escaped on the way.
  std::string body = "Buna ziua,\r\n.\r\nvedeti anexa.";

  bool send() const {
    // The script function takes its ten arguments by position, in the order of the fields above.
    return xb::call_function("Q_TRIMITEREMAIL", {Value(user), Value(password), Value(server), Value(from), Value(to),
                                                 Value(cc), Value(bcc), Value(attachment), Value(subject), Value(body)})
        .logical();
  }
};

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The check comes first because received() lists the mailbox folder, and directory_iterator
    // throws on an empty path.
    if (mailbox.empty()) GTEST_SKIP() << "needs the servers of tests/system/wine_network.sh";
    received_before = received();
  }

  std::size_t received() const {
    std::size_t count = 0;
    // The comparison adds 1 or 0; the .env file beside a message is not counted.
    for (const auto& entry : std::filesystem::directory_iterator(mailbox)) count += entry.path().extension() == ".eml";
    return count;
  }
  /// The last message the server accepted, and its envelope (login, sender, recipients).
  std::string last_message() const { return file_bytes(mailbox / (std::to_string(received()) + ".eml")); }
  // The count doubles as the file name: with three messages the last is 3.eml and 3.env, which
  // holds only while the server numbers from 1 without gaps.
  std::string last_envelope() const { return file_bytes(mailbox / (std::to_string(received()) + ".env")); }

  xb::Runtime runtime;
  xb::test::TempFolder folder;
  std::filesystem::path mailbox = environment("RV_TEST_MAILBOX");
  // The mailbox may already hold messages from other tests, so results are compared with this
  // count, not with zero.
  std::size_t received_before = 0;
};

TEST_F(MailTest, TheServerAcceptsTheMessageWithItsAttachment) {
  // The length 9 is needed because the literal holds a zero byte, at which it would otherwise end
  // after 4 bytes.
  const std::string bytes = std::string("PK\x03\x04\0\r\n.\xFF", 9) + std::string(5000, 'z');
  folder.write("D394.ZIP", bytes);
  Mail mail;
  mail.attachment = folder.file("D394.ZIP");
  mail.subject = "Decont\r\nBcc: spion@y.example";
  ASSERT_TRUE(mail.send());
  ASSERT_EQ(received(), received_before + 1);

  // The Bcc address belongs in the envelope, or it would get no mail, and nowhere in the message,
  // as checked below.
  EXPECT_EQ(last_envelope(),
            "contabil\ncontabil@firma.example\nion@firma.example\nana@firma.example\nsef@firma.example\n"
            "arhiva@firma.example\n");
  const std::string message = last_message();
  // The + 2 keeps the CR LF of the last header line, so a search ending in \r\n can match it too.
  const std::string header = message.substr(0, message.find("\r\n\r\n") + 2);
  // CR and LF each become a blank, hence the two blanks, and the text stays within the Subject
  // line.
  EXPECT_NE(header.find("\r\nSubject: Decont  Bcc: spion@y.example\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("\r\nTo: ion@firma.example, ana@firma.example\r\nCc: sef@firma.example\r\n"),
            std::string::npos);
  // The subject's own "Bcc:" follows a blank, not a line end, so it does not trip this test.
  EXPECT_EQ(header.find("\nBcc:"), std::string::npos);
  EXPECT_EQ(message.find("arhiva@"), std::string::npos);
  EXPECT_EQ(message.find(kPassword), std::string::npos);
  EXPECT_NE(message.find("\r\n\r\nBuna ziua,\r\n.\r\nvedeti anexa.\r\n"), std::string::npos);  // the lone dot kept
  EXPECT_NE(message.find("filename=\"D394.ZIP\"\r\n\r\n" + base64_encode(bytes, 76)), std::string::npos);
}

TEST_F(MailTest, NothingIsAcceptedWhenTheServerRefusesTheLogin) {
  Mail mail;
  mail.password = "alta";
  EXPECT_FALSE(mail.send());
  EXPECT_EQ(received(), received_before);
}

TEST_F(MailTest, AMessageThatCannotGoOutIsNotSent) {
  const std::vector<std::pair<std::string, void (*)(Mail&)>> cases = {
      {"a line end in an address", [](Mail& m) { m.to = "ion@firma.example\r\nBcc: spion@y.example"; }},
      {"a line end in the sender", [](Mail& m) { m.from = "a@firma.example>\r\nRCPT TO:<spion@y.example"; }},
      {"no recipient", [](Mail& m) { m.to = m.cc = m.bcc = " ; "; }},
      {"an attachment that is not there", [](Mail& m) { m.attachment = "NOSUCH.ZIP"; }},
      {"a server name with a user", [](Mail& m) { m.server = "x@" + m.server; }},
      {"a server that does not listen", [](Mail& m) { m.server = "127.0.0.1:1"; }},
  };
  for (const auto& [what, change] : cases) {
    // A fresh message for each case leaves the one change as the only reason for the refusal.
    Mail mail;
    change(mail);
    EXPECT_FALSE(mail.send()) << what;
    // A false answer alone would not show that nothing was delivered.
    EXPECT_EQ(received(), received_before) << what;
  }
}

}  // namespace
}  // namespace qkit
