#include "agx.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace agx {
namespace {

glm::mat3 mat(const float (&m)[9]) {
  return glm::mat3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

// The curve rises monotonically over 0..1, so bisection always finds the one root.
float inverse_contrast(float y) {
  float lo = 0.0f, hi = 1.0f;
  if (y <= contrast(lo)) return lo;
  if (y >= contrast(hi)) return hi;
  for (int i = 0; i < 40; ++i) {
    float mid = 0.5f * (lo + hi);
    (contrast(mid) < y ? lo : hi) = mid;
  }
  return 0.5f * (lo + hi);
}

}  // namespace

float contrast(float x) {
  float y = 0.0f;
  for (int i = 6; i >= 0; --i) y = y * x + kCurve[i];
  return y;
}

glm::vec3 tone_map(glm::vec3 scene_linear) {
  glm::vec3 v = mat(kInset) * glm::max(scene_linear, glm::vec3(0.0f));
  for (int c = 0; c < 3; ++c) {
    float ev = v[c] > 0.0f ? std::log2(v[c]) : kMinEv;
    ev = std::clamp(ev, kMinEv, kMaxEv);
    v[c] = contrast((ev - kMinEv) / (kMaxEv - kMinEv));
  }
  return glm::clamp(mat(kOutset) * v, glm::vec3(0.0f), glm::vec3(1.0f));
}

glm::vec3 inverse(glm::vec3 display_srgb) {
  // Every frame asks again for the background's and the fog's colour, which
  // change only with the sky, so the last few answers are kept: each costs
  // three bisections.
  struct Answer {
    glm::vec3 display{std::numeric_limits<float>::quiet_NaN()};  // equal to no colour
    glm::vec3 linear{0.0f};
  };
  static Answer known[4];
  static unsigned next = 0;
  for (const Answer& a : known)
    if (a.display == display_srgb) return a.linear;

  glm::vec3 v = mat(kInset) * glm::clamp(display_srgb, glm::vec3(0.0f), glm::vec3(1.0f));
  for (int c = 0; c < 3; ++c) {
    float t = inverse_contrast(v[c]);
    v[c] = std::exp2(kMinEv + t * (kMaxEv - kMinEv));
  }
  const glm::vec3 linear = glm::max(mat(kOutset) * v, glm::vec3(0.0f));
  known[next++ % 4] = {display_srgb, linear};
  return linear;
}

}  // namespace agx
