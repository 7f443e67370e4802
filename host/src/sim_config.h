// Remote simulator settings: asked of the maker's server on every call, the last
// accepted document kept as a cache, a built-in empty document as the last resort.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "json_text.h"
#include "os.h"
#include "result.h"

using CURL = void;

struct HttpAgent {
  std::unique_ptr<CURL, void (*)(CURL*)> handle{nullptr, nullptr};
};

extern const char kDefaultSimConfig[];  // {"version":0,"values":{}}

// A client with an overall time-out of `seconds`, a 30 s connect time-out, HTTPS
// redirects only and fewer than five of them (a chain that reaches five fails), no
// proxy and the system's trusted roots only.
Result<HttpAgent> http_agent(long seconds);

// GET `url` and read the body as one JSON value; nothing on any failure, a status
// of 400 or above, or a body that is not exactly one JSON value.
std::optional<Json> fetch_json(HttpAgent agent, std::string url);

// The `sim_config` answer, with the server at `origin` (scheme, host and port).
// Never fails. Blocks for up to the time-out: run it off the window's thread.
std::string sim_config(Os& os, const std::string& origin);

// The answer when the server gives nothing: the cache's text when it is one JSON
// value, else the built-in default.
std::string sim_config_offline(const Os& os);
