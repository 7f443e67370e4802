#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "builders.h"
#include "state_text.h"

namespace {

TEST(StateText, KeysInByteOrderAndNumbersWidened) {
  FlightState s = StateBuilder().armed().flying(0.1f).build();
  s.atti = true;
  s.vel = {0.1f, -1.0f, 0};
  s.t = 2.5f;
  s.spin = 0.6f;
  EXPECT_EQ(state_text(s),
            R"({"armed":true,"hard":0.0,"landed":false,"mode":"atti","pitch":0.0,"roll":0.0,)"
            R"("spin":0.6000000238418579,"t":2.5,"vx":0.10000000149011612,"vy":-1.0,"vz":0.0,)"
            R"("wind":[0.0,0.0],"x":0.0,"y":0.10000000149011612,"yaw":0.0,"z":-15.0})");
}

TEST(StateText, AnglesInDegreesWindWithGustNonFiniteAsNull) {
  FlightState s = StateBuilder().wind({3, 0}, 0.25f).build();
  s.yaw = -20.0f;
  s.pitch = std::numeric_limits<float>::quiet_NaN();
  s.roll = std::numeric_limits<float>::infinity();
  s.t = 1.0f;
  const auto text = nlohmann::json::parse(state_text(s));
  EXPECT_EQ(text["yaw"].get<double>(), static_cast<double>(-20.0f * 57.29578f));
  EXPECT_TRUE(text["pitch"].is_null());
  EXPECT_TRUE(text["roll"].is_null());
  EXPECT_EQ(text["mode"], "gps");
  EXPECT_EQ(text["armed"], false);
  EXPECT_EQ(text["landed"], true);
  EXPECT_EQ(text["wind"][0].get<double>(), static_cast<double>(wind_now(s).x));
  EXPECT_EQ(text["wind"][1].get<double>(), 0.0);
}

TEST(StateText, ReadySummary) {
  EXPECT_EQ(ready_summary(Spec{}),
            R"({"spec":{"climb":2.0,"descent":3.0,"drag":0.41999998688697815,"gps_speed":5.0,)"
            R"("max_tilt":22.0,"name":"1종 무인멀티콥터","span":1.600000023841858,"yaw_rate":75.0}})");
}

TEST(StateText, PublicationTimer) {
  FlightState s;
  // Frames of exactly 1/60 s: every third frame.
  std::string pattern;
  for (int i = 0; i < 9; ++i) pattern += publish_due(s, 1.0f / 60.0f) ? '1' : '0';
  EXPECT_EQ(pattern, "001001001");
  EXPECT_FALSE(publish_due(s, 0.0f));
  // One long frame publishes once, and the excess is dropped.
  FlightState long_frame;
  EXPECT_TRUE(publish_due(long_frame, 0.2f));
  EXPECT_EQ(long_frame.pub_timer, 0.0f);
  EXPECT_FALSE(publish_due(long_frame, 0.04f));
}

}  // namespace
