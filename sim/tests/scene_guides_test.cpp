/*
 * Tests the flight guides. advance_trail places breadcrumbs 0.4 m apart in a 240-slot ring,
 * skipping them when landed or with guides off, and reports in TrailStep which slot it filled and
 * whether the trail was cleared. ring_transform gives the target ring's height floor and breathing
 * scale. The update_guides tests step a SceneWorld and read visibility to check how the ring, its
 * two drawn pieces, the drop line, its foot and the crumb entities follow the Guides commands and
 * the flight state.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "markers.h"
#include "propagate.h"
#include "scene_builders.h"

namespace {

TEST(Trail, MarksEveryFourTenthsOfAMetre) {
  Guides g;
  std::vector<int> placed_at;
  // 5 m/s at 60 frames a second.
  for (int frame = 0; frame < 30; ++frame) {
    // At 1/12 m per frame, four frames cover 0.333 m and five cover 0.417 m, so a crumb lands
    // every fifth frame; frame 0 places at once because last_crumb starts far away.
    const TrailStep step = advance_trail(g, {0, 3, -frame * 5 / 60.0f}, false);
    if (step.filled) placed_at.push_back(frame);
  }
  EXPECT_EQ(placed_at, (std::vector<int>{0, 5, 10, 15, 20, 25}));
  EXPECT_EQ(g.crumb_next, 6u);
}

TEST(Trail, RingBufferWrapsAndRules) {
  Guides g;
  // Slot 239 is the last of 240, so filling it wraps crumb_next to 0.
  g.crumb_next = 239;
  EXPECT_EQ(advance_trail(g, {0, 3, 0}, false).filled, std::optional<std::uint32_t>(239));
  EXPECT_EQ(g.crumb_next, 0u);

  Guides landed;
  // A landed airframe places nothing; with guides off nothing is placed and the slot does not
  // advance.
  EXPECT_FALSE(advance_trail(landed, {0, 0, 0}, true).filled);
  Guides off;
  off.guide = false;
  EXPECT_FALSE(advance_trail(off, {0, 3, 0}, false).filled);
  EXPECT_EQ(off.crumb_next, 0u);
}

TEST(Trail, ClearHidesAndRestartsAtOnce) {
  Guides g;
  advance_trail(g, {0, 3, 0}, false);
  g.clear_trail = true;
  // The clearing step still fills slot 1, but last_crumb stays at its far value, so the next step
  // only 0.1 m on places again.
  const TrailStep clear = advance_trail(g, {0, 3, -1}, false);
  EXPECT_TRUE(clear.cleared);
  EXPECT_TRUE(clear.filled) << "a placement may still advance the buffer";
  EXPECT_EQ(g.crumb_next, 2u) << "the buffer position is not reset";
  EXPECT_FALSE(g.clear_trail);
  EXPECT_EQ(g.last_crumb, glm::vec3(1e6f));
  EXPECT_TRUE(advance_trail(g, {0, 3, -1.1f}, false).filled);
}

TEST(RingGuide, HeightFloorAndBreathing) {
  // The vec4 gives the centre and the radius. A height below 0.15, or NaN, is raised to 0.15.
  // Breathing scales z by 1 + 0.04·sin(3t), so 2 becomes 2.08 at t = π/6, while the height is left
  // alone.
  const Transform low = ring_transform({1, 0, -20, 2}, 0);
  EXPECT_EQ(low.translation, glm::vec3(1, 0.15f, -20));
  EXPECT_FLOAT_EQ(low.scale.x, 2);
  EXPECT_FLOAT_EQ(ring_transform({1, std::numeric_limits<float>::quiet_NaN(), -20, 2}, 0).translation.y, 0.15f);
  const float quarter = 3.14159265f / 6;  // sin(3t) = 1
  EXPECT_NEAR(ring_transform({0, 4, 0, 2}, quarter).scale.z, 2.08f, 1e-5);
  EXPECT_FLOAT_EQ(ring_transform({0, 4, 0, 2}, quarter).translation.y, 4);
}

TEST(UpdateGuides, RingTrailAndDropGuidesFollowTheCommands) {
  SceneWorld scene;
  const Entity ring = scene.world.first<Ring>();
  const Entity line = scene.world.first<DropLine>();
  const Entity foot = scene.world.first<DropFoot>();
  EXPECT_EQ(scene.count<Crumb>(), 240);
  scene.frame_of(0.016f);
  EXPECT_FALSE(scene.shown(ring));
  // No ring is set yet, and the drop line stays hidden while landed.
  EXPECT_FALSE(scene.shown(line)) << "on the ground";

  scene.guides().ring = glm::vec4(0, 4, -22.5f, 2);
  FlightState& s = scene.flight();
  s.landed = false;
  s.pos = {1, 0.2f, -15};
  scene.frame_of(0.016f);
  EXPECT_TRUE(scene.shown(ring));
  EXPECT_FALSE(scene.shown(line)) << "below 0.3 m";
  // The line's y scale tracks the height even while it is hidden.
  EXPECT_FLOAT_EQ(scene.world.get<Transform>(line)->scale.y, 0.2f);

  scene.flight().pos = {1, 6, -15};
  scene.frame_of(0.016f);
  EXPECT_TRUE(scene.shown(line));
  EXPECT_TRUE(scene.shown(foot));
  // The line is centred at half the height (3 for 6 m), and the foot sits 0.03 m above the ground.
  EXPECT_EQ(scene.world.get<Transform>(line)->translation, glm::vec3(1, 3, -15));
  EXPECT_EQ(scene.world.get<Transform>(foot)->translation, glm::vec3(1, 0.03f, -15));
  std::vector<glm::vec3> marks;
  scene.world.each<Crumb, Transform>([&](Entity e, Crumb&, Transform& t) {
    if (scene.shown(e)) marks.push_back(t.translation);
  });
  // Crumbs sit 0.3 m above the airframe: the first was placed at 0.2 m height and the second at 6
  // m.
  EXPECT_EQ(marks, (std::vector<glm::vec3>{{1, 0.5f, -15}, {1, 6.3f, -15}}));

  scene.guides().guide = false;
  scene.flight().pos = {1, 6, -20};
  scene.frame_of(0.016f);
  EXPECT_FALSE(scene.shown(ring));
  EXPECT_FALSE(scene.shown(line));
  scene.world.each<Crumb>([&](Entity e, Crumb&) { EXPECT_FALSE(scene.shown(e)); });

  // Back on: the ring shows at once; old marks stay hidden until reused.
  scene.guides().guide = true;
  scene.frame_of(0.016f);
  EXPECT_TRUE(scene.shown(ring));
  int shown = 0;
  scene.world.each<Crumb>([&](Entity e, Crumb&) { shown += scene.shown(e); });
  // Only the crumb placed this frame shows, because the airframe moved 5 m while guides were off.
  EXPECT_EQ(shown, 1);

  scene.guides().clear_trail = true;
  scene.frame_of(0.016f);
  scene.world.each<Crumb>([&](Entity e, Crumb&) { EXPECT_FALSE(scene.shown(e)); });
}

// The ring's two drawn pieces, built right after its node, hang from it: drawn
// only while it shows, and where it is.
TEST(UpdateGuides, TheRingsPiecesAreDrawnWithIt) {
  SceneWorld scene;
  const Entity ring = scene.world.first<Ring>();
  auto frame = [&] {
    scene.frame_of(0.016f);
    propagate_transforms(scene.world, SystemRun{});
  };
  frame();
  // The two pieces are the entities right after the ring's id, which relies on build order.
  for (Entity piece : {ring + 1, ring + 2}) {
    ASSERT_TRUE(scene.world.has<Draw>(piece));
    // Before any ring is set, both pieces inherit the hidden state.
    EXPECT_FALSE(scene.world.get<InheritedVisible>(piece)->visible);
  }
  scene.guides().ring = glm::vec4(3, 4, -22.5f, 2);
  frame();
  for (Entity piece : {ring + 1, ring + 2}) {
    EXPECT_TRUE(scene.world.get<InheritedVisible>(piece)->visible);
    // Column 3 of each piece's world matrix equals the ring centre.
    EXPECT_EQ(glm::vec3(scene.world.get<GlobalTransform>(piece)->matrix[3]), glm::vec3(3, 4, -22.5f));
  }
}

}  // namespace
