#include <gtest/gtest.h>

#include <cmath>

#include "builders.h"
#include "flight.h"

namespace {

TEST(Flight, Helpers) {
  EXPECT_EQ(dead_band(0.06f, 0.06f), 0.0f);
  EXPECT_EQ(dead_band(0.06f, -0.05f), 0.0f);
  EXPECT_FLOAT_EQ(dead_band(0.06f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(dead_band(0.06f, -0.53f), -0.5f);
  EXPECT_EQ(clamp_len(glm::vec3(1, 0, 0), 1.0f), glm::vec3(1, 0, 0));
  const glm::vec3 long_one = clamp_len(glm::vec3(3, 0, 4), 1.5f);
  EXPECT_FLOAT_EQ(long_one.x, 0.9f);
  EXPECT_FLOAT_EQ(long_one.z, 1.2f);
}

TEST(Flight, DisarmedOnGroundIgnoresSticksAndSpinsDown) {
  FlightState s = StateBuilder().build();
  s.spin = 0.5f;
  const glm::vec3 start = s.pos;
  fly(s, sticks(1, 1, 1, 1), 60);
  EXPECT_EQ(s.pos, start);
  EXPECT_TRUE(s.landed);
  EXPECT_NEAR(s.spin, 0.1f, 1e-4f);  // 0.8 per second
  fly(s, sticks(1), 60);
  EXPECT_EQ(s.spin, 0.0f);
  EXPECT_NEAR(s.t, 1.0f, 1e-5f);
}

// A school's trainer stays open from morning to evening; the clock the page
// scores and logs by must keep time with the steps all day and beyond.
TEST(Flight, ClockKeepsTheStepsSumAllDay) {
  FlightState s = StateBuilder().build();
  const int per_hour = 3600 * 120;
  for (int hour = 1; hour <= 80; ++hour) {
    fly(s, StickInput{}, per_hour);
    SCOPED_TRACE(hour);
    ASSERT_FLOAT_EQ(s.t, hour * 3600.0f);
  }
}

TEST(Flight, LiftOffThreshold) {
  FlightState stays = StateBuilder().armed().build();
  stays.hold = glm::vec2(5, 5);  // kept from before the touchdown: an armed step on the ground lets it go
  flight_step(stays, sticks(0.2f), kStep);
  EXPECT_FALSE(stays.hold);
  EXPECT_TRUE(stays.landed);
  EXPECT_EQ(stays.pos.y, 0.0f);
  // Idles at 0.35 plus half the shaped throttle.
  EXPECT_NEAR(stays.spin, (0.35f + 0.5f * dead_band(0.06f, 0.2f)) * (1 - std::exp(-kStep / 0.2f)), 1e-6f);

  FlightState lifts = StateBuilder().armed().build();
  flight_step(lifts, sticks(0.21f), kStep);
  EXPECT_FALSE(lifts.landed);
  EXPECT_GT(lifts.vel.y, 0.0f);
  EXPECT_GT(lifts.pos.y, 0.0f);
}

// Only a climb asks more of the rotors: a descent, on the ground or in the air,
// runs them at the idle share, so the sound never rises as the airframe sinks.
TEST(Flight, RotorsSpinUpForAClimbOnly) {
  for (float thr : {-1.0f, -0.5f}) {
    FlightState ground = StateBuilder().armed().build();
    fly(ground, sticks(thr), 240);
    EXPECT_NEAR(ground.spin, 0.35f, 1e-3f) << thr;
    FlightState air = StateBuilder().armed().flying(50.0f).build();
    fly(air, sticks(thr), 240);
    EXPECT_NEAR(air.spin, 0.35f, 1e-3f) << thr;
  }
}

// The rotors speed up for a tilt as much as for a climb (0.8 per radian of pitch and
// of roll together), and never beyond full speed.
TEST(Flight, RotorsSpinUpForTheTilt) {
  struct Case {
    float pitch;
    float roll;
    float target;
  };
  for (const Case& c : {Case{0.1f, 0.2f, 0.35f + 0.5f * 0.5f + 0.8f * 0.3f}, Case{0.3f, -0.4f, 1.0f}}) {
    FlightState s = StateBuilder().armed().flying(5).build();
    s.pitch = c.pitch;
    s.roll = c.roll;
    flight_step(s, sticks(0.53f), kStep);
    EXPECT_NEAR(s.spin, c.target * (1 - std::exp(-kStep / 0.2f)), 1e-6f) << c.pitch << ", " << c.roll;
  }
}

TEST(Flight, ClimbRateAfterOneSecondOfFullThrottle) {
  FlightState s = StateBuilder().armed().build();
  fly(s, sticks(1), 120);
  EXPECT_NEAR(s.vel.y, 2.0f * (1.0f - std::exp(-1.0f / 0.35f)), 1e-4f);
  EXPECT_NEAR(s.vel.y, 1.885f, 1e-3f);
  EXPECT_NEAR(s.spin, 0.85f, 0.01f);
}

TEST(Flight, TouchdownHardness) {
  struct Case {
    float sink;
    bool armed;
    float expected_hard;
  };
  const Case cases[] = {
      {0.04f, true, 0.7f},   // soft armed touchdown keeps the previous value
      {0.06f, true, 0.06f},
      {0.04f, false, 0.04f + 9.81f * kStep},  // disarmed: recorded whatever it is
      {-0.04f, false, 9.81f * kStep - 0.04f},  // thrown up as it was disarmed: slower than 0.05 m/s
  };
  for (const Case& c : cases) {
    FlightState s = StateBuilder().armed(c.armed).flying(0.0001f).moving({0, -c.sink, 0}).hard(0.7f).build();
    s.yaw_vel = 0.5f;  // still turning: the next lift-off must not start with that turn
    // Hold the descent rate: the throttle that asks for exactly this sink.
    s.spec.vz_tau = 0.0f;
    flight_step(s, sticks(-(c.sink / 3.0f) * 0.94f - 0.06f), kStep);
    EXPECT_TRUE(s.landed) << c.sink;
    EXPECT_EQ(s.pos.y, 0.0f);
    EXPECT_EQ(s.vel, glm::vec3(0.0f));
    EXPECT_EQ(s.yaw_vel, 0.0f);
    EXPECT_NEAR(s.hard, c.expected_hard, 1e-4f) << c.sink << " armed " << c.armed;
    EXPECT_EQ(s.armed, c.armed);
  }
}

TEST(Flight, DisarmedInTheAirFallsAndRecordsTheImpact) {
  FlightState s = StateBuilder().flying(10).moving({2, 0, -1}).build();
  s.pitch = 0.2f;
  s.spin = 0.8f;
  flight_step(s, sticks(1), kStep);
  EXPECT_NEAR(s.vel.y, -9.81f * kStep, 1e-6f);
  EXPECT_NEAR(s.vel.x, 2.0f * (1.0f - 0.42f * kStep), 1e-6f);
  EXPECT_NEAR(s.vel.z, -1.0f * (1.0f - 0.42f * kStep), 1e-6f);
  EXPECT_LT(s.pitch, 0.2f);
  EXPECT_NEAR(s.pitch, 0.2f * std::exp(-kStep / 0.3f), 1e-6f);  // levels with a 0.3 s lag
  int steps = 1;
  while (!s.landed && steps < 1000) flight_step(s, sticks(1), kStep), ++steps;
  ASSERT_TRUE(s.landed);
  // Free fall from 10 m: about sqrt(2 g h) = 14 m/s.
  EXPECT_NEAR(s.hard, 14.0f, 0.2f);
  EXPECT_EQ(s.pitch, 0.0f);
  EXPECT_FALSE(s.armed);
}

TEST(Flight, HoldCapturedOnlyBelowSixTenthsAtStartOfStep) {
  FlightState s = StateBuilder().armed().flying(5).moving({2, 0, 0}).build();
  glm::vec2 before{};
  for (int i = 0; i < 2000 && !s.hold; ++i) {
    before = {s.pos.x, s.pos.z};
    const float speed = std::hypot(s.vel.x, s.vel.z);
    flight_step(s, sticks(0), kStep);
    if (s.hold) EXPECT_LT(speed, 0.6f);
    else EXPECT_GE(speed, 0.6f);
  }
  ASSERT_TRUE(s.hold);
  EXPECT_EQ(*s.hold, before);
  EXPECT_NE(*s.hold, glm::vec2(s.pos.x, s.pos.z));
}

TEST(Flight, HoldPullsAtMostOneAndAHalfMetresPerSecond) {
  FlightState s = StateBuilder().armed().flying(5).build();
  s.hold = glm::vec2(s.pos.x + 10.0f, s.pos.z);
  fly(s, sticks(0), 600);
  EXPECT_NEAR(s.vel.x, 1.5f, 0.02f);
  EXPECT_NEAR(s.vel.z, 0.0f, 1e-3f);
  fly(s, sticks(0), 3000);
  EXPECT_NEAR(s.pos.x, s.hold->x, 0.05f);
}

TEST(Flight, GpsDiagonalStickAsksForRootTwoTimesSpeed) {
  FlightState s = StateBuilder().armed().flying(5).build();
  // A point held before the stick moved is let go: centred again, the airframe
  // must stop where it is, not fly back to it.
  s.hold = glm::vec2(s.pos.x, s.pos.z);
  fly(s, sticks(0, 0, 1, 1), 1200);
  // Facing -z: forward is -z, right is +x.
  EXPECT_NEAR(s.vel.x, 5.0f, 0.05f);
  EXPECT_NEAR(s.vel.z, -5.0f, 0.05f);
  EXPECT_FALSE(s.hold);
  FlightState early = StateBuilder().armed().flying(5).build();
  for (int i = 0; i < 240; ++i) {
    flight_step(early, sticks(0, 0, 1, 1), kStep);
    const float tilt = std::atan(std::hypot(std::tan(early.pitch), std::tan(early.roll)));
    EXPECT_LE(tilt, 18.0f * kDegToRad + 1e-4f);
  }
}

// GPS tilt targets of one step from level, worked out by hand with the default
// airframe (gain 1.6, drag 0.42, 5 m/s at full stick, limit g tan 18° = 3.18746):
// a = 1.6 (u - vs) - drag, over all three axes of the start velocity vs, scaled
// down to the limit; pitch = atan(a.f / g), roll = atan(a.r / g).
TEST(Flight, GpsTiltLimitTakesTheClimbRateIntoAccount) {
  struct Case {
    const char* what;
    float yaw_deg;
    glm::vec3 vs;
    glm::vec2 wind;
    float pitch_stick, roll_stick;
    float pitch_deg, roll_deg;
  };
  const Case cases[] = {
      // a = (0, 4.8, -8), |a| 9.3295 -> (0, 1.63994, -2.73323)
      {"full forward, sinking 3 m/s", 0, {0, -3, 0}, {0, 0}, 1, 0, 15.5687f, 0},
      // a = (0, 0, -8) -> (0, 0, -3.18746)
      {"full forward, level", 0, {0, 0, 0}, {0, 0}, 1, 0, 18.0f, 0},
      // a = (0, 4.8, -3.28), |a| 5.8136 -> (0, 2.63171, -1.79834)
      {"full forward at 4 m/s, sinking 3 m/s", 0, {0, -3, -4}, {0, 0}, 1, 0, 10.3879f, 0},
      // hold captured; a = (-2.52, 4.8, 0), |a| 5.4213 -> (-1.48164, 2.82217, 0)
      {"hold in 6 m/s wind, sinking 3 m/s", 0, {0, -3, 0}, {6, 0}, 0, 0, 0, -8.5887f},
      // hold captured; a = (-0.354, -1.6, 0), |a| 1.6387: under the limit
      {"hold, drifting and climbing slowly", 0, {0.3f, 1, 0}, {0, 0}, 0, 0, 0, -2.0667f},
      // facing -x: u = (-5, 0, -5); a = (-8, -3.2, -8), |a| 11.7576 -> (-2.16879, -0.86752, -2.16879)
      {"diagonal stick facing -x, climbing 2 m/s", 90, {0, 2, 0}, {0, 0}, 1, 1, 12.4664f, 12.4664f},
  };
  for (const Case& c : cases) {
    FlightState s = StateBuilder().armed().flying(10).moving(c.vs).wind(c.wind).build();
    s.yaw = c.yaw_deg * kDegToRad;
    flight_step(s, sticks(c.vs.y / 3.0f, 0, c.pitch_stick, c.roll_stick), kStep);
    // From level tilts the first step closes the share k of the way to the target.
    const float k = 1.0f - std::exp(-kStep / 0.18f);
    EXPECT_NEAR(s.pitch / k / kDegToRad, c.pitch_deg, 0.01f) << c.what;
    EXPECT_NEAR(s.roll / k / kDegToRad, c.roll_deg, 0.01f) << c.what;
  }
}

// Attitude mode: each stick asks its share of the airframe's 22° (not the 18° that
// the GPS mode keeps to), forward and right positive, and no point is held.
TEST(Flight, AttitudeSticksAskTheirShareOfTheMostTilt) {
  struct Case {
    float pitch;
    float roll;
  };
  for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{-0.53f, 0.53f}}) {
    FlightState s = StateBuilder().armed().flying(20).atti().build();
    s.hold = glm::vec2(s.pos.x, s.pos.z);
    fly(s, sticks(0, 0, c.pitch, c.roll), 240);
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", roll " << c.roll);
    EXPECT_NEAR(s.pitch, dead_band(0.06f, c.pitch) * 22.0f * kDegToRad, 1e-4f);
    EXPECT_NEAR(s.roll, dead_band(0.06f, c.roll) * 22.0f * kDegToRad, 1e-4f);
    EXPECT_FALSE(s.hold);
  }
}

TEST(Flight, AttitudeModeDriftsWithTheAir) {
  FlightState s = StateBuilder().armed().flying(5).atti().wind({3, 0}).build();
  fly(s, sticks(0), 120 * 30);
  EXPECT_NEAR(s.vel.x, 3.0f, 0.01f);
  EXPECT_NEAR(s.vel.z, 0.0f, 1e-4f);
  EXPECT_FALSE(s.hold);
}

TEST(Flight, GpsHoldsAgainstWind) {
  FlightState s = StateBuilder().armed().flying(5).wind({5, 0}, 0.25f).build();
  const glm::vec3 start = s.pos;
  fly(s, sticks(0), 120 * 30);
  ASSERT_TRUE(s.hold);
  EXPECT_NEAR(s.pos.x, start.x, 0.5f);
}

// The 18° tilt limit can cancel the drag of about 7.6 m/s of wind, no more.
TEST(Flight, GpsHoldLimitAgainstStrongWind) {
  struct Case {
    float wind;
    bool holds;
  };
  for (const Case& c : {Case{7.0f, true}, Case{9.0f, false}}) {
    FlightState s = StateBuilder().armed().flying(5).wind({0, c.wind}).build();
    const glm::vec3 start = s.pos;
    fly(s, sticks(0), 120 * 60);
    EXPECT_EQ(std::fabs(s.pos.z - start.z) < 0.5f, c.holds) << c.wind << " m/s, drifted " << s.pos.z - start.z;
  }
}

// The turn rate follows the rudder with the airframe's own lag (0.15 s), not the tilt's.
TEST(Flight, TurnRateFollowsTheRudderWithItsOwnLag) {
  FlightState s = StateBuilder().armed().flying(5).build();
  fly(s, sticks(0, 1), 18);
  EXPECT_NEAR(s.yaw_vel, -75.0f * kDegToRad * (1.0f - std::exp(-1.0f)), 1e-3f);
}

TEST(Flight, YawIsNeverWrapped) {
  FlightState s = StateBuilder().armed().flying(5).build();
  fly(s, sticks(0, 1), 1200);
  // Right stick turns clockwise from above: heading goes negative, 75°/s for ~10 s.
  EXPECT_LT(s.yaw * 57.29578f, -700.0f);
}

TEST(Flight, GustStaysWithinItsBounds) {
  FlightState s = StateBuilder().wind({3, 0}, 0.25f).build();
  float low = 100, high = -100;
  for (int i = 0; i < 120 * 60; ++i) {
    s.t += kStep;
    const glm::vec3 w = wind_now(s);
    low = std::min(low, w.x);
    high = std::max(high, w.x);
    EXPECT_EQ(w.z, 0.0f);
  }
  EXPECT_GE(low, 2.25f);
  EXPECT_LE(high, 3.75f);
  EXPECT_LT(low, 2.5f);
  EXPECT_GT(high, 3.5f);
  // The two swells, worked out by hand at t = 2 s: 3 × (1 + 0.25 (0.6 sin 1.42 + 0.4 sin 3.86)).
  s.t = 2.0f;
  EXPECT_NEAR(wind_now(s).x, 3.0f * (1.0f + 0.25f * (0.6f * std::sin(1.42f) + 0.4f * std::sin(3.86f))), 1e-5f);
}

TEST(Flight, StickBeyondFullTravelIsLimited) {
  FlightState a = StateBuilder().armed().build();
  FlightState b = a;
  fly(a, sticks(1), 60);
  fly(b, sticks(5), 60);
  EXPECT_EQ(a.pos, b.pos);
}

TEST(Flight, ZeroTimeConstantsFollowAtOnce) {
  FlightState s = StateBuilder().armed().build();
  s.spec.vz_tau = 0.0f;
  s.spec.tilt_tau = -1.0f;
  s.spec.yaw_tau = 0.0f;
  flight_step(s, sticks(1, 1), kStep);
  EXPECT_NEAR(s.vel.y, 2.0f, 1e-3f);
  EXPECT_NEAR(s.yaw_vel, -75.0f * kDegToRad, 1e-3f);
  EXPECT_TRUE(std::isfinite(s.pitch));
}

// A table may ask for any single-precision speed: the airframe then flies up to a
// ceiling and out to the edge of an airspace around the field, and stops there
// with a finite state, however long it keeps pushing.
TEST(Flight, EdgeAirframesStopAtTheEdgeOfTheAirspace) {
  FlightState up = StateBuilder().armed().build();
  up.spec.climb = 1e8f;
  fly(up, sticks(1), 120 * 60);
  EXPECT_EQ(up.pos.y, 10000.0f);
  EXPECT_EQ(up.vel.y, 0.0f);

  FlightState out = StateBuilder().armed().build();
  out.spec.gps_speed = 3e38f;
  out.spec.gps_gain = 3e38f;
  out.spec.drag = -3e38f;
  out.spec.yaw_rate = 3e38f;
  fly(out, sticks(1, 1, 1, 1), 120 * 60);
  for (float v : {out.pos.x, out.pos.y, out.pos.z, out.vel.x, out.vel.y, out.vel.z, out.yaw, out.yaw_vel,
                  out.pitch, out.roll})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_LE(std::fabs(out.pos.x), 10000.0f);
  EXPECT_LE(std::fabs(out.pos.z), 10000.0f);
}

}  // namespace
