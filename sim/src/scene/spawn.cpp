/*
 * Builds entities from a fixed component set. Every node gets a transform, an empty
 * GlobalTransform, a visibility and InheritedVisible, and a Parent only when one is given.
 * spawn_draw adds a mesh and material on top. placed and the rot_ helpers build transforms and
 * rotations about the world axes.
 */
#include "spawn.h"

Entity spawn_node(World& world, const Transform& transform, Entity parent, Visibility visibility) {
  const Entity e = world.spawn();
  world.add(e, transform);
  world.add(e, GlobalTransform{});
  world.add(e, visibility);
  world.add(e, InheritedVisible{});
  if (parent != kNoEntity) world.add(e, Parent{parent});
  return e;
}

Entity spawn_draw(World& world, Handle<Mesh> mesh, Handle<Material> material, const Transform& transform,
                  Entity parent, Visibility visibility) {
  const Entity e = spawn_node(world, transform, parent, visibility);
  world.add(e, Draw{mesh, material});
  return e;
}

Transform placed(glm::vec3 translation, glm::quat rotation, glm::vec3 scale) {
  Transform t;
  t.translation = translation;
  t.rotation = rotation;
  t.scale = scale;
  return t;
}

// The angle is in radians, as glm::angleAxis takes it.
glm::quat rot_x(float angle) { return glm::angleAxis(angle, glm::vec3(1, 0, 0)); }
glm::quat rot_y(float angle) { return glm::angleAxis(angle, glm::vec3(0, 1, 0)); }
glm::quat rot_z(float angle) { return glm::angleAxis(angle, glm::vec3(0, 0, 1)); }
