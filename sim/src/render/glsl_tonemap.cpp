/*
 * Writes the AgX tone curve as GLSL source. The matrices, exposure range and contrast polynomial
 * from agx.h are printed as float literals, and the agx() function that uses them is appended
 * after.
 */
#include "glsl_tonemap.h"

#include <cstdio>

#include "agx.h"

namespace {

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  std::string s = buf;
  // "%.9g" prints a whole number such as 1 as "1", which GLSL reads as an int, so ".0" is added.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string mat3_literal(const float (&m)[9]) {
  std::string s = "mat3(";
  for (int i = 0; i < 9; ++i) s += number(m[i]) + (i < 8 ? ", " : ")");
  return s;
}

}  // namespace

std::string glsl_agx() {
  std::string s;
  s += "const mat3 AGX_INSET = " + mat3_literal(agx::kInset) + ";\n";
  s += "const mat3 AGX_OUTSET = " + mat3_literal(agx::kOutset) + ";\n";
  s += "const float AGX_MIN_EV = " + number(agx::kMinEv) + ";\n";
  s += "const float AGX_MAX_EV = " + number(agx::kMaxEv) + ";\n";
  s += "vec3 agx_contrast(vec3 x) {\n  vec3 y = vec3(" + number(agx::kCurve[6]) + ");\n";
  // Horner's form: starting from kCurve[6], each step multiplies by x and adds the next lower
  // coefficient, down to kCurve[0].
  for (int i = 5; i >= 0; --i) s += "  y = y * x + " + number(agx::kCurve[i]) + ";\n";
  s += "  return y;\n}\n";
  s += R"GLSL(
vec3 agx(vec3 scene) {
  vec3 v = AGX_INSET * max(scene, vec3(0.0));
  v = clamp(log2(max(v, vec3(1e-10))), AGX_MIN_EV, AGX_MAX_EV);
  v = agx_contrast((v - AGX_MIN_EV) / (AGX_MAX_EV - AGX_MIN_EV));
  return clamp(AGX_OUTSET * v, 0.0, 1.0);
}
)GLSL";
  return s;
}
