#pragma once
// Physical light units. Lights are given in lux (sun) and in the ambient
// brightness scale of the presets; one fixed camera exposure turns them into the
// scene-referred values the tone mapper expects, so a 17000 lux noon and a
// 1400 lux night keep their real ratio on screen instead of being normalised away.
#include <glm/glm.hpp>

// Exposure value at ISO 100 of the one camera. With it a 17000 lux sun on grass
// sits just under the tone curve's shoulder, overcast and fog land around mid
// grey, and the 1400 lux night reads dark while the field stays legible.
inline constexpr float kCameraEv100 = 10.0f;

// Scale from photometric units to scene-referred values at the given EV100
// (the standard saturation-based relation, 1.2 = 78 / (100 * 0.65)).
float exposure_from_ev100(float ev100);

float srgb_to_linear(float c);
float linear_to_srgb(float c);
glm::vec3 srgb_to_linear(glm::vec3 c);

// Radiance-like scale of a light after exposure: linear colour x intensity x exposure.
glm::vec3 exposed_light(glm::vec3 srgb_color, float intensity, float exposure);
