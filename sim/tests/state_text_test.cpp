/*
 * Tests the text the simulator publishes for a flight state and for an airframe, along with the
 * timer that decides when to publish. State keys come out in byte order. Floats are widened to
 * double and printed with the shortest digits that give back that double, matching how JavaScript
 * prints numbers. Angles are given in degrees, and non-finite values become null. `publish_due`
 * keeps its countdown in the state's `pub_timer`, so every call with a frame time advances it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "builders.h"
#include "json_number.h"
#include "state_text.h"

namespace {

TEST(StateText, KeysInByteOrderAndNumbersWidened) {
  FlightState s = StateBuilder().armed().flying(0.1f).build();
  s.atti = true;
  s.vel = {0.1f, -1.0f, 0};
  s.t = 2.5f;
  s.spin = 0.6f;
  // 0.1f prints as 0.10000000149011612 because the float's exact value is widened, not rounded
  // back to one digit.
  EXPECT_EQ(state_text(s),
            R"({"armed":true,"hard":0,"landed":false,"mode":"atti","pitch":0,"roll":0,)"
            R"("spin":0.6000000238418579,"t":2.5,"vx":0.10000000149011612,"vy":-1,"vz":0,)"
            R"("wind":[0,0],"x":0,"y":0.10000000149011612,"yaw":0,"z":-15})");
}

TEST(StateText, AnglesInDegreesWindWithGustNonFiniteAsNull) {
  FlightState s = StateBuilder().wind({3, 0}, 0.25f).build();
  s.yaw = -20.0f;
  s.pitch = std::numeric_limits<float>::quiet_NaN();
  s.roll = std::numeric_limits<float>::infinity();
  s.t = 1.0f;
  const auto text = nlohmann::json::parse(state_text(s));
  // Degrees are the float product with 57.29578f taken before widening, so the expected value
  // repeats that float multiply.
  EXPECT_EQ(text["yaw"].get<double>(), static_cast<double>(-20.0f * 57.29578f));
  EXPECT_TRUE(text["pitch"].is_null());
  EXPECT_TRUE(text["roll"].is_null());
  EXPECT_EQ(text["mode"], "gps");
  EXPECT_EQ(text["armed"], false);
  EXPECT_EQ(text["landed"], true);
  // The gust set by the builder makes the wind at t=1 differ from the base (3,0), so the expected
  // x comes from `wind_now`.
  EXPECT_EQ(text["wind"][0].get<double>(), static_cast<double>(wind_now(s).x));
  EXPECT_EQ(text["wind"][1].get<double>(), 0.0);
}

TEST(StateText, ReadySummary) {
  EXPECT_EQ(ready_summary(Spec{}),
            R"({"spec":{"climb":2,"descent":3,"drag":0.41999998688697815,"gps_speed":5,)"
            R"("max_tilt":22,"name":"1종 무인멀티콥터","span":1.600000023841858,"yaw_rate":75}})");
}

// What JSON.stringify gives for the same doubles.
TEST(StateText, NumbersAsThePageWritesThem) {
  // Integral doubles lose the decimal point and -0 prints as 0. Plain notation holds from 1e-6 up
  // to below 1e21, and outside that an exponent with an explicit sign is used. 9007199254740993
  // has no double of its own and becomes ...992.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {2.0, "2"},
      {-15.0, "-15"},
      {0.1f, "0.10000000149011612"},
      {-0.11115254461765289, "-0.1111525446176529"},
      {123456789.0f, "123456792"},
      {1e20, "100000000000000000000"},
      {1.2345678901234567e20, "123456789012345670000"},
      {1e21, "1e+21"},
      {-1.5e300, "-1.5e+300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1e-6, "0.000001"},
      {-1.25e-6, "-0.00000125"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {std::numeric_limits<float>::min(), "1.1754943508222875e-38"},
      // A power of two, whose shortest digits lie above the nearest of their length.
      {std::ldexp(1.0, -1017), "7.120236347223045e-307"},
      {9007199254740993.0, "9007199254740992"},
      {inf, "null"},
      {-inf, "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_number(c.value), c.text) << c.text;
}

TEST(StateText, PublicationTimer) {
  FlightState s;
  // Frames of exactly 1/60 s: every third frame.
  std::string pattern;
  // Three frames of 1/60 s cross the publish interval, and the timer restarts after each publish,
  // giving the repeating pattern 001.
  for (int i = 0; i < 9; ++i) pattern += publish_due(s, 1.0f / 60.0f) ? '1' : '0';
  EXPECT_EQ(pattern, "001001001");
  EXPECT_FALSE(publish_due(s, 0.0f));
  // One long frame publishes once, and the excess is dropped.
  FlightState long_frame;
  // A 0.2 s frame crosses the interval more than once but publishes once and resets `pub_timer` to
  // zero. The following 0.04 s frame therefore starts from nothing and stays below the interval.
  EXPECT_TRUE(publish_due(long_frame, 0.2f));
  EXPECT_EQ(long_frame.pub_timer, 0.0f);
  EXPECT_FALSE(publish_due(long_frame, 0.04f));
}

}  // namespace
