// The HTTP client of the remote settings, one per platform: libcurl on Linux
// (platform/posix), WinHTTP with the system's TLS on Windows (platform/win32).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "json_text.h"
#include "result.h"

// The platform client's own handle.
using HttpHandle = void;

struct HttpAgent {
  std::unique_ptr<HttpHandle, void (*)(HttpHandle*)> handle{nullptr, nullptr};
};

// A client with an overall time-out of `seconds`, a 30 s connect time-out, HTTPS
// redirects only and fewer than five of them (a chain that reaches five fails), no
// proxy and the system's trusted roots only.
Result<HttpAgent> http_agent(long seconds);

// GET `url` and read the body as one JSON value; nothing on any failure, a status
// of 400 or above, a body of more than `max_bytes` (the transfer stops there) or
// one that is not exactly one JSON value.
std::optional<Json> fetch_json(HttpAgent agent, std::string url, size_t max_bytes);
