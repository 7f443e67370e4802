/*
 * Tests apply_command on text commands of the form name:argument, using a World that holds the
 * flight state, camera view, guides, sky and shipped field. World::run applies a list of commands
 * in order and ORs together the touched flags each returns. Each test can therefore check both the
 * effect on the records and which records a command reports touching. The cases pin down number
 * parsing through parse_nums, what each command name changes and what it leaves alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builders.h"
#include "commands.h"

namespace {

// Every record a command can write, on the shipped course.
struct World {
  FlightState flight = StateBuilder().build();
  CamView view;
  Guides guides;
  Sky sky;
  Field field = shipped_field();

  // The targets are rebuilt on each call but refer to the members, so state carries over between
  // runs on the same World; the mask is 0 when no command in the list is recognised.
  unsigned run(std::initializer_list<std::string> commands) {
    CommandTargets targets{flight, view, guides, sky, field};
    unsigned touched = 0;
    for (const std::string& c : commands) touched |= apply_command(c, targets);
    return touched;
  }
};

// Empty fields are skipped, unreadable fields are dropped rather than read as zero, surrounding
// spaces and forms like +.5 or 7. are accepted, and partial forms such as 1e, hex, 1.2.3 or 4 5
// are rejected whole.
TEST(Commands, ParseNums) {
  struct Case {
    const char* arg;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"3,,4", {3, 4}},
      {"x,3", {3}},
      {"", {}},
      {" 1.5 , -2e1,+.5, 7.", {1.5f, -20, 0.5f, 7}},
      {"1e,0x10,.,1.2.3,4 5,E5,1e+", {}},
      {"\xE3\x80\x80" "8\xC2\xA0", {8}},
      {"0.1", {0.1f}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_nums(c.arg), c.expected) << c.arg;
  // The words are read as numbers with their sign, so callers of parse_nums must deal with values
  // that are not finite.
  const std::vector<float> words = parse_nums("inf,-Infinity,NaN");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_TRUE(std::isinf(words[0]) && words[0] > 0);
  EXPECT_TRUE(std::isinf(words[1]) && words[1] < 0);
  EXPECT_TRUE(std::isnan(words[2]));
}

TEST(Commands, ArmOnlyOnTheGroundAndOnlyWithOne) {
  World w;
  EXPECT_EQ(w.run({"arm:1"}), kTouchedFlight);
  EXPECT_TRUE(w.flight.armed);
  // The value true disarms: only the exact argument 1 arms, and any other argument clears armed.
  w.run({"arm:true"});
  EXPECT_FALSE(w.flight.armed);

  w.run({"pos:0,4,-15,0"});
  const FlightState before = w.flight;
  w.run({"arm:0"});
  EXPECT_FALSE(w.flight.armed);
  w.run({"arm:1"});
  EXPECT_FALSE(w.flight.armed);  // no arming in the air
  EXPECT_EQ(w.flight.pos, before.pos);
  // Disarmed in the air, half a second of full throttle gives no lift, so the craft keeps falling.
  fly(w.flight, sticks(1), 60);
  EXPECT_LT(w.flight.vel.y, -4.0f);  // falls
}

// Only the exact lower-case atti switches attitude mode on; any other argument, including none,
// switches it off, and switching to atti drops any held position.
TEST(Commands, ModeIsCaseSensitiveAndClearsHold) {
  World w;
  w.flight.hold = glm::vec2(1, 2);
  w.run({"mode:atti"});
  EXPECT_TRUE(w.flight.atti);
  EXPECT_FALSE(w.flight.hold);
  w.run({"mode:ATTI"});
  EXPECT_FALSE(w.flight.atti);
  w.run({"mode:atti", "mode"});
  EXPECT_FALSE(w.flight.atti);
}

TEST(Commands, ResetPlacesOnTheGround) {
  struct Case {
    const char* command;
    glm::vec2 at;
    float heading_deg;
  };
  // A pad letter places the craft at that pad, and an unknown letter or no argument gives pad H at
  // (0, -15). Numbers are read as x, z and heading in degrees: unreadable fields are skipped,
  // fields after the third are ignored, and a lone number sets only x.
  const Case cases[] = {
      {"reset:F", {6, -13}, 0},
      {"reset:H", {0, -15}, 0},
      {"reset:Q", {0, -15}, 0},
      {"reset: H", {0, -15}, 0},
      {"reset", {0, -15}, 0},
      {"reset:5", {5, -15}, 0},
      {"reset:1,2", {1, 2}, 0},
      {"reset:1,2,90", {1, 2}, 90},
      {"reset:x,1,2,90,7", {1, 2}, 90},
  };
  for (const Case& c : cases) {
    World w;
    // Each case starts from a disturbed state, so the checks show what reset clears and what it
    // keeps.
    w.run({"mode:atti", "wind:2,1,0.5", "pos:3,4,5,45"});
    w.flight.t = 7.0f;
    w.flight.vel = {1, 2, 3};
    w.flight.hard = 0.5f;
    w.flight.yaw_vel = 1.0f;
    w.flight.pitch = 0.2f;
    w.flight.roll = -0.2f;
    EXPECT_EQ(w.run({c.command}), kTouchedFlight);
    const FlightState& s = w.flight;
    EXPECT_EQ(s.pos, glm::vec3(c.at.x, 0, c.at.y)) << c.command;
    EXPECT_FLOAT_EQ(s.yaw, c.heading_deg * kDegToRad) << c.command;
    EXPECT_EQ(s.vel, glm::vec3(0.0f));
    // Neither a turn nor a tilt is carried over to the new place.
    EXPECT_EQ(s.yaw_vel, 0.0f);
    EXPECT_EQ(s.pitch, 0.0f);
    EXPECT_EQ(s.roll, 0.0f);
    EXPECT_TRUE(s.landed && !s.armed && !s.hold);
    EXPECT_EQ(s.spin, 0.0f);
    EXPECT_EQ(s.hard, 0.0f);
    EXPECT_TRUE(s.atti);  // mode, wind and time stay
    EXPECT_EQ(s.wind, glm::vec2(2, 1));
    EXPECT_EQ(s.t, 7.0f);
  }
  World w;
  w.run({"reset:1,2,90"});
  // Heading 90° faces -x: a forward stick flies toward -x.
  w.run({"arm:1"});
  fly(w.flight, sticks(1), 120);
  // One second of climb at full throttle, then one second of full pitch stick with the throttle at
  // zero.
  fly(w.flight, sticks(0, 0, 1), 120);
  EXPECT_LT(w.flight.vel.x, -1.0f);
}

TEST(Commands, PosPlacesArmedInTheAir) {
  World w;
  // Fewer than three numbers are rejected: nothing is touched, and the craft stays on pad H.
  EXPECT_EQ(w.run({"pos:0,4"}), 0u);
  EXPECT_EQ(w.flight.pos, glm::vec3(0, 0, -15));

  w.run({"pos:0,4,-15,0"});
  FlightState& s = w.flight;
  EXPECT_EQ(s.pos, glm::vec3(0, 4, -15));
  EXPECT_TRUE(s.armed);
  EXPECT_FALSE(s.landed);
  EXPECT_EQ(s.spin, 0.6f);
  flight_step(s, sticks(0), kStep);
  ASSERT_TRUE(s.hold);  // position hold starts on the next step
  EXPECT_EQ(*s.hold, glm::vec2(0, -15));

  // A height of 0 or below places the craft landed but still armed; a heading of 180 degrees is pi
  // radians.
  w.run({"pos:1,0,2"});
  EXPECT_TRUE(s.landed && s.armed);
  w.run({"pos:1,-3,2,180"});
  EXPECT_EQ(s.pos.y, -3.0f);
  EXPECT_TRUE(s.landed);
  EXPECT_FLOAT_EQ(s.yaw, kPi);
}

TEST(Commands, Wind) {
  struct Case {
    const char* command;
    glm::vec2 wind;
    float gust;
  };
  const Case cases[] = {
      {"wind:3", {3, 0}, 0},
      {"wind:", {0, 0}, 0},
      {"wind", {0, 0}, 0},
      {"wind:x,3", {3, 0}, 0},
      {"wind:1,2,0.25", {1, 2}, 0.25f},
  };
  for (const Case& c : cases) {
    World w;
    // Every case starts from wind 9,9,9 to show that missing fields reset to 0 rather than keep
    // the old value. Readable numbers fill the wind x, wind y and gust in that order.
    w.run({"wind:9,9,9"});
    EXPECT_EQ(w.run({c.command}), kTouchedFlight);
    EXPECT_EQ(w.flight.wind, c.wind) << c.command;
    EXPECT_EQ(w.flight.gust, c.gust) << c.command;
  }
}

TEST(Commands, ViewAndGuideSettings) {
  World w;
  // ring takes x, y, z and an optional fourth value that defaults to 1; an argument with fewer
  // than three numbers clears the ring.
  EXPECT_EQ(w.run({"ring:1,2,3"}), kTouchedGuides);
  EXPECT_EQ(w.guides.ring, glm::vec4(1, 2, 3, 1));
  w.run({"ring:1,2,3,4.5"});
  EXPECT_EQ(w.guides.ring, glm::vec4(1, 2, 3, 4.5f));
  w.run({"ring:"});
  EXPECT_FALSE(w.guides.ring);
  w.run({"ring:1,2"});
  EXPECT_FALSE(w.guides.ring);

  // As with arm, guide is on only for exactly 1.
  w.run({"guide:0"});
  EXPECT_FALSE(w.guides.guide);
  w.run({"guide:1"});
  EXPECT_TRUE(w.guides.guide);
  w.run({"guide:yes"});
  EXPECT_FALSE(w.guides.guide);

  EXPECT_EQ(w.run({"trail"}), kTouchedGuides);
  EXPECT_TRUE(w.guides.clear_trail);

  EXPECT_EQ(w.run({"cam:chase"}), kTouchedView);
  EXPECT_EQ(w.view.cam, "chase");
  w.run({"cam"});
  EXPECT_EQ(w.view.cam, "");
  // Everything after the first colon is the argument, so a:b is the camera name, and a bare cam
  // gives an empty name.
  w.run({"cam:a:b"});
  EXPECT_EQ(w.view.cam, "a:b");

  EXPECT_EQ(w.run({"sky:night"}), kTouchedSky);
  EXPECT_EQ(w.sky.name, "night");
  EXPECT_EQ(w.run({"sky:night"}), kTouchedSky);  // the same name is applied again

  // Command names are case-sensitive, and an empty command or a bare colon is ignored; none of
  // these touch any record.
  EXPECT_EQ(w.run({"Sky:day", "bogus:1", "", ":", "ARM:1"}), 0u);
  EXPECT_EQ(w.sky.name, "night");
  EXPECT_FALSE(w.flight.armed);
}

TEST(Commands, Zoom) {
  struct Case {
    float start;
    std::vector<std::string> commands;
    float expected;
  };
  // Each readable factor multiplies the zoom, and the result is held within [1, 4]. Unreadable,
  // NaN or multi-number arguments act as a factor of 1, which still applies the limit, as 9
  // becoming 4 shows. Three factors of 1.25 give 1.953125.
  const Case cases[] = {
      {1, {"zoom:1.25", "zoom:1.25", "zoom:1.25"}, 1.953125f},
      {1, {"zoom:0.8"}, 1},
      {2, {"zoom:abc"}, 2},
      {9, {"zoom:abc"}, 4},
      {3, {"zoom:0"}, 1},
      {3, {"zoom: 2"}, 3},  // not trimmed: unreadable, so a factor of 1
      {3, {"zoom:2"}, 4},
      {2, {"zoom:1,5"}, 2},
      // A NaN factor would leave the view with no zoom at all: read as unreadable.
      {2, {"zoom:nan"}, 2},
      {2, {"zoom:-NaN", "zoom:1.25"}, 2.5f},
      {2, {"zoom:inf"}, 4},
  };
  for (const Case& c : cases) {
    World w;
    w.view.zoom = c.start;
    // Even an unreadable factor reports the view as touched.
    for (const std::string& command : c.commands) EXPECT_EQ(w.run({command}), kTouchedView);
    EXPECT_EQ(w.view.zoom, c.expected) << c.commands[0];
  }
}

TEST(Commands, LaterCommandsSeeEarlierOnes) {
  World w;
  // pos arms the craft in the air, then reset lands and disarms it at pad H, so the arm:1 later in
  // the same batch succeeds.
  w.run({"pos:0,4,-15,0", "reset:H", "arm:1"});
  EXPECT_TRUE(w.flight.armed && w.flight.landed);
}

}  // namespace
