#pragma once
// A small world for renderer tests: unit meshes and materials and entities
// placed by world matrix, plus a camera looking down -z from the origin.
#include <glm/gtc/matrix_transform.hpp>

#include "assets.h"
#include "components.h"
#include "ecs.h"

struct SceneBuilder {
  World world;
  Assets assets;

  Handle<Mesh> mesh() {
    Mesh m;
    m.positions = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}};
    m.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.indices = {0, 1, 2};
    return assets.meshes.add(m);
  }
  Handle<Material> material(AlphaMode mode = AlphaMode::Opaque) {
    Material m;
    m.alpha_mode = mode;
    return assets.materials.add(m);
  }
  // Drawn without face culling: a draw state of its own.
  Handle<Material> two_sided(AlphaMode mode = AlphaMode::Opaque) {
    Material m;
    m.alpha_mode = mode;
    m.cull_back = false;
    return assets.materials.add(m);
  }
  Entity draw(glm::vec3 at, Handle<Mesh> mesh, Handle<Material> material) {
    Entity e = world.spawn();
    world.add(e, Draw{mesh, material});
    world.add(e, GlobalTransform{glm::translate(glm::mat4(1.0f), at)});
    world.add(e, InheritedVisible{true});
    return e;
  }
  Entity camera(glm::vec3 eye, glm::vec3 target) {
    Entity e = world.spawn();
    world.add(e, Camera3d{0.87266463f, 0.1f, 700.0f});
    world.add(e, GlobalTransform{glm::inverse(glm::lookAt(eye, target, glm::vec3(0, 1, 0)))});
    return e;
  }
};
