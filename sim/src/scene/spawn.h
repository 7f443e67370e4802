// Small helpers for building the scene's entities.
#pragma once

#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

#include "components.h"
#include "ecs.h"

// An entity with a transform and visibility; under `parent` when one is given.
Entity spawn_node(World& world, const Transform& transform, Entity parent = kNoEntity,
                  Visibility visibility = Visibility::Inherited);

// spawn_node plus a mesh and material to draw.
Entity spawn_draw(World& world, Handle<Mesh> mesh, Handle<Material> material, const Transform& transform,
                  Entity parent = kNoEntity, Visibility visibility = Visibility::Inherited);

Transform placed(glm::vec3 translation, glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1));

glm::quat rot_x(float angle);
glm::quat rot_y(float angle);
glm::quat rot_z(float angle);
