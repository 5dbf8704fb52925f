#include "platform/windows/http_client.hpp"

#include <windows.h>

#include <winhttp.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/windows/ole_variants.hpp"
#include "runtime/file_names.hpp"
#include "runtime/os/file.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr wchar_t kUserAgent[] = L"RV870B8";
constexpr wchar_t kGet[] = L"GET";
constexpr DWORD kFirstSuccess = 200;
constexpr DWORD kFirstNonSuccess = 300;
constexpr std::size_t kReadChunk = 64 * 1024;

/// A WinHTTP handle that closes itself.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(HINTERNET handle) {
    reset();
    handle_ = handle;
    return *this;
  }
  void reset() {
    if (handle_) WinHttpCloseHandle(handle_);
    handle_ = nullptr;
  }
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_ = nullptr;
};

/// The parts of an address that the request needs.
struct Address {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;  ///< with the query
};

bool crack(const std::wstring& url, Address& address) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  address.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  address.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  address.port = parts.nPort;
  address.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  address.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (address.path.empty()) address.path = L"/";
  return !address.host.empty();
}

class HttpClient : public xb::ObjectData {
 public:
  HttpClient(std::string url, std::optional<int> timeout) : url_(std::move(url)), timeout_(timeout) {}

  std::string class_name() const override { return "HTTPCLIENT"; }

  xb::Value get(std::string_view member) override {
    if (member == "STATUS") return xb::Value(static_cast<long long>(status_));
    return ObjectData::get(member);
  }

  xb::Value call(std::string_view method, xb::Args args) override {
    if (method == "OPEN") return xb::Value(open());
    if (method == "READ") return read();
    if (method == "READTOFILE" && !args.empty() && args[0].deref().is_text())
      return xb::Value(read_to_file(args[0].deref().text()));
    if (method == "CLOSE") {
      close();
      return {};
    }
    return ObjectData::call(method, args);
  }

  bool has(std::string_view name) const override {
    return name == "STATUS" || name == "OPEN" || name == "READ" || name == "READTOFILE" || name == "CLOSE";
  }

 private:
  bool open() {
    close();
    Address address;
    if (!crack(ole::wide_text(url_), address)) return false;
    session_ =
        WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session_) return false;
    if (timeout_) {
      // The look-up and the connection within the limit; sending and receiving keep the
      // system's own limits.
      DWORD limit = static_cast<DWORD>(*timeout_);
      WinHttpSetOption(session_.get(), WINHTTP_OPTION_RESOLVE_TIMEOUT, &limit, sizeof limit);
      WinHttpSetOption(session_.get(), WINHTTP_OPTION_CONNECT_TIMEOUT, &limit, sizeof limit);
    }
    connection_ = WinHttpConnect(session_.get(), address.host.c_str(), address.port, 0);
    if (!connection_) return false;
    request_ = WinHttpOpenRequest(connection_.get(), kGet, address.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, address.secure ? WINHTTP_FLAG_SECURE : 0);
    if (!request_) return false;
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request_.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    if (!WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request_.get(), nullptr))
      return false;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      return false;
    status_ = status;
    return answered();
  }

  /// Whether a request is open with a successful answer, whose body can be read.
  bool answered() const { return request_ && status_ >= kFirstSuccess && status_ < kFirstNonSuccess; }

  /// Hands each piece of the body to `sink` until the end; false when reading or the sink
  /// fails, or when no request was answered.
  template <class Sink>
  bool read_body(Sink sink) {
    if (!answered()) return false;
    std::vector<char> buffer(kReadChunk);
    for (;;) {
      DWORD got = 0;
      if (!WinHttpReadData(request_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) return false;
      if (got == 0) return true;
      if (!sink(buffer.data(), got)) return false;
    }
  }

  xb::Value read() {
    std::string body;
    if (!read_body([&](const char* data, DWORD size) {
          body.append(data, size);
          return true;
        }))
      return {};
    return xb::Value(std::move(body));
  }

  /// A body that could not be read whole leaves no file behind.
  bool read_to_file(const std::string& name) {
    if (!answered()) return false;
    const std::string path = xb::file_name(name);
    int error = 0;
    std::unique_ptr<xb::os::File> file = xb::os::File::create(path, xb::os::Share::Exclusive, error);
    if (!file) return false;
    std::uint64_t offset = 0;
    const bool whole = read_body([&](const char* data, DWORD size) {
      if (!file->write_at(offset, data, size)) return false;
      offset += size;
      return true;
    });
    file.reset();
    if (!whole) xb::os::erase_file(path);
    return whole;
  }

  void close() {
    request_.reset();
    connection_.reset();
    session_.reset();
    status_ = 0;
  }

  std::string url_;
  std::optional<int> timeout_;
  Handle session_;
  Handle connection_;
  Handle request_;
  DWORD status_ = 0;
};

}  // namespace

xb::Value HTTPCLIENT(xb::TextOrEmpty url, xb::Opt<int> timeout) {
  return xb::Value(xb::ObjectPtr(std::make_shared<HttpClient>(std::string(xb::trim(*url)), timeout)));
}

void register_http_client(xb::FunctionTable& table) { table.add<HTTPCLIENT>("HTTPCLIENT"); }

XB_MODULE(register_http_client);

}  // namespace qkit
