#include "sim_config.h"

#include <utility>

#include "app_config.h"
#include "replace_file.h"
#include "user_folders.h"

const char kDefaultSimConfig[] = R"({"version":0,"values":{}})";

namespace {

constexpr long kSimConfigSeconds = 4;
constexpr char kCacheName[] = "sim-config.json";

bool accepted(const Json& reply) {
  if (!reply.is_object()) return false;
  auto values = reply.find("values");
  return values != reply.end() && values->is_object();
}

std::optional<std::string> usable_cache(const Os& os, const std::string& path) {
  FileRead file = os.read_file(path, kMaxSimConfigBytes);
  if (!file.ok() || !is_utf8(file.text) || !parse_json(file.text)) return std::nullopt;
  return std::move(file.text);
}

}  // namespace

std::string sim_config(Os& os, const std::string& origin) {
  std::optional<std::string> cache;
  if (auto folder = app_config_folder(os)) cache = *folder + "/" + kCacheName;

  std::optional<Json> reply;
  if (Result<HttpAgent> agent = http_agent(kSimConfigSeconds); agent.ok()) {
    reply = fetch_json(std::move(agent.value()),
                       origin + "/api/v1/public/sim/config?product=" + app_config::kProductWord, kMaxSimConfigBytes);
  }
  if (reply && accepted(*reply)) {
    std::string text = compact_json(*reply);
    // A cache the user made read-only keeps what it holds; the replacing rename
    // would pass over the mark, which guards only the file's content.
    // Written compact, the answer may grow past what a cache may hold ("1e9" is
    // written 1000000000.0); the last cache is kept rather than replaced by none.
    if (cache && text.size() <= kMaxSimConfigBytes && !os.is_read_only(*cache)) {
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
