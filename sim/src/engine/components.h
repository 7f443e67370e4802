#pragma once
// Engine-level components: placement in a parent-child hierarchy, visibility,
// what to draw, and the camera and lights. Plain structs; systems do the work.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets.h"
#include "ecs.h"

struct Transform {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  static Transform at(glm::vec3 p) { return Transform{p}; }
  glm::mat4 matrix() const;
  // Turns the transform so that its -z axis points at target, with up as the
  // preferred +y.
  Transform& look_at(glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});
};

// World matrix, written by transform propagation from Transform and Parent.
struct GlobalTransform {
  glm::mat4 matrix{1.0f};
};

struct Parent {
  Entity entity = kNoEntity;
};

enum class Visibility { Inherited, Visible, Hidden };

// Whether the entity is drawn this frame: its own Visibility combined with its
// ancestors', written by transform propagation.
struct InheritedVisible {
  bool visible = true;
};

// Draw this mesh with this material at the entity's GlobalTransform.
struct Draw {
  Handle<Mesh> mesh;
  Handle<Material> material;
};

// The entity neither casts a shadow (guides, glows, sky-like backdrops).
struct NoShadow {};

struct Camera3d {
  float fov_y = 0.7853982f;  // radians
  float near = 0.1f;
  float far = 1000.0f;
};

// Ambient light and distance fog belong to the camera entity.
struct AmbientLight {
  glm::vec3 color{1.0f};  // sRGB
  float brightness = 80.0f;
};
struct DistanceFog {
  glm::vec4 color{1.0f};  // sRGB
  float start = 0.0f;
  float end = 100.0f;
};

struct DirectionalLight {
  glm::vec3 color{1.0f};  // sRGB
  float illuminance = 10000.0f;  // lux
  bool shadows = true;
  float shadow_depth_bias = 0.02f;
  float shadow_normal_bias = 1.8f;
};
struct ShadowCascades {
  int count = 2;
  float first_far = 25.0f;
  float max_distance = 90.0f;
  float min_distance = 0.1f;
  float overlap = 0.2f;
};

// Background clear colour (sRGB), a resource.
struct ClearColor {
  glm::vec4 color{0.62f, 0.77f, 0.93f, 1.0f};
};

// The canvas as the renderer and cameras see it, a resource kept by the edge.
struct Viewport {
  int width = 1;
  int height = 1;
  float device_pixel_ratio = 1.0f;
};

// Mouse input on the canvas during the last frame, a resource kept by the edge.
// Events are kept one by one because the camera reacts to each wheel notch and
// each movement, whatever its size.
struct MouseInput {
  std::vector<float> wheel;        // vertical amount per wheel event, positive away from the user
  std::vector<glm::vec2> motion;   // movement per motion event, CSS pixels
  bool left_down = false;          // left button held on the canvas
};
