/*
 * Sends one blocking request through three nested WinINet handles: session, connection and
 * request. Each is held by a wrapper, so an early return closes those already open, the newest
 * first. The reply is collected in memory and handed over only once it is complete. An empty
 * result can therefore mean a failure or a reply with no body.
 */
#include "framework/careline/http_post.h"

#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "common/core/caught_trace.h"
#include "framework/careline/core/url_split.h"

namespace cb {

namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded\r\n";

// Owns one handle, which may be null. Copying is deleted because two owners would close the same
// handle twice.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// The pointer leads into `text`, so the string must outlive the call that uses it.
const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void SetTimeout(HINTERNET handle, DWORD option) {
  DWORD ms = kHttpTimeoutMs;
  InternetSetOptionA(handle, option, &ms, sizeof ms);
}

// The reply's declared Content-Length; false when it has none.
bool DeclaredLength(HINTERNET request, unsigned long long& length) {
  // The longest 64-bit number has 20 digits, so it fits with its terminating null.
  char text[32] = {};
  DWORD size = sizeof text;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return false;
  length = std::strtoull(text, nullptr, 10);
  return true;
}

}  // namespace

std::string HttpPost(std::string_view url, std::string_view body, std::string_view referrer, std::string_view user_name,
                     std::string_view password, std::size_t max_reply) {
  try {
    if (body.size() > std::numeric_limits<DWORD>::max()) return {};
    std::string host, path;
    std::uint16_t port = 0;
    // `host` is empty here, so the host comes from the URL even when it has no scheme.
    SplitUrl(url, host, path, port);
    if (host.empty()) return {};
    // WinINet needs terminated strings, which the views don't promise.
    const std::string referrer_text(referrer), user(user_name), secret(password);

    InternetHandle internet(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (internet.get() == nullptr) return {};
    // The timeouts are set on the session before anything is opened from it, because the
    // connection and request inherit them.
    SetTimeout(internet.get(), INTERNET_OPTION_CONNECT_TIMEOUT);
    SetTimeout(internet.get(), INTERNET_OPTION_SEND_TIMEOUT);
    SetTimeout(internet.get(), INTERNET_OPTION_RECEIVE_TIMEOUT);
    InternetHandle connection(InternetConnectA(internet.get(), host.c_str(), port, TextOrNull(user), TextOrNull(secret),
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (connection.get() == nullptr) return {};
    const char* accepted[] = {"*/*", nullptr};
    InternetHandle request(HttpOpenRequestA(connection.get(), "POST", path.c_str(), "HTTP/1.1",
                                            TextOrNull(referrer_text), accepted, INTERNET_FLAG_RELOAD, 0));
    if (request.get() == nullptr) return {};
    // `sizeof` counts the terminating null, so one is taken off. The body goes by length and may
    // hold zero bytes; the cast is there only because the parameter isn't const.
    if (!HttpSendRequestA(request.get(), kFormHeader, static_cast<DWORD>(sizeof kFormHeader - 1),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()))) {
      return {};
    }

    std::string reply;
    std::vector<char> buffer(4096);
    for (;;) {
      DWORD read = 0;
      if (!InternetReadFile(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
        return {};  // a torn reply must not reach the store
      }
      if (read == 0) break;
      // Testing before the append keeps the collected reply within `max_reply`; a reply of exactly
      // that size is accepted.
      if (reply.size() + read > max_reply) return {};
      reply.append(buffer.data(), read);
    }
    unsigned long long declared = 0;
    // A dropped connection can look like a normal end, so the sizes are compared: 600 bytes
    // received of 1000 declared gives "". A reply without a declared length is taken as it is.
    if (DeclaredLength(request.get(), declared) && declared != reply.size()) return {};
    return reply;
  } catch (...) {
    TraceCaught("HttpPost");
    return {};
  }
}

}  // namespace cb
