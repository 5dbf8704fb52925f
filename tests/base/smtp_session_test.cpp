/*
 * Runs the client side of a mail conversation against a server that only plays back a script, so
 * no network is needed. Each script lists the replies in the order the client reads them, and the
 * recorded sends show which commands they led to. A message counts as sent only when the server
 * has accepted its data; a refusal, an unreadable reply or a lost connection before that gives
 * false. Dot escaping and the parsing of server names are checked on their own.
 */
#include "base/smtp_session.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/mail_message.hpp"

namespace qkit {
namespace {

/// A server that answers each command with the next of its scripted replies and keeps
/// what the client sent, one entry a send.
class ScriptedServer : public SmtpConnection {
 public:
  explicit ScriptedServer(std::vector<std::string> replies) : replies_(replies.begin(), replies.end()) {}
  // Sending never fails here, so a failure in these tests comes from the replies alone.
  bool send(std::string_view bytes) override {
    sent.emplace_back(bytes);
    return true;
  }
  bool read_line(std::string& line) override {
    // An exhausted script acts like a connection that the server has closed.
    if (replies_.empty()) return false;
    line = replies_.front();
    replies_.pop_front();
    return true;
  }
  std::vector<std::string> sent;

 private:
  std::deque<std::string> replies_;
};

// Two recipients mean that each script needs two replies to RCPT.
const SmtpEnvelope kEnvelope{"statia1", "contabil@firma.example", {"ion@firma.example", "ana@firma.example"}};
const SmtpLogin kLogin{"contabil", "p@r0la:1"};

TEST(SmtpSessionTest, AuthenticatesWithPlainAndAnswersTrueWhenTheDataIsAccepted) {
  // A hyphen after the code means that more lines of the same reply follow, so the three 250 lines
  // together answer EHLO. PLAIN is chosen although LOGIN is listed first, and 251 counts as an
  // accepted recipient.
  ScriptedServer server({"220 mail ready", "250-mail", "250-AUTH LOGIN PLAIN", "250 SIZE 1000", "235 ok", "250 ok",
                         "250 ok", "251 forwarded", "354 go", "250 queued", "221 bye"});
  EXPECT_TRUE(smtp_send(server, kLogin, kEnvelope, "Subject: x\r\n\r\n.hi\r\n"));
  // The length is given because the text begins with a zero byte, at which a plain conversion
  // would stop: two zero bytes and twice eight characters make 18.
  const std::string token = base64_encode(std::string("\0contabil\0p@r0la:1", 18));
  EXPECT_EQ(server.sent, (std::vector<std::string>{"EHLO statia1\r\n", "AUTH PLAIN " + token + "\r\n",
                                                   "MAIL FROM:<contabil@firma.example>\r\n",
                                                   "RCPT TO:<ion@firma.example>\r\n", "RCPT TO:<ana@firma.example>\r\n",
                                                   "DATA\r\n", "Subject: x\r\n\r\n..hi\r\n.\r\n", "QUIT\r\n"}));
}

TEST(SmtpSessionTest, LogsInWithLoginWhenThatIsAllTheServerOffers) {
  // The offer is also recognised when written with an equals sign. User and password then go out
  // separately, each after its own 334.
  ScriptedServer server({"220 ready", "250-mail", "250 AUTH=LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6", "235 ok",
                         "250 ok", "250 ok", "250 ok", "354 go", "250 queued", "221 bye"});
  EXPECT_TRUE(smtp_send(server, kLogin, kEnvelope, "x\r\n"));
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_GE(server.sent.size(), 4u);
  EXPECT_EQ(server.sent[1], "AUTH LOGIN\r\n");
  EXPECT_EQ(server.sent[2], base64_encode("contabil") + "\r\n");
  EXPECT_EQ(server.sent[3], base64_encode("p@r0la:1") + "\r\n");
}

TEST(SmtpSessionTest, WithoutAUserNoLoginIsTriedAndHeloStandsInForEhlo) {
  // The refused EHLO uses up the 502 and HELO gets the next 250. With an empty login the envelope
  // follows at once.
  ScriptedServer server(
      {"220 ready", "502 unknown", "250 hello", "250 ok", "250 ok", "250 ok", "354 go", "250 queued", "221 bye"});
  EXPECT_TRUE(smtp_send(server, SmtpLogin{}, kEnvelope, "x\r\n"));
  EXPECT_EQ(server.sent[1], "HELO statia1\r\n");
  EXPECT_EQ(server.sent[2], "MAIL FROM:<contabil@firma.example>\r\n");
}

TEST(SmtpSessionTest, ARefusalAnywhereOnTheWayMeansNotSent) {
  // Each step gets exactly one line, so the index names the step refused: greeting, EHLO, login,
  // sender, two recipients, DATA and the message.
  const std::vector<std::string> accepted = {"220 ready", "250 AUTH PLAIN", "235 ok", "250 ok",
                                             "250 ok",    "250 ok",         "354 go", "250 queued"};
  for (std::size_t refused = 0; refused < accepted.size(); ++refused) {
    std::vector<std::string> replies = accepted;
    replies[refused] = "554 no";
    // A refused EHLO leads to HELO, which would otherwise read the reply meant for the login.
    if (refused == 1) replies.insert(replies.begin() + 2, "554 no");  // HELO refused as well
    ScriptedServer server(replies);
    EXPECT_FALSE(smtp_send(server, kLogin, kEnvelope, "x\r\n")) << "refused at reply " << refused;
  }
  ScriptedServer silent({"220 ready", "250 AUTH PLAIN", "235 ok", "250 ok", "250 ok", "250 ok", "354 go"});
  EXPECT_FALSE(smtp_send(silent, kLogin, kEnvelope, "x\r\n"));  // the connection ended before the answer
  ScriptedServer garbled({"hello there"});
  EXPECT_FALSE(smtp_send(garbled, kLogin, kEnvelope, "x\r\n"));
}

TEST(SmtpSessionTest, DataLinesThatBeginWithADotGetAnother) {
  // Only a dot at the start of a line is doubled. A last line without a line end gets one, so that
  // the closing dot stands alone.
  EXPECT_EQ(smtp_data(".a\r\nb.\r\n..c"), "..a\r\nb.\r\n...c\r\n.\r\n");
  EXPECT_EQ(smtp_data(""), ".\r\n");
}

TEST(SmtpSessionTest, ServerNamesWithAndWithoutAPort) {
  // The port is 25 when none is given; 0 and 70000 are out of range. An IPv6 address needs
  // brackets, since its colons could not be told from the one before the port.
  const struct {
    std::string text;
    bool valid;
    std::string host;
    std::string port;
  } cases[] = {
      {"mail.firma.example", true, "mail.firma.example", "25"},
      {" mail.firma.example:587 ", true, "mail.firma.example", "587"},
      {"[::1]:2525", true, "::1", "2525"},
      {"127.0.0.1", true, "127.0.0.1", "25"},
      {"", false, "", ""},
      {"mail:", false, "", ""},
      {"mail:0", false, "", ""},
      {"mail:70000", false, "", ""},
      {"mail:25x", false, "", ""},
      {"user@mail", false, "", ""},
      {"a:1:2", false, "", ""},
  };
  for (const auto& c : cases) {
    MailServer server;
    ASSERT_EQ(parse_mail_server(c.text, server), c.valid) << c.text;
    // Nothing is expected of the host and port after a refusal, so the answer has to be looked at
    // first.
    if (!c.valid) continue;
    EXPECT_EQ(server.host, c.host);
    EXPECT_EQ(server.port, c.port);
  }
}

}  // namespace
}  // namespace qkit
