#pragma once
// Linear distance fog toward a colour given in HDR terms (the inverse of the tone
// curve of the preset's on-screen colour), so that fogged hills meet the
// background exactly at the horizon.
inline constexpr const char* kGlslFog = R"GLSL(
uniform bool u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;  // start, end in metres

vec3 apply_fog(vec3 color, float distance) {
  if (!u_fog) return color;
  float f = clamp((distance - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  return mix(color, u_fog_color, f);
}
)GLSL";
