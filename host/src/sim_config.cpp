#include "sim_config.h"

#include <curl/curl.h>

#include "app_config.h"
#include "replace_file.h"
#include "user_folders.h"

const char kDefaultSimConfig[] = R"({"version":0,"values":{}})";

namespace {

constexpr long kSimConfigSeconds = 4;
constexpr long kConnectSeconds = 30;
constexpr long kMaxRedirects = 5;
constexpr char kCacheName[] = "sim-config.json";

size_t append_body(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

bool accepted(const Json& reply) {
  if (!reply.is_object()) return false;
  auto values = reply.find("values");
  return values != reply.end() && values->is_object();
}

std::optional<std::string> usable_cache(const Os& os, const std::string& path) {
  auto text = os.read_file(path);
  if (!text.ok() || !is_utf8(text.value()) || !parse_json(text.value())) return std::nullopt;
  return text.value();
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

std::optional<Json> fetch_json(HttpAgent agent, std::string url) {
  CURL* h = agent.handle.get();
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
  return parse_json(body);
}

std::string sim_config(Os& os, const std::string& origin) {
  std::optional<std::string> cache;
  if (auto folder = app_config_folder(os)) cache = *folder + "/" + kCacheName;

  std::optional<Json> reply;
  if (Result<HttpAgent> agent = http_agent(kSimConfigSeconds); agent.ok()) {
    reply = fetch_json(std::move(agent.value()),
                       origin + "/api/v1/public/sim/config?product=" + app_config::kProductWord);
  }
  if (reply && accepted(*reply)) {
    std::string text = compact_json(*reply);
    if (cache) {
      // The answer does not depend on the cache: its write failures are ignored.
      // Replaced whole, so a program killed while writing it keeps the last cache.
      os.create_folders(cache->substr(0, cache->rfind('/')));
      replace_file(os, *cache, text);
    }
    return text;
  }
  return sim_config_offline(os);
}

std::string sim_config_offline(const Os& os) {
  if (auto folder = app_config_folder(os)) {
    if (auto text = usable_cache(os, *folder + "/" + kCacheName)) return *text;
  }
  return kDefaultSimConfig;
}
