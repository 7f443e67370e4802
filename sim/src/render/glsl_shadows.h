#pragma once
// Receiving the sun's cascaded shadow: the cascades share one depth map side by
// side (tile i holds cascade i). The sample point is pushed along the surface
// normal by a number of shadow texels and toward the light by a distance, which
// removes acne on the slopes and flats without detaching contact shadows.
inline constexpr const char* kGlslShadows = R"GLSL(
const int MAX_CASCADES = 4;
uniform highp sampler2DShadow u_shadow_map;
uniform bool u_shadows;
uniform int u_cascade_count;
uniform mat4 u_cascade_matrix[MAX_CASCADES];
uniform vec4 u_cascade_info[MAX_CASCADES];  // near, far, world size of a texel, 0
uniform float u_shadow_depth_bias;
uniform float u_shadow_normal_bias;

float cascade_visibility(int i, vec3 world, vec3 n, vec3 to_light) {
  vec3 p = world + n * (u_shadow_normal_bias * u_cascade_info[i].z) + to_light * u_shadow_depth_bias;
  vec4 clip = u_cascade_matrix[i] * vec4(p, 1.0);
  vec3 uvz = clip.xyz * 0.5 + 0.5;
  if (uvz.z >= 1.0) return 1.0;
  vec2 size = vec2(textureSize(u_shadow_map, 0));
  vec2 texel = 1.0 / size;
  float tiles = float(u_cascade_count);
  float lo = float(i) / tiles + texel.x;
  float hi = float(i + 1) / tiles - texel.x;
  vec2 uv = vec2((clamp(uvz.x, 0.0, 1.0) + float(i)) / tiles, uvz.y);
  // Four bilinear comparisons half a texel apart: a tent over 3x3 texels, soft
  // enough for the sun's penumbra at a quarter of the taps of a full grid.
  float lit = 0.0;
  for (int k = 0; k < 4; ++k) {
    vec2 at = uv + (vec2(float(k & 1), float(k >> 1)) - 0.5) * texel;
    at.x = clamp(at.x, lo, hi);
    lit += texture(u_shadow_map, vec3(at, uvz.z));
  }
  return lit * 0.25;
}

// Within the overlap of two cascades the result fades from the nearer to the
// farther one, so the change of resolution does not show as a line. The cascade
// is picked by counting the bounds passed rather than by branching per cascade,
// which software rasterisers run slowly.
float sun_visibility(vec3 world, vec3 n, vec3 to_light, float view_depth) {
  if (!u_shadows) return 1.0;
  int i = 0;
  for (int k = 1; k < MAX_CASCADES; ++k) i += (k < u_cascade_count && view_depth > u_cascade_info[k - 1].y) ? 1 : 0;
  if (view_depth > u_cascade_info[i].y) return 1.0;
  float here = cascade_visibility(i, world, n, to_light);
  if (i + 1 < u_cascade_count && view_depth > u_cascade_info[i + 1].x) {
    float t = (view_depth - u_cascade_info[i + 1].x) / (u_cascade_info[i].y - u_cascade_info[i + 1].x);
    here = mix(here, cascade_visibility(i + 1, world, n, to_light), t);
  }
  return here;
}
)GLSL";
