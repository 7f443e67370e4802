#pragma once
// A material as the shader takes it: colours in linear light and the switches
// that choose pipeline state. Rebuilt only when the material's store entry changes
// (the rotor discs' alpha changes every frame; the field's paint never does).
#include <optional>

#include <glm/glm.hpp>

#include "assets.h"

struct MaterialParams {
  glm::vec4 base_color{1.0f};  // linear rgb, alpha
  glm::vec3 emissive{0.0f};    // linear
  glm::vec3 pbr{0.5f, 0.0f, 0.5f};  // perceptual roughness, metallic, reflectance
  std::optional<Handle<Image>> texture;
  glm::vec2 uv_scale{1.0f};
  bool blend = false;
  bool cull_back = true;
  bool unlit = false;
  bool fog = true;
  float depth_bias = 0;
};

MaterialParams material_params(const Material& material);
