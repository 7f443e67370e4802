#pragma once
// Everything the shaders need to know about the frame apart from the draws: the
// camera, the sun and its cascades, ambient light, fog and background, already in
// the units the HDR buffer holds (linear light after the camera's exposure).
#include <vector>

#include <glm/glm.hpp>

#include "cascades.h"
#include "ecs.h"

struct SunView {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
  glm::vec3 radiance{0.0f};                // linear colour x illuminance x exposure
  bool shadows = false;
  float depth_bias = 0;   // metres along the light direction
  float normal_bias = 0;  // shadow-map texels along the surface normal
  std::vector<CascadeView> cascades;
};

struct FrameView {
  bool has_camera = false;
  glm::mat4 camera_world{1.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 view_projection{1.0f};
  glm::vec3 eye{0.0f};
  float exposure = 1;
  SunView sun;
  glm::vec3 ambient{0.0f};  // linear colour x brightness x exposure
  bool fog = false;
  glm::vec3 fog_color{0.0f};  // HDR value that tone-maps to the fog's sRGB colour
  float fog_start = 0;
  float fog_end = 1;
  glm::vec3 clear_color{0.0f};  // HDR value that tone-maps to ClearColor
  int width = 1;  // drawing-buffer pixels
  int height = 1;
};

// Reads Camera3d (+ AmbientLight, DistanceFog) from the first camera entity,
// DirectionalLight (+ ShadowCascades) from the first light, ClearColor and Viewport.
// shadow_map_size: texels along one side of one cascade's tile.
FrameView frame_view(World& world, int shadow_map_size);
