/*
 * Tests draw planning. collect_draws turns visible drawable entities into DrawItems.
 * plan_camera_pass culls them, orders opaque groups front to back and blended items back to front,
 * and cuts them into instanced batches. screen_rect bounds a sphere on screen, and
 * plan_shadow_pass places opaque casters into each cascade. The camera sits at the origin, so an
 * item at z -5 has depth 5.
 */
#include "draw_list.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "scene_builder.h"

namespace {

const glm::mat4 kCameraWorld(1.0f);  // at the origin, looking down -z
// With the far plane at 700, an item at z -800 falls outside the view.
const glm::mat4 kViewProjection = glm::perspective(0.87266463f, 16.0f / 9.0f, 0.1f, 700.0f);

struct Planned {
  std::vector<DrawItem> items;
  DrawPlan plan;
};

// Each call makes fresh caches, so no bounds or material states carry over from one plan to the
// next.
Planned plan(SceneBuilder& s) {
  MeshBoundsCache bounds;
  MaterialStates states;
  Planned p;
  collect_draws(s.world, s.assets, bounds, states, kCameraWorld, p.items);
  p.plan = plan_camera_pass(p.items, kViewProjection);
  return p;
}

std::vector<float> depths_in_order(const Planned& p) {
  std::vector<float> depths;
  for (std::uint32_t i : p.plan.order) depths.push_back(p.items[i].depth);
  return depths;
}

std::vector<std::uint32_t> batch_counts(const Planned& p) {
  std::vector<std::uint32_t> counts;
  for (const DrawBatch& b : p.plan.batches) counts.push_back(b.count);
  return counts;
}

TEST(DrawList, SkipsHiddenEntitiesAndUnknownAssets) {
  SceneBuilder s;
  auto mesh = s.mesh();
  auto mat = s.material();
  s.draw({0, 0, -5}, mesh, mat);
  Entity hidden = s.draw({1, 0, -5}, mesh, mat);
  s.world.get<InheritedVisible>(hidden)->visible = false;
  s.draw({2, 0, -5}, Handle<Mesh>{42}, mat);
  s.draw({3, 0, -5}, mesh, Handle<Material>{});
  Entity no_visibility = s.draw({4, 0, -5}, mesh, mat);
  s.world.remove<InheritedVisible>(no_visibility);
  EXPECT_EQ(plan(s).items.size(), 2u);
}

TEST(DrawList, SharedMeshAndDrawStateBecomeOneInstancedBatch) {
  SceneBuilder s;
  auto stripe = s.mesh();
  auto paint = s.material();
  auto other_paint = s.material();  // another colour, the same draw state
  auto tree = s.mesh();
  auto crown = s.two_sided();
  // Two of every three stripes get paint and the rest other_paint; because they share a draw
  // state, the stripes still form one batch, and the trees form a second, giving 330 items in 2
  // batches.
  for (int i = 0; i < 300; ++i) s.draw({0.1f * i - 15, 0, -20 - 0.2f * i}, stripe, i % 3 ? paint : other_paint);
  for (int i = 0; i < 30; ++i) s.draw({-5, 0, -10 - 3.0f * i}, tree, crown);
  Planned p = plan(s);
  ASSERT_EQ(p.plan.batches.size(), 2u);
  std::uint32_t total = 0;
  for (const DrawBatch& b : p.plan.batches) {
    for (std::uint32_t k = b.first; k < b.first + b.count; ++k) {
      EXPECT_EQ(p.items[p.plan.order[k]].mesh, b.mesh);
      EXPECT_EQ(p.items[p.plan.order[k]].stand_in, b.material);
    }
    total += b.count;
  }
  EXPECT_EQ(total, 330u);
}

TEST(DrawList, OpaqueGroupsFrontToBackThenBlendedBackToFront) {
  SceneBuilder s;
  auto mesh = s.mesh();
  auto near_mat = s.material();
  auto far_mat = s.two_sided();
  auto glass = s.material(AlphaMode::Blend);
  // A group is placed by its nearest member: near_mat's is at 5 and far_mat's at 35. So the order
  // is the near pair (5, 40), then 35, then the glass from 30 down to 8.
  s.draw({0, 0, -35}, mesh, far_mat);  // nearer than the near pair's far one: groups go by their nearest
  s.draw({0, 0, -8}, mesh, glass);
  s.draw({0, 0, -5}, mesh, near_mat);
  s.draw({0, 0, -30}, mesh, glass);
  s.draw({0, 0, -40}, mesh, near_mat);
  s.draw({0, 0, -20}, mesh, glass);
  Planned p = plan(s);
  EXPECT_EQ(depths_in_order(p), (std::vector<float>{5, 40, 35, 30, 20, 8}));
  ASSERT_EQ(p.plan.batches.size(), 3u);  // near pair, far one, the glass run
  EXPECT_EQ(p.plan.batches[0].count, 2u);
  EXPECT_TRUE(p.plan.batches[2].blend);
  EXPECT_EQ(p.plan.batches[2].count, 3u);
}

// Trail marks and netting, both see-through.
struct BlendedScene {
  SceneBuilder s;
  Handle<Mesh> mark = s.mesh(), net = s.mesh();
  Handle<Material> trail = s.material(AlphaMode::Blend), netting = s.two_sided(AlphaMode::Blend);
};

TEST(DrawList, BlendedNeighboursShareABatchOnlyWhenAdjacent) {
  BlendedScene b;
  for (float z : {-10.0f, -11.0f, -12.0f}) b.s.draw({0, 0, z}, b.mark, b.trail);
  b.s.draw({0, 0, -15}, b.net, b.netting);
  for (float z : {-20.0f, -21.0f}) b.s.draw({0, 0, z}, b.mark, b.trail);
  // Back to front come the marks at -21 and -20, the netting at -15, then the marks from -12 to
  // -10, so the netting splits the marks into runs of 2, 1 and 3.
  EXPECT_EQ(batch_counts(plan(b.s)), (std::vector<std::uint32_t>{2, 1, 3}));
}

// Draws on different parts of the screen cover different pixels, so the marks
// need not wait for the netting drawn between them.
TEST(DrawList, BlendedItemsJoinAnEarlierRunWhenNothingBetweenSharesTheirPixels) {
  BlendedScene b;
  const Handle<Material> glass = b.s.material(AlphaMode::Blend);
  for (float z : {-10.0f, -11.0f, -20.0f, -21.0f}) b.s.draw({-4, 0, z}, b.mark, b.trail);
  b.s.draw({4, 0, -15}, b.net, b.netting);  // right of the marks
  b.s.draw({-4, 0, -30}, b.net, glass);     // behind them: drawn first
  Planned p = plan(b.s);
  // The marks at -21 and -20 join those at -11 and -10 because the netting at x 4 covers other
  // pixels. The glass at -30 is drawn first on its own and the netting last.
  EXPECT_EQ(depths_in_order(p), (std::vector<float>{30, 21, 20, 11, 10, 15}));
  EXPECT_EQ(batch_counts(p), (std::vector<std::uint32_t>{1, 4, 1}));
}

TEST(DrawList, ScreenRectsOverlapOnlyWhereTheirSpheresCanShowTogether) {
  const Sphere left{{-4, 0, -10}, 0.5f}, right{{4, 0, -10}, 0.5f}, centre{{0, 0, -10}, 0.5f};
  // The sphere centred at x 3 with radius 4 spans z -4 to 4, so it crosses the eye's plane.
  const Sphere behind{{0, 0, 5}, 0.5f}, across_eye{{3, 0, 0}, 4.0f};
  EXPECT_FALSE(screen_rect(kViewProjection, left).overlaps(screen_rect(kViewProjection, right)));
  EXPECT_FALSE(screen_rect(kViewProjection, left).overlaps(screen_rect(kViewProjection, centre)));
  EXPECT_TRUE(screen_rect(kViewProjection, centre).overlaps(screen_rect(kViewProjection, Sphere{{0.2f, 0, -12}, 0.5f})));
  // Reaching behind the eye, a sphere may show anywhere.
  EXPECT_TRUE(screen_rect(kViewProjection, behind).overlaps(screen_rect(kViewProjection, left)));
  EXPECT_TRUE(screen_rect(kViewProjection, across_eye).overlaps(screen_rect(kViewProjection, right)));
}

TEST(DrawList, CullsWhatTheCameraCannotSee) {
  SceneBuilder s;
  auto mesh = s.mesh();
  auto mat = s.material();
  s.draw({0, 0, -5}, mesh, mat);
  s.draw({0, 0, 5}, mesh, mat);      // behind
  s.draw({0, 0, -800}, mesh, mat);   // beyond the far plane
  for (glm::vec3 side : {glm::vec3(200, 0, -5), glm::vec3(-200, 0, -5), glm::vec3(0, 200, -5), glm::vec3(0, -200, -5)})
    s.draw(side, mesh, mat);  // far off to each side
  Entity big = s.draw({30, 0, -5}, mesh, mat);  // off to the side but scaled into view
  // Stretched 60 across, its bounds reach into the view even though its centre lies outside it, so
  // it is kept.
  s.world.get<GlobalTransform>(big)->matrix = glm::scale(glm::translate(glm::mat4(1.0f), {30, 0, -5}), {60, 1, 60});
  Planned p = plan(s);
  // All eight entities become items; culling trims only the plan's order, down to the near one and
  // the big one.
  EXPECT_EQ(p.items.size(), 8u);
  EXPECT_EQ(p.plan.order.size(), 2u);
}

TEST(DrawList, MeshBoundsHoldEveryVertex) {
  Mesh m;
  m.positions = {{1, 0, 0}, {-1, 0, 0}, {4, 0, 0}};  // the first near the middle, the others far out
  const Sphere s = mesh_bounds(m);
  for (const glm::vec3& p : m.positions) EXPECT_LE(glm::length(p - s.center), s.radius + 1e-5f);
}

TEST(ShadowPlan, OpaqueCastersPerCascadeBatchedByMeshAcrossMaterials) {
  SceneBuilder s;
  auto box = s.mesh();
  auto red = s.material();
  auto blue = s.material();
  auto glass = s.material(AlphaMode::Blend);
  s.draw({0, 0, -5}, box, red);
  s.draw({0, 0, -6}, box, blue);
  s.draw({0, 0, -7}, box, glass);   // blended: no shadow
  Entity ring = s.draw({0, 0, -8}, box, red);
  s.world.add(ring, NoShadow{});
  s.draw({0, 0, -60}, box, red);    // only in the far cascade
  MeshBoundsCache bounds;
  MaterialStates states;
  std::vector<DrawItem> items;
  collect_draws(s.world, s.assets, bounds, states, kCameraWorld, items);
  // The light looks straight down with -z as up, so a cascade's y range runs along -z. The near
  // cascade reaches z -20, while the far one reaches the caster at -60.
  glm::mat4 light = glm::lookAt(glm::vec3(0), glm::vec3(0, -1, 0), glm::vec3(0, 0, -1));
  std::vector<glm::mat4> cascades = {glm::ortho(-10.f, 10.f, -10.f, 20.f, -50.f, 50.f) * light,
                                     glm::ortho(-80.f, 80.f, -10.f, 100.f, -50.f, 50.f) * light};
  ShadowPlan shadow = plan_shadow_pass(items, cascades);
  ASSERT_EQ(shadow.batches.size(), 1u);
  // Casters that share a mesh batch together even across materials, and a caster in two cascades
  // is counted once for each.
  EXPECT_EQ(shadow.batches[0].count, 5u);  // two casters in both cascades, one in the far one
  int far_only = 0;
  // world[3].z is the translation's z, which picks out the caster placed at -60.
  for (const ShadowCaster& c : shadow.casters) far_only += items[c.item].world[3].z == -60.0f ? 1 : 0;
  EXPECT_EQ(far_only, 1);
}

}  // namespace
