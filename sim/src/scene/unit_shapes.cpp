/*
 * Hands out one unit box mesh and one unit cylinder mesh per Assets store, kept as a World
 * resource, and draws sized copies by folding the size into the entity's scale.
 */
#include "unit_shapes.h"

#include "shapes.h"
#include "spawn.h"

namespace {

// Made once for the store the scene is built into.
struct UnitShapes {
  const Assets* made_in = nullptr;
  Handle<Mesh> box, cylinder;
};

const UnitShapes& unit_shapes(World& world, Assets& assets) {
  // made_in compares store addresses; a different Assets store gets fresh meshes, and the resource
  // is replaced.
  if (!world.has_resource<UnitShapes>() || world.res<UnitShapes>().made_in != &assets) {
    const Handle<Mesh> box = assets.meshes.add(box_mesh(1, 1, 1));
    world.insert_resource(UnitShapes{&assets, box, assets.meshes.add(cylinder_mesh(1, 1))});
  }
  return world.res<UnitShapes>();
}

}  // namespace

Shape box_shape(World& world, Assets& assets, glm::vec3 size) { return {unit_shapes(world, assets).box, size}; }

Shape cylinder_shape(World& world, Assets& assets, float radius, float height) {
  return {unit_shapes(world, assets).cylinder, {radius, height, radius}};
}

Entity spawn_shape(World& world, const Shape& shape, Handle<Material> material, Transform transform, Entity parent) {
  // Multiplying keeps any scale already in the transform. A scale of 2 on a (7, 3.6, 12) box gives
  // (14, 7.2, 24).
  transform.scale *= shape.scale;
  return spawn_draw(world, shape.mesh, material, transform, parent);
}
