// Transforms: matrices, look_at, and propagation of world matrices and
// visibility down the hierarchy.
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "components.h"
#include "propagate.h"

namespace {

void expect_near(glm::vec3 got, glm::vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

glm::vec3 forward_of(const Transform& t) { return t.rotation * glm::vec3(0, 0, -1); }
glm::vec3 up_of(const Transform& t) { return t.rotation * glm::vec3(0, 1, 0); }

// Each point is scaled, then turned a quarter turn about +y, then moved by (1, 2, 3). For example,
// (1, 0, 0) becomes (2, 0, 0), is turned to (0, 0, -2), and lands at (1, 2, 1). If the turn came
// before the scale, the factor 2 would fall on z instead.
TEST(Transform, MatrixScalesThenRotatesThenTranslates) {
  struct Row {
    const char* what;
    glm::vec3 point, want;
  } rows[] = {
      {"x axis scaled by 2, turned to -z, moved", {1, 0, 0}, {1, 2, 1}},
      // A drop line or a rotor arm is stretched along y, a paint stripe along z.
      {"y axis scaled by 3, moved", {0, 1, 0}, {1, 5, 3}},
      {"z axis scaled by 4, turned to +x, moved", {0, 0, 1}, {5, 2, 3}},
  };
  Transform t = Transform::at({1, 2, 3});
  t.rotation = glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0));  // +x turns to -z, +z to +x
  t.scale = {2, 3, 4};
  for (const Row& row : rows) expect_near(t.matrix() * glm::vec4(row.point, 1), row.want, row.what);
}

// The forward rows are the normalized eye-to-target directions. For example, (0, 55, 0) to (0, 0,
// -55) gives (0, -55, -55) / |…| = (0, -0.7071, -0.7071).
TEST(Transform, LookAtTurnsMinusZTowardTheTargetWithUpKeptUp) {
  struct Row {
    const char* what;
    glm::vec3 eye, target, up, forward;
  } rows[] = {
      {"straight ahead", {0, 1.6f, 0.3f}, {0, 1.6f, -15}, {0, 1, 0}, {0, 0, -1}},
      {"to the right", {0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"down the field from above", {0, 55, 0}, {0, 0, -55}, {0, 1, 0}, {0, -0.7071068f, -0.7071068f}},
      {"target on the eye keeps -z", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, -1}},
      {"straight down along up still gives a rotation", {0, 10, 0}, {0, 0, 0}, {0, 1, 0}, {0, -1, 0}},
  };
  for (const Row& row : rows) {
    Transform t = Transform::at(row.eye);
    t.look_at(row.target, row.up);
    expect_near(forward_of(t), row.forward, row.what);
    // A rotation quaternion must have unit length; otherwise applying it would also scale.
    EXPECT_NEAR(glm::length(t.rotation), 1.0f, 1e-5f) << row.what;
    // When forward lies almost along up (|dot| ≥ 0.99), no level right axis exists, so the
    // straight-down row checks only forward and unit length. The row with the target on the eye
    // keeps -z, whose dot with up is 0, so the roll checks still apply to it.
    if (std::abs(glm::dot(row.forward, row.up)) < 0.99f) {
      // No roll: the camera's right stays level and its up points up.
      EXPECT_NEAR((t.rotation * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f) << row.what;
      EXPECT_GT(up_of(t).y, 0.0f) << row.what;
    }
  }
}

// Root, child and grandchild form a chain, each with only a local translation and a Parent link.
// where() and visible() dereference components that propagate() must have added first.
struct Tree {
  World world;
  Entity root, child, grandchild;
  Tree() {
    root = world.spawn();
    child = world.spawn();
    grandchild = world.spawn();
    world.add(root, Transform::at({10, 0, 0}));
    world.add(child, Transform::at({0, 2, 0}));
    world.add(child, Parent{root});
    world.add(grandchild, Transform::at({0, 0, -1}));
    world.add(grandchild, Parent{child});
  }
  // Column 3 of the world matrix is its translation.
  glm::vec3 where(Entity e) { return world.get<GlobalTransform>(e)->matrix[3]; }
  bool visible(Entity e) { return world.get<InheritedVisible>(e)->visible; }
  void propagate() { propagate_transforms(world, SystemRun{}); }
};

TEST(Propagation, WorldPlaceIsTheChainOfParents) {
  Tree t;
  // Children before parents in storage order must not matter.
  t.world.get<Transform>(t.root)->rotation = glm::angleAxis(3.1415927f, glm::vec3(0, 1, 0));
  t.propagate();
  expect_near(t.where(t.root), {10, 0, 0}, "root");
  expect_near(t.where(t.child), {10, 2, 0}, "child");
  expect_near(t.where(t.grandchild), {10, 2, 1}, "grandchild turned with the root");
}

// The root's own result is not checked; only the effect on its line is.
TEST(Propagation, VisibilityIsInheritedUnlessSetOnTheEntity) {
  struct Row {
    const char* what;
    Visibility root, child, grandchild;
    bool child_visible, grandchild_visible;
  } rows[] = {
      {"all inherited", Visibility::Inherited, Visibility::Inherited, Visibility::Inherited, true, true},
      {"hidden root hides its line", Visibility::Hidden, Visibility::Inherited, Visibility::Inherited, false,
       false},
      {"hidden child hides its own", Visibility::Visible, Visibility::Hidden, Visibility::Inherited, false,
       false},
      {"visible overrides a hidden parent", Visibility::Hidden, Visibility::Inherited, Visibility::Visible,
       false, true},
  };
  for (const Row& row : rows) {
    Tree t;
    // A Tree starts with no Visibility, so each row sets all three entities.
    t.world.add(t.root, row.root);
    t.world.add(t.child, row.child);
    t.world.add(t.grandchild, row.grandchild);
    t.propagate();
    EXPECT_EQ(t.visible(t.child), row.child_visible) << row.what;
    EXPECT_EQ(t.visible(t.grandchild), row.grandchild_visible) << row.what;
  }
}

// Places are kept from frame to frame: each later frame must still follow
// whatever changed since, however far up the line.
TEST(Propagation, LaterFramesFollowWhateverChanged) {
  Tree t;
  t.propagate();
  // With the root moved to 20, the grandchild is at 20 + (0, 2, 0) + (0, 0, -1) = (20, 2, -1).
  t.world.get<Transform>(t.root)->translation = {20, 0, 0};
  t.propagate();
  expect_near(t.where(t.grandchild), {20, 2, -1}, "a moved root carries its line");

  t.world.add(t.root, Visibility::Hidden);
  t.propagate();
  EXPECT_FALSE(t.visible(t.grandchild));
  // The second add on the root replaces Hidden, and the grandchild must show again.
  t.world.add(t.root, Visibility::Inherited);
  t.propagate();
  EXPECT_TRUE(t.visible(t.grandchild));

  // Re-parenting onto the root skips the child's (0, 2, 0): (20, 0, 0) + (0, 0, -1).
  t.world.add(t.grandchild, Parent{t.root});
  t.propagate();
  expect_near(t.where(t.grandchild), {20, 0, -1}, "a new parent places the child");
  t.world.remove<Parent>(t.grandchild);
  t.propagate();
  expect_near(t.where(t.grandchild), {0, 0, -1}, "without a parent it is a root");

  // Nothing else changed in this frame, yet the removed GlobalTransform must still be recomputed.
  t.world.remove<GlobalTransform>(t.child);
  t.propagate();
  expect_near(t.where(t.child), {20, 2, 0}, "a place taken away is given back");

  // Without a Transform for a frame, the child misses its parent's move.
  const Transform local = *t.world.get<Transform>(t.child);
  t.world.remove<Transform>(t.child);
  t.world.get<Transform>(t.root)->translation = {30, 0, 0};
  t.propagate();
  t.world.add(t.child, local);
  t.propagate();
  expect_near(t.where(t.child), {30, 2, 0}, "a transform given back follows the moves it missed");
}

// Propagation must finish despite the loop root → child → grandchild → root. Only the presence of
// a GlobalTransform is checked for the loop's members, not their places.
TEST(Propagation, BrokenHierarchiesStillPlaceEveryEntity) {
  Tree t;
  Entity orphan = t.world.spawn();
  t.world.add(orphan, Transform::at({0, 0, 3}));
  // The freshly spawned parent has no components at all.
  t.world.add(orphan, Parent{t.world.spawn()});  // the parent has no Transform
  t.world.add(t.root, Parent{t.grandchild});     // a loop
  t.propagate();
  expect_near(t.where(orphan), {0, 0, 3}, "parent without a place counts as a root");
  for (Entity e : {t.root, t.child, t.grandchild}) EXPECT_TRUE(t.world.has<GlobalTransform>(e));
}

}  // namespace
