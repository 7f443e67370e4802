/*
 * Checks how the airframe is built and posed in the scene. The pure helpers are tested one by one:
 * rotor layout by arm count, prop disc alpha, shadow scale, body rotation signs and the wind
 * sock's pose. The system tests build a SceneWorld from the shipped tables and step it with
 * frame_of. They check that animate_drone copies FlightState into the body, props, discs, shadow
 * and sock, and that every part built after the body node moves rigidly with it.
 */
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "markers.h"
#include "propagate.h"
#include "scene_builders.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Angle of an arm measured from the nose (-z) toward the left (-x), in degrees.
float arm_degrees(const Rotor& r) {
  // Taking atan2 of the negated x and z makes 0° straight ahead and 90° to the left; e.g. a dir of
  // (-1, 0, 0) gives atan2(1, 0) = 90°.
  const float deg = std::atan2(-r.dir.x, -r.dir.z) * 180 / kPi;
  // Folds negative angles into the range [0, 360).
  return deg < 0 ? deg + 360 : deg;
}

// Fewer than three arms still gives three rotors. Arms are evenly spaced from half a spacing left
// of the nose, e.g. 45° for four. The expected front flags are exactly those within 90° of the
// nose, and the spin direction alternates +1, -1 by index.
TEST(Rotors, LayoutForZeroToEightArms) {
  struct Case {
    std::uint32_t arms;
    std::vector<float> degrees;
    std::vector<bool> front;
  };
  const std::vector<Case> cases = {
      {0, {60, 180, 300}, {true, false, true}},
      {3, {60, 180, 300}, {true, false, true}},
      {4, {45, 135, 225, 315}, {true, false, false, true}},
      {5, {36, 108, 180, 252, 324}, {true, false, false, false, true}},
      {8, {22.5f, 67.5f, 112.5f, 157.5f, 202.5f, 247.5f, 292.5f, 337.5f},
       {true, true, false, false, false, false, true, true}},
  };
  for (std::uint32_t arms = 0; arms <= 8; ++arms)
    EXPECT_EQ(rotor_layout(arms).size(), std::max<std::uint32_t>(arms, 3)) << arms;
  for (const Case& c : cases) {
    const std::vector<Rotor> rotors = rotor_layout(c.arms);
    ASSERT_EQ(rotors.size(), c.degrees.size());
    for (std::size_t i = 0; i < rotors.size(); ++i) {
      EXPECT_NEAR(arm_degrees(rotors[i]), c.degrees[i], 1e-3) << c.arms << " arms, rotor " << i;
      EXPECT_EQ(rotors[i].front, c.front[i]) << c.arms << " arms, rotor " << i;
      EXPECT_EQ(rotors[i].direction, i % 2 == 0 ? 1.0f : -1.0f);
    }
  }
  // An odd count leaves two neighbours turning the same way.
  const std::vector<Rotor> three = rotor_layout(3);
  EXPECT_EQ(three.front().direction, three.back().direction);
}

TEST(Rotors, ShippedAirframeMotorsInX) {
  SceneWorld scene;
  std::vector<glm::vec3> motors;
  scene.world.each<Prop, Transform>([&](Entity, Prop& p, Transform& t) {
    motors.push_back(t.translation);
    EXPECT_EQ(std::fabs(p.direction), 1.0f);
  });
  ASSERT_EQ(motors.size(), 4u);
  // Each motor sits 0.566 m off both axes, one in each diagonal quadrant, at height 0.64.
  const glm::vec2 want[] = {{-0.566f, -0.566f}, {-0.566f, 0.566f}, {0.566f, 0.566f}, {0.566f, -0.566f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(motors[i].x, want[i].x, 1e-3);
    EXPECT_NEAR(motors[i].z, want[i].y, 1e-3);
    EXPECT_FLOAT_EQ(motors[i].y, 0.64f);
  }
  EXPECT_EQ(scene.count<PropDisc>(), 4);
  int blades = 0;  // each turning with its prop
  // Counts drawn children whose parent carries a Prop, which gives one blade per prop.
  scene.world.each<Parent, Draw>([&](Entity, Parent& p, Draw&) { blades += scene.world.has<Prop>(p.entity) ? 1 : 0; });
  EXPECT_EQ(blades, 4);
}

TEST(AirframeLook, DiscAlphaAndShadowScale) {
  // Alpha rises at 0.45 per unit of spin (0.5 gives 0.225) until it caps at 0.35, which is reached
  // at 7/9. Shadow scale is base × (1 + 0.08·y), so 5 m gives 1.6 × 1.4 = 2.24, and it caps at
  // twice the base. A NaN input gives the cap in both.
  const std::vector<std::pair<float, float>> alpha = {{0, 0}, {0.5f, 0.225f}, {7.0f / 9, 0.35f}, {1, 0.35f}, {kNaN, 0.35f}};
  for (auto [spin, want] : alpha) EXPECT_NEAR(disc_alpha(spin), want, 1e-6) << spin;
  const std::vector<std::pair<float, float>> shadow = {{0, 1.6f}, {5, 2.24f}, {12.5f, 3.2f}, {20, 3.2f}, {kNaN, 3.2f}};
  for (auto [y, want] : shadow) EXPECT_NEAR(shadow_scale(1.6f, y), want, 1e-5) << y;
}

TEST(AirframeLook, BodyTiltsTheRightWay) {
  const glm::vec3 nose{0, 0, -1}, right{1, 0, 0};
  // sin 10° ≈ 0.1736, so a 10° tilt must move the tip more than 0.17 down.
  EXPECT_LT((body_rotation(0, 10 * kPi / 180, 0) * nose).y, -0.17f);  // pitch lowers the nose
  EXPECT_LT((body_rotation(0, 0, 10 * kPi / 180) * right).y, -0.17f);  // roll lowers the right side
  EXPECT_NEAR((body_rotation(kPi / 2, 0, 0) * nose).x, -1, 1e-6);     // yaw turns the nose left
  // Pitch and roll tilt the airframe about its own axes, whichever way it faces.
  EXPECT_LT((body_rotation(kPi / 2, 10 * kPi / 180, 0) * nose).y, -0.17f);
  EXPECT_LT((body_rotation(kPi / 2, 0, 10 * kPi / 180) * right).y, -0.17f);
}

TEST(WindSock, StreamsDownwindAndDroopsInLightAir) {
  const glm::vec3 cloth{0, 0, -1};  // the free end from the pivot
  struct Case {
    glm::vec2 wind;
    glm::vec3 end;
  };
  // Droop is 1.2 × (1 − speed/6) rad, floored at level. So 3 m/s gives 0.6 rad, 6 m/s or more
  // flies level, and calm air hangs the full 1.2 rad toward +z.
  const float c = std::cos(0.6f), s = std::sin(0.6f);
  const std::vector<Case> cases = {
      {{3, 0}, {c, -s, 0}},          // half droop, toward +x where the air goes
      {{0, -8}, {0, 0, -1}},         // strong wind: level
      {{-6, 0}, {-1, 0, 0}},
      {{0, 0}, {0, -std::sin(1.2f), std::cos(1.2f)}},  // calm: limp, toward the pilot
  };
  for (const Case& k : cases) {
    const glm::vec3 end = sock_rotation(k.wind) * cloth;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(end[i], k.end[i], 1e-5) << k.wind.x << "," << k.wind.y << " axis " << i;
  }
  const glm::vec3 light = sock_rotation({0.04f, 0}) * cloth;
  EXPECT_GT(light.z, 0) << "under 0.05 m/s it hangs toward the pilot";
  // asin of the negated height recovers the droop angle: 1.2 × (1 − 0.04/6) for 0.04 m/s.
  EXPECT_NEAR(std::asin(-light.y), 1.2f * (1 - 0.04f / 6), 1e-4);
}

TEST(AnimateDrone, PosesModelFromTheFlight) {
  SceneWorld scene;
  FlightState& s = scene.flight();
  s.pos = {2, 5, -20};
  s.yaw = 0.3f;
  s.spin = 0.5f;
  s.wind = {3, 0};
  std::vector<glm::quat> before;
  scene.world.each<Prop, Transform>([&](Entity, Prop&, Transform& t) { before.push_back(t.rotation); });
  scene.frame_of(0.02f);

  const Transform& body = scene.transform_of<Body>();
  EXPECT_EQ(body.translation, glm::vec3(2, 5, -20));
  // With pitch and roll at zero, the body's rotation angle equals the yaw.
  EXPECT_NEAR(glm::angle(body.rotation), 0.3f, 1e-5);

  std::size_t i = 0;
  scene.world.each<Prop, Transform>([&](Entity, Prop& p, Transform& t) {
    const glm::quat turn = t.rotation * glm::inverse(before[i++]);
    // Each prop turns dt × spin × 60 rad per frame, here 0.02 × 0.5 × 60 = 0.6, about the vertical
    // axis in the sign of its direction.
    EXPECT_NEAR(glm::angle(turn), 0.02f * 0.5f * 60, 1e-4);
    EXPECT_NEAR(glm::axis(turn).y, p.direction, 1e-4);
  });

  Assets& assets = scene.world.res_quiet<Assets>();
  scene.world.each<PropDisc, Draw>([&](Entity, PropDisc&, Draw& d) {
    // Matches disc_alpha(0.5) = 0.225.
    EXPECT_FLOAT_EQ(assets.materials.get(d.material).base_color.a, 0.225f);
  });

  const Transform& shadow = scene.transform_of<Shadow>();
  // The shadow lies 0.02 m above the ground under the airframe, scaled by 1.6 × (1 + 0.08 × 5).
  EXPECT_EQ(shadow.translation, glm::vec3(2, 0.02f, -20));
  EXPECT_NEAR(shadow.scale.x, 1.6f * 1.4f, 1e-5);

  const glm::vec3 sock_end = scene.transform_of<Sock>().rotation * glm::vec3(0, 0, -1);
  EXPECT_GT(sock_end.x, 0.5f);
}

// The airframe is built last, from its ground shadow on: every part drawn after
// the body node hangs from it and keeps its place on the airframe in flight.
TEST(AnimateDrone, EveryPartMovesAndTurnsWithTheBody) {
  SceneWorld scene;
  // With zero spin the props keep their turn between frames, so any change in a part comes only
  // from the body's motion.
  scene.flight().spin = 0;  // the props keep their turn
  const Entity body = scene.world.first<Body>();
  auto placed_after = [&] {
    scene.frame_of(0.02f);
    propagate_transforms(scene.world, SystemRun{});
    std::vector<glm::mat4> parts;
    scene.world.each<Draw, GlobalTransform>([&](Entity e, Draw&, GlobalTransform& g) {
      // Parts are picked by an entity id above the body's, which relies on ids rising in build
      // order.
      if (e > body) parts.push_back(g.matrix);
    });
    return std::make_pair(scene.world.get<GlobalTransform>(body)->matrix, parts);
  };
  const auto [body_before, before] = placed_after();
  FlightState& s = scene.flight();
  s.pos = {2, 5, -20};
  s.yaw = 0.3f;
  s.pitch = 0.1f;
  s.roll = -0.2f;
  const auto [body_after, after] = placed_after();
  ASSERT_EQ(after.size(), before.size());
  ASSERT_GT(after.size(), 20u);
  // The body's motion between the two frames; each part's new matrix must equal this times its old
  // one.
  const glm::mat4 moved = body_after * glm::inverse(body_before);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const glm::mat4 want = moved * before[i];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(after[i][c][r], want[c][r], 1e-4f) << "part " << i;
  }
}

}  // namespace
