#pragma once
// Metallic-roughness shading of one directional light plus ambient: Lambert
// diffuse, GGX distribution, height-correlated Smith visibility and Schlick
// Fresnel; ambient through the analytic environment-BRDF fit, since the scene has
// no environment map.
inline constexpr const char* kGlslLighting = R"GLSL(
const float PI = 3.14159265359;

float d_ggx(float n_dot_h, float a) {
  float a2 = a * a;
  float f = (n_dot_h * a2 - n_dot_h) * n_dot_h + 1.0;
  return a2 / (PI * f * f);
}

float v_smith_correlated(float n_dot_v, float n_dot_l, float a) {
  float a2 = a * a;
  float gv = n_dot_l * sqrt(n_dot_v * n_dot_v * (1.0 - a2) + a2);
  float gl = n_dot_v * sqrt(n_dot_l * n_dot_l * (1.0 - a2) + a2);
  return 0.5 / max(gv + gl, 1e-5);
}

vec3 f_schlick(vec3 f0, float v_dot_h) {
  float k = pow(1.0 - v_dot_h, 5.0);
  return f0 + (1.0 - f0) * k;
}

// Karis' fit of the split-sum environment BRDF.
vec3 env_brdf(vec3 f0, float perceptual_roughness, float n_dot_v) {
  const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
  const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
  vec4 r = perceptual_roughness * c0 + c1;
  float a004 = min(r.x * r.x, exp2(-9.28 * n_dot_v)) * r.x + r.y;
  vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
  return f0 * ab.x + ab.y;
}

struct Surface {
  vec3 n;
  vec3 v;
  vec3 diffuse;
  vec3 f0;
  float perceptual_roughness;
};

vec3 sun_light(Surface s, vec3 to_light, vec3 radiance) {
  float n_dot_l = clamp(dot(s.n, to_light), 0.0, 1.0);
  if (n_dot_l <= 0.0) return vec3(0.0);
  vec3 h = normalize(s.v + to_light);
  float n_dot_v = max(dot(s.n, s.v), 1e-4);
  float n_dot_h = clamp(dot(s.n, h), 0.0, 1.0);
  float a = s.perceptual_roughness * s.perceptual_roughness;
  vec3 specular = d_ggx(n_dot_h, a) * v_smith_correlated(n_dot_v, n_dot_l, a) *
                  f_schlick(s.f0, clamp(dot(s.v, h), 0.0, 1.0));
  return (s.diffuse / PI + specular) * radiance * n_dot_l;
}

vec3 ambient_light(Surface s, vec3 ambient) {
  float n_dot_v = max(dot(s.n, s.v), 1e-4);
  return (s.diffuse + env_brdf(s.f0, s.perceptual_roughness, n_dot_v)) * ambient;
}
)GLSL";
