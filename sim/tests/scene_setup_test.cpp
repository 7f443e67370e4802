#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "markers.h"
#include "field.h"
#include "scene_builders.h"
#include "spawn.h"
#include "unit_shapes.h"

namespace {

TEST(SetupScene, OneOfEachSingletonAndTheirPlaces) {
  SceneWorld scene;
  EXPECT_EQ(scene.count<Body>(), 1);
  EXPECT_EQ(scene.count<Shadow>(), 1);
  EXPECT_EQ(scene.count<Sock>(), 1);
  EXPECT_EQ(scene.count<Ring>(), 1);
  EXPECT_EQ(scene.count<DropLine>(), 1);
  EXPECT_EQ(scene.count<DropFoot>(), 1);
  EXPECT_EQ(scene.count<MainCam>(), 1);
  EXPECT_EQ(scene.count<Sun>(), 1);
  EXPECT_EQ(scene.count<Prop>(), 4);
  EXPECT_EQ(scene.transform_of<Body>().translation, glm::vec3(0, 0, -15));
  EXPECT_EQ(scene.transform_of<Sock>().translation, glm::vec3(16, 3.9f, -6));
  EXPECT_EQ(scene.transform_of<Shadow>().scale, glm::vec3(1.6f, 1, 1.6f));
}

// Every entity that draws shares its mesh and material with as many others as
// possible, so the renderer can draw the whole scene in few instanced calls.
TEST(SetupScene, FewMeshMaterialPairs) {
  SceneWorld scene;
  std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
  int draws = 0;
  scene.world.each<Draw>([&](Entity, Draw& d) {
    pairs.insert({d.mesh.index, d.material.index});
    ++draws;
  });
  EXPECT_LT(pairs.size(), 60u);
  EXPECT_GT(draws, 500);
}

TEST(SetupScene, CourseVariantsStillBuild) {
  Field f = shipped_field();
  f.perimeter.reset();
  f.points.clear();
  f.pads.erase("F");
  SceneWorld bare(f);
  Spec eight = shipped_spec();
  eight.arms = 8;
  SceneWorld octo(shipped_field(), eight);
  EXPECT_EQ(octo.count<Prop>(), 8);
  EXPECT_EQ(octo.count<PropDisc>(), 8);
  bare.frame_of(0.016f);
  octo.frame_of(0.016f);
}

}  // namespace

namespace {

// The pads' outlines and letters lie on the slabs; at ground height the slab
// would hide them.
TEST(SetupScene, PadMarkingsLieOnTheSlabs) {
  SceneWorld scene;
  int on_slab = 0;
  scene.world.each<Draw, Transform>([&](Entity, Draw&, Transform& t) {
    const float bottom = t.translation.y - 0.005f * t.scale.y;
    if (t.scale.y == 1 && bottom >= kPadTop && bottom < kPadTop + 0.01f) ++on_slab;
  });
  EXPECT_EQ(on_slab, 2 * (4 + 3));  // H and F: four sides and three strokes each
}

// Nothing that lies flat on the ground is drawn again into the shadow maps.
TEST(SetupScene, FlatPiecesCastNoShadow) {
  SceneWorld scene;
  int flat = 0, flat_casting = 0;
  scene.world.each<Draw, Transform>([&](Entity e, Draw&, Transform& t) {
    // Hills sink below the ground and stand tall; they are not flat.
    if (scene.world.has<Parent>(e) || t.translation.y < 0 || t.translation.y > 0.05f) return;
    ++flat;
    flat_casting += !scene.world.has<NoShadow>(e);
  });
  EXPECT_GT(flat, 200);
  EXPECT_EQ(flat_casting, 0);
}

}  // namespace

namespace {

glm::vec3 extent(const Mesh& mesh) {
  glm::vec3 most(0.0f);
  for (const glm::vec3& p : mesh.positions) most = glm::max(most, glm::abs(p));
  return 2.0f * most;
}

// Boxes and cylinders of any size are one unit mesh each, so that all of them go
// to the GPU together; the entity's scale gives each its size.
TEST(UnitShapes, SizedShapesShareOneMeshStretchedToTheirSize) {
  World world;
  Assets assets;
  const Shape slab = box_shape(world, assets, {2, 0.1f, 3});
  const Shape rail = box_shape(world, assets, {0.1f, 4, 0.1f});
  const Shape pole = cylinder_shape(world, assets, 0.04f, 4);
  EXPECT_EQ(slab.mesh, rail.mesh);
  EXPECT_NE(slab.mesh, pole.mesh);
  EXPECT_EQ(extent(assets.meshes.get(slab.mesh)), glm::vec3(1));
  EXPECT_EQ(extent(assets.meshes.get(pole.mesh)), glm::vec3(2, 1, 2));
  EXPECT_EQ(pole.scale, glm::vec3(0.04f, 4, 0.04f));

  // The size stretches the shape in its own axes, whatever the transform turns.
  const Entity e = spawn_shape(world, slab, Handle<Material>{0}, placed({1, 0, 0}, rot_y(0.5f), {1, 2, 1}));
  EXPECT_EQ(world.get<Transform>(e)->scale, glm::vec3(2, 0.2f, 3));
  EXPECT_EQ(world.get<Draw>(e)->mesh, slab.mesh);

  // Another store gets shapes of its own.
  Assets other;
  const Shape own = box_shape(world, other, {1, 1, 1});
  EXPECT_LT(own.mesh.index, other.meshes.size());
}

}  // namespace
