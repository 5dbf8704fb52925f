// The online update (UX_UPD) on the interpreter, downloading through the real wget from a web
// server on the loopback with certificates made for the test: the update runs only when it
// came over https from a server whose certificate is verified.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "payloads/goods_database.hpp"
#include "payloads/payloads.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/process.hpp"
#include "runtime/screen/keys.hpp"

namespace payloads::testing {
namespace {

namespace fs = std::filesystem;
using xb::Value;

/// A word for the shell: the tests' own paths hold no quote.
std::string shell_word(const std::string& text) { return "'" + text + "'"; }

/// A test certificate authority, the server's certificate it signed for localhost, and a
/// certificate for localhost that nobody trusts. Made once for all the tests.
class Certificates {
 public:
  Certificates() {
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string names = "subjectAltName=DNS:localhost,IP:127.0.0.1";
    folder_.write("names.cnf", names + "\n");
    run("openssl req -x509 " + key + "-keyout " + file("ca.key") + " -out " + file("ca.pem") +
        " -days 2 -subj '/CN=Test update CA'");
    run("openssl req " + key + "-keyout " + file("server.key") + " -out " + file("server.csr") +
        " -subj /CN=localhost");
    run("openssl x509 -req -in " + file("server.csr") + " -CA " + file("ca.pem") + " -CAkey " + file("ca.key") +
        " -CAcreateserial -out " + file("server.pem") + " -days 2 -extfile " + file("names.cnf"));
    run("openssl req -x509 " + key + "-keyout " + file("wrong.key") + " -out " + file("wrong.pem") +
        " -days 2 -subj /CN=localhost -addext " + shell_word(names));
    // wget trusts the test authority through its start-up file.
    folder_.write("wgetrc", "ca_certificate = " + path("ca.pem") + "\n");
  }
  std::string file(const std::string& name) const { return shell_word(folder_.file(name)); }
  std::string path(const std::string& name) const { return folder_.file(name); }

 private:
  static void run(const std::string& command) {
    ASSERT_EQ(xb::os::run_command(command + " >/dev/null 2>&1"), 0) << command;
  }
  xb::test::TempFolder folder_;
};

/// The web server of tests/helpers, serving a folder; stopped when the object goes.
class Server {
 public:
  Server(const fs::path& root, const std::string& certificate, const std::string& key) : root_(root) {
    const std::string port_file = state_.file("port");
    std::string command = "/usr/bin/python3 " + shell_word(std::string(RV_TEST_HELPERS) + "/update_server.py") +
                          " --root " + shell_word(root.string()) + " --port-file " + shell_word(port_file) +
                          " --lifetime 60";
    if (!certificate.empty()) command += " --cert " + certificate + " --key " + key;
    command += " >" + shell_word(state_.file("log")) + " 2>&1 & echo $! >" + shell_word(state_.file("pid"));
    EXPECT_EQ(xb::os::run_command(command), 0);
    for (int i = 0; i < 200 && !fs::exists(port_file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port_ = state_.read("port");
    EXPECT_NE(port_, "<missing>") << state_.read("log");
  }
  ~Server() { xb::os::run_command("kill " + state_.read("pid") + " 2>/dev/null"); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::string port() const { return port_; }
  /// Publishes a file under the server's folder.
  void publish(const std::string& name, const std::string& text) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << text;
  }

 private:
  fs::path root_;
  xb::test::TempFolder state_;
  std::string port_;
};

/// An update file for the component's version V 4.3B: a block of a more specific version,
/// the block that applies (with its message lines and, when asked, the mark of execution),
/// a more general one, and the script.
std::string update_file(const std::string& version, const std::vector<std::string>& script, bool execute = true) {
  std::string text = "//Inceput update:" + version + "\r\n";
  text += "//V 4.3B7\r\n//Pentru versiunea 4.3B7\r\n";
  text += "//V 4.3B\r\n//Corecteaza jurnalul de TVA\r\n//si numerotarea notelor\r\n";
  if (execute) text += "//#DO\r\n";
  text += "//V 4.\r\n//Nu se aplica\r\n//Inceput script\r\n";
  for (const std::string& line : script) text += line + "\r\n";
  text += "//Sfarsit script\r\n//Sfarsit update:" + version + "\r\n";
  return text;
}

const char* const kUpdatePath = "update/QGOODT43.TXT";

class OnlineUpdate : public GoodsDatabaseTest {
 protected:
  static void SetUpTestSuite() { certificates = std::make_unique<Certificates>(); }
  static void TearDownTestSuite() { certificates.reset(); }

  OnlineUpdate() {
    xb::os::set_environment("WGETRC", certificates->path("wgetrc"));
    folder.enter();
    set_company({{"SH_NAME", "AGROCOM PRODUCT SRL"}});
    // The database's numbering of notes: the one after the highest, the new note current again.
    add_command("J_INCR",
                "// Numarul notei urmatoare\r\nxx_nota := RECNO()\r\nxx_n := 0\r\n"
                "DBEVAL({|| xx_n := MAX(xx_n, VAL(j_->SJ_02A))})\r\nDBGOTO(xx_nota)\r\n"
                "J_02A := STRZERO(xx_n + 1, 6)\r\n");
  }
  ~OnlineUpdate() override { xb::os::set_environment("WGETRC", ""); }

  /// The command with the update server at this address in place of the build's.
  void install(const std::string& address) {
    std::string text(UX_UPD());
    const std::string server(update_server());
    text.replace(text.find(server), server.size(), address);
    add_command("U_UPD", text);
  }

  std::unique_ptr<Server> https_server(bool trusted = true) {
    const std::string name = trusted ? "server" : "wrong";
    return std::make_unique<Server>(folder.path() / "www", certificates->file(name + ".pem"),
                                    certificates->file(name + ".key"));
  }

  std::string version(const char* code) { return where("apl", "CODE", code).at(0).text("V"); }
  std::vector<Record> updates() { return where("j_", "SJ_02C", "UPG"); }
  bool nothing_ran() { return version("t") == "V 4.3B" && updates().empty() && seen().views.empty(); }

  static inline std::unique_ptr<Certificates> certificates;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST_F(OnlineUpdate, RunsAnUpdateFromAVerifiedServer) {
  const auto server = https_server();
  server->publish(kUpdatePath, update_file("V 4.3B8", {"Q_PUTLINE(\"Pasul 1 al actualizarii\")"}));
  install("https://localhost:" + server->port());
  console.key(xb::key::Enter);  // " DA "
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"H: Terminat"}));

  // The block of V 4.3B applies: its two lines under the title, the question after them.
  ASSERT_EQ(seen().windows.size(), 1u);
  const std::vector<std::string>& question = seen().windows[0];
  ASSERT_EQ(question.size(), 7u);
  EXPECT_EQ(question[0], "  Update qGOODT V 4.3B8   ");
  EXPECT_EQ(question[2], "Corecteaza jurnalul de TVA");
  EXPECT_EQ(question[3], "si numerotarea notelor    ");
  EXPECT_EQ(question[6], " Executati ?");

  EXPECT_EQ(version("t"), "V 4.3B8");
  EXPECT_EQ(version("M"), "V 8.7B");
  EXPECT_FALSE(fs::exists(file("TMP/QGOODT43.TXT")));

  const std::string log = file("TMP/UI_V43B8_.TXT");
  const std::vector<std::string> lines = lines_of(folder.read(log));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Update qGOODT  V 4.3B8");
  EXPECT_EQ(lines[1], "Societatea:   AGROCOM PRODUCT SRL");
  EXPECT_EQ(lines[2], "Baza de date: FIRMA1");
  EXPECT_EQ(lines[3], std::string(63, '~'));
  EXPECT_TRUE(lines[4].starts_with("Fisier jurnal upgrade: /")) << lines[4];
  EXPECT_TRUE(lines[4].ends_with("UI_V43B8_.TXT")) << lines[4];
  EXPECT_EQ(lines[6], "consultati pagina " + std::string(maker_site()));
  EXPECT_EQ(lines[8], "Pasul 1 al actualizarii");

  const std::vector<Record> notes = updates();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text("SJ_02A"), "160008");
  EXPECT_EQ(notes[0].text("SJ_A1"), "Update qGOODT V 4.3B8");
  EXPECT_EQ(notes[0].text("SJ_O"), folder.read(log));
  ASSERT_EQ(seen().views.size(), 1u);
  EXPECT_EQ(seen().views[0][1].text(), "Update qGOODT V 4.3B8");
}

TEST_F(OnlineUpdate, AnUpdateThatFailsKeepsTheVersion) {
  const auto server = https_server();
  server->publish(kUpdatePath, update_file("V 4.3B8", {"UPDATE[\"ERR\"] := .T."}));
  install("https://localhost:" + server->port());
  console.key(xb::key::Enter);
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(version("t"), "V 4.3B");
  const std::vector<std::string> lines = lines_of(folder.read(file("TMP/UI_V43B8_.TXT")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "*** Update cu erori, nu se actualizeaza versiunea bazei de date!");
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates()[0].text("SJ_A1"), "Err-Update qGOODT V 4.3B8");
}

TEST_F(OnlineUpdate, ShowsWhyAnUpdateDoesNotRun) {
  struct Case {
    std::string file;
    std::string third_line;
    const char* why;
  };
  const std::vector<std::string> script = {"Q_PUTLINE(\"Pasul 1\")"};
  const Case cases[] = {
      {update_file("V 4.3B", script), "Baza de date este deja la versiunea: V 4.3B", "the same version"},
      {update_file("V 4.3A", script), "Baza de date este la o versiune mai mare (V 4.3B)", "an older update"},
      {update_file("V 4.3B8", script, false), "Corecteaza jurnalul de TVA", "a block that does not ask to run"},
      {"//Inceput update:V 4.3B8\r\n//V 5.\r\n//Alta versiune\r\n//Inceput script\r\nQ_PUTLINE(\"x\")\r\n"
       "//Sfarsit script\r\n//Sfarsit update:V 4.3B8\r\n",
       "Nu se poate executa pe baza de date:V 4.3B", "no block for the database"},
  };
  const auto server = https_server();
  install("https://localhost:" + server->port());
  for (const Case& c : cases) {
    server->publish(kUpdatePath, c.file);
    seen().windows.clear();
    EXPECT_EQ(run_command("U_UPD"), "R") << c.why;
    ASSERT_EQ(seen().windows.size(), 1u) << c.why;
    ASSERT_GT(seen().windows[0].size(), 2u) << c.why;
    EXPECT_EQ(seen().windows[0][2], c.third_line) << c.why;
    EXPECT_TRUE(nothing_ran()) << c.why;
  }
}

// What is no update file is refused before anything runs; a first line that is not the
// header still gives the version from its 18th character on.
TEST_F(OnlineUpdate, ReadsOnlyWhatHasTheFormOfAnUpdateFile) {
  struct Case {
    std::string file;
    bool accepted;
    const char* why;
  };
  const std::string rest = "//V 4.3B\r\n//Corecteaza\r\n//#DO\r\n//Inceput script\r\nQ_PUTLINE(\"x\")\r\n";
  const Case cases[] = {
      {"<html><body>404 Not Found</body></html>\r\n", false, "an error page"},
      {"//Inceput update:V 4.3B8\r\n" + rest + "//Sfarsit update:V 4.3B8\r\n", false, "a script without its end"},
      {"//Inceput update:V 4.3B8\r\n//V 4.3B\r\n//#DO\r\n//Inceput script\r\n//Sfarsit script\r\n"
       "//Sfarsit update:V 4.3B8\r\n",
       false, "an empty script"},
      {"// Versiune\r\n" + rest + "//Sfarsit script\r\n//Sfarsit update:V 4.3B8\r\n", false, "no version"},
      {"Actualizare noua:V 4.3B8\r\n" + rest + "//Sfarsit script\r\n//Sfarsit update:V 4.3B8\r\n", true,
       "the version from the 18th character of another first line"},
  };
  const auto server = https_server();
  install("https://localhost:" + server->port());
  for (const Case& c : cases) {
    server->publish(kUpdatePath, c.file);
    seen().messages.clear();
    seen().windows.clear();
    if (c.accepted) console.key(xb::key::Esc);  // the question is declined
    EXPECT_EQ(run_command("U_UPD"), "R") << c.why;
    if (c.accepted) {
      EXPECT_TRUE(seen().messages.empty()) << c.why;
      ASSERT_EQ(seen().windows.size(), 1u) << c.why;
      EXPECT_EQ(seen().windows[0][0], "Update qGOODT V 4.3B8") << c.why;
    } else {
      EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Fisier update, structura eronata!"})) << c.why;
      EXPECT_TRUE(seen().windows.empty()) << c.why;
    }
    EXPECT_TRUE(nothing_ran()) << c.why;
    EXPECT_FALSE(fs::exists(file("TMP/QGOODT43.TXT"))) << c.why;
  }
}

TEST_F(OnlineUpdate, AServerWithAnotherCertificateBringsNothing) {
  const auto server = https_server(false);
  server->publish(kUpdatePath, update_file("V 4.3B8", {"Q_PUTLINE(\"Pasul 1\")"}));
  install("https://localhost:" + server->port());
  console.key(xb::key::Enter);
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Nu s-a descarcat fisierul de update !"}));
  EXPECT_TRUE(seen().windows.empty());
  EXPECT_TRUE(nothing_ran());
  EXPECT_FALSE(fs::exists(file("TMP/QGOODT43.TXT")));
}

TEST_F(OnlineUpdate, NothingComesOverPlainHttp) {
  const Server plain(folder.path() / "plain", "", "");
  plain.publish(kUpdatePath, update_file("V 4.3B8", {"Q_PUTLINE(\"Pasul 1\")"}));
  // A plain address is refused before anything is downloaded.
  install("http://127.0.0.1:" + plain.port());
  console.key(xb::key::Enter);
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Nu exista conexiune la pagina de update !"}));
  EXPECT_TRUE(nothing_ran());

  // An https server that sends the request on to the plain one is not followed.
  const auto server = https_server();
  server->publish(std::string(kUpdatePath) + ".redirect", "http://127.0.0.1:" + plain.port() + "/" + kUpdatePath);
  install("https://localhost:" + server->port());
  seen().messages.clear();
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"E: Nu s-a descarcat fisierul de update !"}));
  EXPECT_TRUE(nothing_ran());
}

// The temporary folder's name and the update's version come from outside the program: the
// shell sees the path as one word, and the log's name keeps only letters and digits.
TEST_F(OnlineUpdate, FolderNamesAndVersionsCannotMisleadIt) {
  const std::string odd = database() + "it's a $(touch PWNED) `touch PWNED`; tmp/";
  fs::create_directories(odd);
  call("Q_NEWALIAS", {Value("tmp"), Value(odd), Value(""), Value("Fisiere temporare")});
  const auto server = https_server();
  server->publish(kUpdatePath, update_file("V 4.4/..", {"Q_PUTLINE(\"Pasul 1\")"}));
  install("https://localhost:" + server->port());
  console.key(xb::key::Enter);
  EXPECT_EQ(run_command("U_UPD"), "R");
  EXPECT_EQ(seen().messages, (std::vector<std::string>{"H: Terminat"}));
  EXPECT_EQ(version("t"), "V 4.4/..");
  EXPECT_TRUE(fs::exists(odd + "UI_V44_.TXT"));
  std::vector<std::string> pwned;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
    if (entry.path().filename() == "PWNED") pwned.push_back(entry.path().string());
  EXPECT_TRUE(pwned.empty()) << pwned.front();
}

}  // namespace
}  // namespace payloads::testing
