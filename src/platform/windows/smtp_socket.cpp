#include "platform/windows/smtp_socket.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace qkit {

namespace {

/// How long one read or write may wait, so that a server that stops answering cannot hold
/// the program for ever.
constexpr DWORD kWaitMilliseconds = 60 * 1000;
constexpr std::size_t kReadChunk = 4096;
/// A server line longer than this is no SMTP reply.
constexpr std::size_t kMaxReplyLine = 64 * 1024;
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

bool start_winsock() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(kWinsockVersion, &data) == 0;
  }();
  return started;
}

class SocketConnection : public SmtpConnection {
 public:
  explicit SocketConnection(SOCKET socket) : socket_(socket) {}
  ~SocketConnection() override { closesocket(socket_); }
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  bool send(std::string_view bytes) override {
    while (!bytes.empty()) {
      const int sent = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  bool read_line(std::string& line) override {
    for (;;) {
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        line = pending_.substr(0, end);
        if (line.ends_with('\r')) line.pop_back();
        pending_.erase(0, end + 1);
        return true;
      }
      if (pending_.size() > kMaxReplyLine) return false;
      char buffer[kReadChunk];
      const int got = recv(socket_, buffer, static_cast<int>(sizeof buffer), 0);
      if (got <= 0) return false;
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  SOCKET socket_;
  std::string pending_;
};

SOCKET connect_to(const addrinfo& address) {
  SOCKET s = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
  if (s == INVALID_SOCKET) return s;
  const DWORD wait = kWaitMilliseconds;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
  if (connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return s;
  closesocket(s);
  return INVALID_SOCKET;
}

}  // namespace

std::unique_ptr<SmtpConnection> connect_mail_server(const MailServer& server) {
  if (!start_winsock()) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(server.host.c_str(), server.port.c_str(), &hints, &found) != 0) return nullptr;
  SOCKET s = INVALID_SOCKET;
  for (const addrinfo* address = found; address && s == INVALID_SOCKET; address = address->ai_next)
    s = connect_to(*address);
  freeaddrinfo(found);
  if (s == INVALID_SOCKET) return nullptr;
  return std::make_unique<SocketConnection>(s);
}

}  // namespace qkit
