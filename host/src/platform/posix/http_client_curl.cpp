#include <curl/curl.h>

#include "http_client.h"

namespace {

constexpr long kConnectSeconds = 30;
constexpr long kMaxRedirects = 5;

struct Body {
  std::string text;
  size_t max_bytes;
};

size_t append_body(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<Body*>(out);
  size_t n = size * count;
  // Taking less than was handed over ends the transfer with a write error.
  if (n > body->max_bytes - body->text.size()) return 0;
  body->text.append(data, n);
  return n;
}

}  // namespace

Result<HttpAgent> http_agent(long seconds) {
  HttpAgent agent;
  agent.handle = {curl_easy_init(), curl_easy_cleanup};
  CURL* h = agent.handle.get();
  if (!h) return Result<HttpAgent>::fail(curl_easy_strerror(CURLE_FAILED_INIT));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, seconds);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  // libcurl follows as many redirects as its limit says; the chain must fail when
  // it reaches the limit, so the last one allowed is the one before it.
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects - 1);
  // An empty proxy also stops libcurl from reading http_proxy and friends.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // The settings come over HTTPS: a redirect to plain HTTP is never followed.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, (std::string("libcurl/") + curl_version_info(CURLVERSION_NOW)->version).c_str());
  return Result<HttpAgent>::ok(std::move(agent));
}

std::optional<Json> fetch_json(HttpAgent agent, std::string url, size_t max_bytes) {
  CURL* h = agent.handle.get();
  Body body{{}, max_bytes};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  // A declared length past the bound is refused before the body comes.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
  return parse_json(body.text);
}
