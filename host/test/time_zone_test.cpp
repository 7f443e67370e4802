/*
 * Checks tz_for_web_engine against a table of TZ values. A path below /usr/share/zoneinfo/, with
 * or without a leading colon, becomes the zone name after that prefix, and /etc/localtime gives no
 * value. Every other value passes through unchanged, an absent one included.
 */
#include <gtest/gtest.h>

#include "time_zone.h"

namespace {

TEST(TimeZone, ZoneFilePathsBecomeNamesTheWebEngineReads) {
  struct Case { std::optional<std::string> tz, want; };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"Asia/Seoul", "Asia/Seoul"},
      {":Asia/Seoul", ":Asia/Seoul"},
      {"UTC", "UTC"},
      {"KST-9", "KST-9"},
      {"", ""},
      {":/usr/share/zoneinfo/Asia/Seoul", "Asia/Seoul"},
      {"/usr/share/zoneinfo/Asia/Seoul", "Asia/Seoul"},
      {":/usr/share/zoneinfo/posix/Asia/Seoul", "posix/Asia/Seoul"},
      {":/etc/localtime", std::nullopt},
      {"/etc/localtime", std::nullopt},
      {":/usr/share/zoneinfo/", ":/usr/share/zoneinfo/"},
      {":/home/learner/my-zone", ":/home/learner/my-zone"},
  };
  // The input follows each failure so the row can be found; an absent value prints as (none).
  for (const Case& c : cases) EXPECT_EQ(tz_for_web_engine(c.tz), c.want) << c.tz.value_or("(none)");
}

}  // namespace
