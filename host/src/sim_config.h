// Remote simulator settings: asked of the maker's server on every call, the last
// accepted document kept as a cache, a built-in empty document as the last resort.
#pragma once
#include <string>

#include "http_client.h"
#include "os.h"

extern const char kDefaultSimConfig[];  // {"version":0,"values":{}}

// Settings are a few names and values; a reply or a cache past this is no settings
// document, and reading it whole would only hold up the call.
constexpr size_t kMaxSimConfigBytes = 1048576;

// The `sim_config` answer, with the server at `origin` (scheme, host and port).
// Never fails. Blocks for up to the time-out: run it off the window's thread.
std::string sim_config(Os& os, const std::string& origin);

// The answer when the server gives nothing: the cache's text when it is one JSON
// value, else the built-in default.
std::string sim_config_offline(const Os& os);
