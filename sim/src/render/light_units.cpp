/*
 * Converts between sRGB-encoded and linear values with the piecewise sRGB curve, and scales a
 * light's linear colour by its intensity and the camera exposure.
 */
#include "light_units.h"

#include <cmath>

// At EV100 10 this is 1 / (1.2 × 1024), about 0.000814, so 17000 lux becomes about 13.8.
float exposure_from_ev100(float ev100) { return 1.0f / (1.2f * std::exp2(ev100)); }

float srgb_to_linear(float c) {
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
  if (c <= 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 srgb_to_linear(glm::vec3 c) {
  return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

glm::vec3 exposed_light(glm::vec3 srgb_color, float intensity, float exposure) {
  return srgb_to_linear(srgb_color) * (intensity * exposure);
}
