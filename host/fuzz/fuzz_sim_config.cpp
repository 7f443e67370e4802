// A settings server's body and a settings cache on disk, both any bytes: an
// accepted answer is kept as the cache and read back from it unchanged, and the
// offline answer is the cache's text or the default, always one JSON value.
//
// The body is served once by a loopback server of the program's own client.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "local_http.h"
#include "scratch.h"
#include "sim_config.h"

namespace {

namespace fs = std::filesystem;

void check_offline(const ScratchOs& os, const std::string& cache, const std::string& text) {
  put_file(cache, text);
  std::string answer = sim_config_offline(os);
  fuzz_check(answer == text || answer == kDefaultSimConfig, "the offline answer is the cache or the default");
  fuzz_check(parse_json(answer).has_value(), "the offline answer is one JSON value");
}

void check_served(ScratchOs& os, LocalHttp& server, const std::string& cache, const std::string& body) {
  std::error_code ignored;
  fs::remove(cache, ignored);
  server.reply.body = body;
  std::string answer = sim_config(os, server.origin());
  fuzz_check(parse_json(answer).has_value(), "the answer is one JSON value");
  if (answer == kDefaultSimConfig && !exists(cache)) return;
  fuzz_check(slurp(cache) == answer, "an accepted answer is the cache");
  fuzz_check(sim_config_offline(os) == answer, "an accepted answer is read back from the cache unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchOs os;
  static LocalHttp server;
  const std::string cache = os.vars.at("XDG_CONFIG_HOME") + "/kr.harben.drone/sim-config.json";
  std::string text(reinterpret_cast<const char*>(data), size);
  check_offline(os, cache, text);
  check_served(os, server, cache, text);
  return 0;
}
