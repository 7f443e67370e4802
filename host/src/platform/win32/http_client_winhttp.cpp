// The remote-settings client on Windows: WinHTTP, so TLS and its trusted roots are
// the system's own (SChannel); no proxy, and one deadline over the whole exchange.
#include <windows.h>
#include <winhttp.h>

#include <chrono>

#include "app_config.h"
#include "http_client.h"
#include "os.h"
#include "wide_text.h"

namespace {

// The longest wait for a connection, however much of the deadline is left; resolving, sending and
// receiving may use all of it.
constexpr DWORD kConnectMilliseconds = 30000;
// A chain of redirects that reaches five fails.
constexpr int kMaxRedirects = 5;

using Clock = std::chrono::steady_clock;

// What an HttpAgent's handle points to: the WinHTTP session shared by every fetch, and the seconds
// that each fetch's deadline starts from.
struct WinHttpAgent {
  HINTERNET session;
  long seconds;
};

// The deleter that http_agent installs, run when the agent's handle lets go: it closes the session
// and then frees the struct.
void close_agent(HttpHandle* agent) {
  auto* a = static_cast<WinHttpAgent*>(agent);
  WinHttpCloseHandle(a->session);
  delete a;
}

// Closes a connection or request handle on every return path; a null handle from a failed open
// closes nothing.
class Internet {
 public:
  explicit Internet(HINTERNET h) : h_(h) {}
  ~Internet() {
    if (h_) WinHttpCloseHandle(h_);
  }
  Internet(const Internet&) = delete;
  Internet& operator=(const Internet&) = delete;
  HINTERNET get() const { return h_; }

 private:
  HINTERNET h_;
};

// What is left of the exchange's time, given to WinHTTP before each blocking step so
// that no single step can outlast the whole.
class Deadline {
 public:
  explicit Deadline(long seconds) : end_(Clock::now() + std::chrono::seconds(seconds)) {}
  bool passed() const { return Clock::now() >= end_; }
  // With 45,000 ms left, resolving, sending and receiving get 45,000 ms each and connecting gets
  // 30,000; false once nothing is left.
  bool bound(HINTERNET request) const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    if (left <= 0) return false;
    int ms = static_cast<int>(left);
    return WinHttpSetTimeouts(request, ms, std::min<int>(ms, kConnectMilliseconds), ms, ms);
  }

 private:
  Clock::time_point end_;
};

// One URL's parts, or nothing for a URL that is not http or https.
struct Target {
  bool secure;
  INTERNET_PORT port;
  std::wstring host, path;
};

std::optional<Target> target_of(const std::wstring& url) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Lengths of -1 with null pointers make WinHttpCrackUrl point into `url` rather than copy, so
  // the parts are copied into the Target here, with the query kept after the path.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  return Target{parts.nScheme == INTERNET_SCHEME_HTTPS, parts.nPort, std::wstring(parts.lpszHostName, parts.dwHostNameLength),
                std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                    std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength)};
}

// The first call only asks for the size in bytes; any other error, such as a missing header, gives
// nothing.
std::optional<std::wstring> header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  // The second call's size leaves out the closing NUL, which this drops.
  value.resize(size / sizeof(wchar_t));
  return value;
}

}  // namespace

// One session for every fetch through the agent; each fetch opens its own connection and request
// on it.
Result<HttpAgent> http_agent(long seconds) {
  std::wstring product = *to_wide(std::string(app_config::kProductName) + "/" + app_config::kVersion);
  HINTERNET session =
      WinHttpOpen(product.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) return Result<HttpAgent>::fail(os_error_text(static_cast<int>(GetLastError())));
  HttpAgent agent;
  agent.handle = {new WinHttpAgent{session, seconds}, close_agent};
  return Result<HttpAgent>::ok(std::move(agent));
}

// One deadline covers every hop of the redirect chain, set once from the agent's seconds.
std::optional<Json> fetch_json(HttpAgent agent, std::string url, size_t max_bytes) {
  const auto* a = static_cast<const WinHttpAgent*>(agent.handle.get());
  Deadline deadline(a->seconds);
  std::optional<std::wstring> wide_url = to_wide(url);
  if (!wide_url) return std::nullopt;
  std::optional<Target> target = target_of(*wide_url);
  // Redirects are followed here rather than by WinHTTP, so that the limit and the
  // rule against leaving HTTPS hold whatever the system's WinHTTP does.
  for (int redirects = 0; target; ++redirects) {
    // Each hop connects afresh, since a redirect may name another host, port or scheme.
    Internet connection(WinHttpConnect(a->session, target->host.c_str(), target->port, 0));
    if (!connection.get()) return std::nullopt;
    const wchar_t* accept[] = {L"*/*", nullptr};
    Internet request(WinHttpOpenRequest(connection.get(), L"GET", target->path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        accept, target->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request.get()) return std::nullopt;
    DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
    // So that a 3xx reaches the code below instead of being followed by WinHTTP.
    WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);
    if (!deadline.bound(request.get()) ||
        !WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
      return std::nullopt;
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      return std::nullopt;
    if (status >= 300 && status < 400) {
      std::optional<std::wstring> location = header(request.get(), WINHTTP_QUERY_LOCATION);
      // The first response is hop 0, so with a limit of 5 four redirects are followed and the
      // fifth fails.
      if (!location || redirects + 1 >= kMaxRedirects) return std::nullopt;
      if (!location->empty() && (*location)[0] == L'/')
        *location = (target->secure ? L"https://" : L"http://") + target->host + L":" +
                    std::to_wstring(target->port) + *location;
      bool was_secure = target->secure;
      target = target_of(*location);
      // Leaving HTTPS for HTTP fails; a Location that is not an http or https URL ends the loop.
      if (target && was_secure && !target->secure) return std::nullopt;
      continue;
    }
    if (status >= 400) return std::nullopt;
    std::string body;
    char buf[16384];
    for (;;) {
      DWORD n = 0;
      // Each read is bounded again by what is left, so a slow body cannot outlast the deadline.
      if (deadline.passed() || !deadline.bound(request.get())) return std::nullopt;
      if (!WinHttpReadData(request.get(), buf, sizeof buf, &n)) return std::nullopt;
      if (n == 0) break;
      // The body never grows past max_bytes, so the subtraction cannot wrap: with 100 allowed and
      // 90 read, a 16-byte chunk fails.
      if (n > max_bytes - body.size()) return std::nullopt;
      body.append(buf, n);
    }
    return parse_json(body);
  }
  // Reached when the first URL, or where a redirect leads, is not http or https.
  return std::nullopt;
}
