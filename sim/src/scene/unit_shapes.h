// Boxes and cylinders of every size share one unit mesh each, stretched by the
// entity's scale. The renderer draws every entity of one mesh and draw state in
// a single call, so each sized copy of a shape would cost a draw of its own.
#pragma once

#include <glm/vec3.hpp>

#include "assets.h"
#include "components.h"
#include "ecs.h"

struct Shape {
  Handle<Mesh> mesh;
  glm::vec3 scale{1.0f};  // the shape's size, in its own axes
};

// A w x h x d box about its centre.
Shape box_shape(World& world, Assets& assets, glm::vec3 size);
// An upright cylinder about its centre.
Shape cylinder_shape(World& world, Assets& assets, float radius, float height);

// spawn_draw of a shape, its size stretching the transform's own scale.
Entity spawn_shape(World& world, const Shape& shape, Handle<Material> material, Transform transform,
                   Entity parent = kNoEntity);
