/*
 * Turns hex colour text into sRGB RGBA, converts sRGB to linear light, and adds plain or glowing
 * materials to the asset store built from such text.
 */
#include "colors.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// What any unreadable colour text comes out as, rather than failing.
const glm::vec4 kGrey{0.6f, 0.6f, 0.6f, 1.0f};

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

float srgb_channel_to_linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// Leading '#' signs are skipped; any non-hex character or a digit count other than 3, 4, 6 or 8
// gives grey.
glm::vec4 hex_color(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::vector<int> digits;
  for (char c : text) {
    const std::optional<int> d = hex_digit(c);
    if (!d) return kGrey;
    digits.push_back(*d);
  }
  const std::size_t count = digits.size();
  if (count != 3 && count != 4 && count != 6 && count != 8) return kGrey;
  const bool pairs = count >= 6;
  const std::size_t channels = pairs ? count / 2 : count;
  // Channels the text leaves out stay 1, so three or six digits give an opaque colour.
  glm::vec4 out{1.0f};
  for (std::size_t ch = 0; ch < channels; ++ch) {
    // One digit stands for a doubled pair: "8" is 8·17 = 136, the same as "88".
    const int value = pairs ? digits[2 * ch] * 16 + digits[2 * ch + 1] : digits[ch] * 17;
    out[static_cast<int>(ch)] = static_cast<float>(value) / 255.0f;
  }
  return out;
}

glm::vec4 srgb_to_linear(glm::vec4 srgb) {
  return {srgb_channel_to_linear(srgb.r), srgb_channel_to_linear(srgb.g), srgb_channel_to_linear(srgb.b), srgb.a};
}

Handle<Material> hex_mat(Assets& assets, std::string_view color, float roughness) {
  Material m;
  m.base_color = hex_color(color);
  m.perceptual_roughness = roughness;
  return assets.materials.add(m);
}

Handle<Material> glow_mat(Assets& assets, std::string_view color) {
  Material m;
  m.base_color = hex_color(color);
  // Emissive is kept in linear light, so the sRGB base colour is converted first.
  m.emissive = srgb_to_linear(m.base_color) * 4.0f;
  return assets.materials.add(m);
}
