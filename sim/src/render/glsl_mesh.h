#pragma once
// The material pass: instanced meshes shaded with the sun, its shadow, ambient
// light and fog. Per-instance attributes carry the world matrix, the normal
// matrix and the material's place in the material block, so one draw serves
// every entity that shares a mesh and a material. The vertex stage looks the
// material up and hands its values on unchanged (flat), so the fragments shade
// from the same numbers uniforms would have given them. MATERIAL_PAGE is defined
// ahead of this source.
inline constexpr const char* kGlslMeshVertex = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;          // locations 3..6
layout(location = 7) in mat3 a_normal_matrix;  // locations 7..9
layout(location = 10) in float a_material;

struct MaterialValues {
  vec4 base_color;      // linear, alpha
  vec4 emissive_unlit;  // linear emissive; w: 1 when unlit
  vec4 pbr_fog;         // perceptual roughness, metallic, reflectance; w: 1 when fogged
  vec4 uv_scale;        // xy
};
layout(std140) uniform Materials {
  MaterialValues u_materials[MATERIAL_PAGE];
};

uniform mat4 u_view_projection;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
flat out vec4 v_base_color;
flat out vec4 v_emissive_unlit;
flat out vec4 v_pbr_fog;

void main() {
  MaterialValues m = u_materials[int(a_material + 0.5)];
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = a_normal_matrix * a_normal;
  v_uv = a_uv * m.uv_scale.xy;
  v_base_color = m.base_color;
  v_emissive_unlit = m.emissive_unlit;
  v_pbr_fog = m.pbr_fog;
  gl_Position = u_view_projection * world;
}
)GLSL";

inline constexpr const char* kGlslMeshFragmentHead = R"GLSL(
precision highp float;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_base_color;      // linear, alpha
flat in vec4 v_emissive_unlit;  // linear emissive; w: 1 when unlit
flat in vec4 v_pbr_fog;         // perceptual roughness, metallic, reflectance; w: 1 when fogged
out vec4 o_color;

uniform vec3 u_eye;
uniform vec3 u_forward;
uniform vec3 u_to_sun;
uniform vec3 u_sun_radiance;
uniform vec3 u_ambient;

uniform sampler2D u_base_texture;
)GLSL";

inline constexpr const char* kGlslMeshFragmentMain = R"GLSL(
void main() {
  vec4 base = v_base_color * texture(u_base_texture, v_uv);
  vec3 color;
  if (v_emissive_unlit.w > 0.5) {
    color = base.rgb;
  } else {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;  // two-sided nets are lit from the side seen
    float metallic = v_pbr_fog.y;
    float reflectance = v_pbr_fog.z;
    Surface s;
    s.n = n;
    s.v = normalize(u_eye - v_world);
    s.diffuse = base.rgb * (1.0 - metallic);
    s.f0 = vec3(0.16 * reflectance * reflectance * (1.0 - metallic)) + base.rgb * metallic;
    s.perceptual_roughness = clamp(v_pbr_fog.x, 0.089, 1.0);
    float depth = dot(v_world - u_eye, u_forward);
    float shadow = sun_visibility(v_world, n, u_to_sun, depth);
    color = sun_light(s, u_to_sun, u_sun_radiance) * shadow + ambient_light(s, u_ambient) + v_emissive_unlit.rgb;
  }
  if (v_pbr_fog.w > 0.5) color = apply_fog(color, distance(v_world, u_eye));
  o_color = vec4(color, base.a);
}
)GLSL";

// Depth-only pass into the cascade tiles: each instance names its cascade, is
// squeezed into that tile, and fragments spilling into a neighbour are dropped.
inline constexpr const char* kGlslShadowVertex = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
layout(location = 7) in float a_cascade;

uniform mat4 u_cascade_matrix[4];
uniform int u_cascade_count;

flat out int v_tile;

void main() {
  int c = int(a_cascade + 0.5);
  vec4 p = u_cascade_matrix[c] * (a_model * vec4(a_position, 1.0));
  p.x = (p.x + 1.0 + 2.0 * float(c)) / float(u_cascade_count) - 1.0;
  // Casters between the light and the near plane still cast, flattened onto it.
  p.z = max(p.z, -1.0);
  v_tile = c;
  gl_Position = p;
}
)GLSL";

inline constexpr const char* kGlslShadowFragment = R"GLSL(
precision highp float;
flat in int v_tile;
uniform float u_tile_size;

void main() {
  float tile = floor(gl_FragCoord.x / u_tile_size);
  if (int(tile) != v_tile) discard;
}
)GLSL";
