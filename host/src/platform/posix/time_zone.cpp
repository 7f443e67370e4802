#include "time_zone.h"

#include <string_view>

std::optional<std::string> tz_for_web_engine(const std::optional<std::string>& tz) {
  if (!tz) return std::nullopt;
  constexpr std::string_view kZoneFolder = "/usr/share/zoneinfo/";
  std::string_view path = *tz;
  // A leading colon asks for the zone file by name, as it is taken without one.
  if (!path.empty() && path.front() == ':') path.remove_prefix(1);
  if (path == "/etc/localtime") return std::nullopt;
  if (path.size() > kZoneFolder.size() && path.compare(0, kZoneFolder.size(), kZoneFolder) == 0)
    return std::string(path.substr(kZoneFolder.size()));
  return tz;
}
