// The time zone the web engine is started with, so that the page's local times
// (the result sheet, the practice log, the record's date and its export) are the
// computer's own.
#pragma once
#include <optional>
#include <string>

// TZ as the web engine can read it. The C library also takes a path to a zone file
// (":/usr/share/zoneinfo/Asia/Seoul", ":/etc/localtime"), which the engine reads as
// an unknown zone's name and then keeps UTC. A path below the system's zone folder
// becomes the zone's name; the system's own zone file becomes no TZ at all, which
// means the same to both; any other TZ is kept, and no TZ answers none.
std::optional<std::string> tz_for_web_engine(const std::optional<std::string>& tz);
