#include "textures.h"

#include <algorithm>
#include <cmath>

#include "random.h"

namespace {

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Truncating conversion that also turns NaN into 0 and saturates.
std::uint8_t to_byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Where one sample of the grid falls on the lattice: the cell's two corners (the
// second wrapped) and the smoothed position between them. It is the same for a
// whole column, or row, so each is worked out once.
struct LatticeStep {
  int near = 0;
  int far = 0;
  float t = 0;
};

std::vector<LatticeStep> lattice_steps(int n) {
  std::vector<LatticeStep> steps(kNoiseSize);
  for (int i = 0; i < kNoiseSize; ++i) {
    const float f = static_cast<float>(i) / kNoiseSize * n;
    const int cell = static_cast<int>(f);
    steps[i] = {cell % n, (cell + 1) % n, smooth(f - cell)};
  }
  return steps;
}

}  // namespace

std::vector<float> value_noise(int n, std::uint32_t seed) {
  std::vector<float> lattice(static_cast<std::size_t>(n) * n);
  std::uint32_t state = seed;
  for (float& v : lattice) v = rand01(state);

  const std::vector<LatticeStep> steps = lattice_steps(n);
  std::vector<float> out(kNoiseSize * kNoiseSize);
  for (int y = 0; y < kNoiseSize; ++y) {
    const LatticeStep& row = steps[y];
    const float* top = &lattice[row.near * n];
    const float* bottom = &lattice[row.far * n];
    const float sy = row.t;
    float* line = &out[y * kNoiseSize];
    for (int x = 0; x < kNoiseSize; ++x) {
      const LatticeStep& col = steps[x];
      const float sx = col.t;
      const float a = top[col.near], b = top[col.far], c = bottom[col.near], d = bottom[col.far];
      line[x] = a + sx * (b - a) + sy * (c - a) + sy * sx * (a - b - c + d);
    }
  }
  return out;
}

namespace {

Image make_noise_texture() {
  const std::vector<float> n4 = value_noise(4, 41);
  const std::vector<float> n16 = value_noise(16, 43);
  const std::vector<float> n64 = value_noise(64, 47);
  std::uint32_t grain = 97;

  Image img{kNoiseSize, kNoiseSize, std::vector<std::uint8_t>(kNoiseSize * kNoiseSize * 4)};
  for (std::size_t i = 0; i < n4.size(); ++i) {
    const float g = rand01(grain);
    float m = std::min(std::max(n4[i] - 0.62f, 0.0f) * 2.5f, 1.0f);
    if (std::isnan(m)) m = 0.0f;
    const float base[3] = {0.33f + 0.25f * m, 0.5f - 0.08f * m, 0.22f - 0.04f * m};
    const float k = 1.0f + 0.35f * (n4[i] - 0.5f) + 0.2f * (n16[i] - 0.5f) + 0.15f * (n64[i] - 0.5f) +
                    0.18f * (g - 0.5f);
    for (int ch = 0; ch < 3; ++ch) img.rgba[i * 4 + ch] = to_byte(std::clamp(k * base[ch], 0.0f, 1.0f) * 255.0f);
    img.rgba[i * 4 + 3] = 255;
  }
  return img;
}

}  // namespace

// Fixed seeds make the same image every time: it is made once and copied after.
Image noise_texture() {
  static const Image made = make_noise_texture();
  return made;
}

Image shadow_texture() {
  constexpr int kSize = 64;
  Image img{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2.0f - 1.0f;
      const float v = (y + 0.5f) / kSize * 2.0f - 1.0f;
      const float a = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
      img.rgba[(y * kSize + x) * 4 + 3] = to_byte(std::pow(a, 1.6f) * 255.0f);
    }
  }
  return img;
}
