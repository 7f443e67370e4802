#pragma once
// The final pass: the resolved HDR picture through AgX to display sRGB. The
// curve's constants are written in from agx.h, so the shader and the CPU
// reference that the tests check cannot drift apart.
#include <string>

std::string glsl_agx();

inline constexpr const char* kGlslTonemapVertex = R"GLSL(
out vec2 v_uv;
void main() {
  // One triangle that covers the screen, with no vertex buffer.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

inline constexpr const char* kGlslTonemapMain = R"GLSL(
in vec2 v_uv;
uniform sampler2D u_hdr;
out vec4 o_color;
void main() {
  o_color = vec4(agx(texture(u_hdr, v_uv).rgb), 1.0);
}
)GLSL";
