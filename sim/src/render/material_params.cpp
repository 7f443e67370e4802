#include "material_params.h"

#include <algorithm>

#include "light_units.h"

// Turns a stored material into the shader's form. The colour goes from sRGB to linear, the surface
// values and alpha are clamped to 0..1, and the switches are copied as they are.
MaterialParams material_params(const Material& m) {
  MaterialParams p;
  // Alpha is clamped but not converted: only the colour channels are sRGB-encoded.
  p.base_color = glm::vec4(srgb_to_linear(glm::vec3(m.base_color)), std::clamp(m.base_color.a, 0.0f, 1.0f));
  // Only negatives are cut: (-0.2, 1, 3) gives (0, 1, 3), and values above 1 stay.
  p.emissive = glm::max(glm::vec3(m.emissive), glm::vec3(0.0f));
  p.pbr = {std::clamp(m.perceptual_roughness, 0.0f, 1.0f), std::clamp(m.metallic, 0.0f, 1.0f),
           std::clamp(m.reflectance, 0.0f, 1.0f)};
  p.texture = m.base_color_texture;
  p.uv_scale = m.uv_scale;
  p.blend = m.alpha_mode == AlphaMode::Blend;
  p.cull_back = m.cull_back;
  p.unlit = m.unlit;
  p.fog = m.fog;
  p.depth_bias = m.depth_bias;
  return p;
}
