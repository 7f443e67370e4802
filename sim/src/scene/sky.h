// The five light and weather moods: sun, ambient light, fog and background.
#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "components.h"

struct SkyPreset {
  const char* name;
  float fog_start, fog_end;  // metres
  glm::vec4 fog;             // also the background, sRGB
  glm::vec3 ambient;
  float ambient_brightness;
  glm::vec3 sun;
  float sun_lux;
  glm::vec3 sun_at;  // the sun always looks at the field's middle
};

// Exact names "dusk", "cloudy", "fog", "night"; anything else is the day.
const SkyPreset& sky_preset(const std::string& name);

// Step 2 of building the scene.
void spawn_sun(World& world);

// Applies the preset at its first run and whenever Sky was written since.
void apply_sky(World& world, const SystemRun& run);
