/*
 * Checks the look makers for stable output: the seeded random step, hex colour parsing, material
 * makers, value noise and the textures built on it, and the procedural meshes. Most tests run a
 * maker twice and compare, or pin exact counts and values, so any change to a generator shows up.
 * Each mesh also goes through expect_outward, which requires its triangle winding to agree with
 * its vertex normals.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "colors.h"
#include "random.h"
#include "shapes.h"
#include "textures.h"

namespace {

// rand01 advances the state in place. The ValueNoise test relies on the noise's first value coming
// from this same step.
TEST(Rand01, FirstStepFromSeven) {
  std::uint32_t state = 7;
  EXPECT_FLOAT_EQ(rand01(state), 0.2583f);
  EXPECT_EQ(state, 1892583u);
}

TEST(HexColor, FormsAndGreyFallback) {
  const glm::vec4 grey{0.6f, 0.6f, 0.6f, 1.0f};
  struct Case {
    std::string text;
    glm::vec4 want;
  };
  // Six or eight hex digits are accepted, with or without one or more leading '#'. Three or four
  // digits are each doubled, so "#abc8" gives aa, bb, cc and 88 over 255. A bad digit, five or
  // seven digits, an empty string or a space all fall back to opaque grey.
  const std::vector<Case> cases = {
      {"#ff6a13", {1.0f, 106 / 255.0f, 19 / 255.0f, 1}},
      {"ff6a13", {1.0f, 106 / 255.0f, 19 / 255.0f, 1}},
      {"##FF6A13", {1.0f, 106 / 255.0f, 19 / 255.0f, 1}},
      {"#abc", {0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f, 1}},
      {"#abc8", {0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f, 0x88 / 255.0f}},
      {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
      {"#ff6a1g", grey},
      {"#12345", grey},
      {"#1234567", grey},
      {"#", grey},
      {"", grey},
      {"#ff 6a13", grey},
  };
  for (const Case& c : cases) {
    const glm::vec4 got = hex_color(c.text);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6) << c.text << " channel " << i;
  }
}

TEST(Materials, HexAndGlowMakers) {
  Assets assets;
  const Material& plain = assets.materials.get(hex_mat(assets, "#f4f4ee", 0.7f));
  EXPECT_FLOAT_EQ(plain.perceptual_roughness, 0.7f);
  EXPECT_EQ(plain.alpha_mode, AlphaMode::Opaque);
  EXPECT_EQ(plain.emissive, glm::vec4(0));

  // Red ff is 1 in both sRGB and linear, so emissive.r is exactly 4. Green drops in linear light,
  // which is what the test checks against the sRGB value.
  const Material& glow = assets.materials.get(glow_mat(assets, "#ff2a1a"));
  const glm::vec4 linear = srgb_to_linear(hex_color("#ff2a1a"));
  EXPECT_FLOAT_EQ(glow.emissive.r, 4.0f);
  EXPECT_FLOAT_EQ(glow.emissive.g, 4 * linear.g);
  EXPECT_LT(glow.emissive.g, 4 * hex_color("#ff2a1a").g);  // linear light, not the sRGB value
  EXPECT_FLOAT_EQ(glow.emissive.a, 4.0f);
  EXPECT_FLOAT_EQ(glow.perceptual_roughness, 0.5f);
}

// For each lattice size the image is 256 × 256 values, and a repeated seed gives the same values.
TEST(ValueNoise, TilesAndRepeats) {
  for (int n : {4, 16, 64}) {
    const std::vector<float> v = value_noise(n, 43);
    ASSERT_EQ(v.size(), 65536u);
    EXPECT_EQ(v, value_noise(n, 43));
    std::uint32_t state = 43;
    EXPECT_FLOAT_EQ(v[0], rand01(state)) << "a lattice point takes the lattice value";
    // The step from the last column back to the first is no bigger than the
    // steepest step inside the image, and likewise for rows.
    float inside = 0, wrap = 0;
    // inside is the steepest step between horizontal neighbours. wrap compares column 0 with
    // column 255 in each row, and row 0 with row 255 in each column, with y used as the column
    // index in the second check.
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x + 1 < 256; ++x) inside = std::max(inside, std::fabs(v[y * 256 + x + 1] - v[y * 256 + x]));
      wrap = std::max(wrap, std::fabs(v[y * 256] - v[y * 256 + 255]));
      wrap = std::max(wrap, std::fabs(v[y] - v[255 * 256 + y]));
    }
    EXPECT_LE(wrap, inside * 1.01f) << "n = " << n;
    for (float f : v) ASSERT_TRUE(f >= 0 && f < 1);
  }
}

// The summed green exceeds red and red exceeds blue: a grass tint that must stay fully opaque.
TEST(NoiseTexture, OpaqueGrassTheSameEveryTime) {
  const Image img = noise_texture();
  ASSERT_EQ(img.width, 256);
  ASSERT_EQ(img.height, 256);
  ASSERT_EQ(img.rgba.size(), 256u * 256 * 4);
  EXPECT_EQ(img.rgba, noise_texture().rgba);
  double r = 0, g = 0, b = 0;
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    ASSERT_EQ(img.rgba[i + 3], 255);
    r += img.rgba[i];
    g += img.rgba[i + 1];
    b += img.rgba[i + 2];
  }
  EXPECT_GT(g, r);
  EXPECT_GT(r, b);
}

// Only the alpha channel carries the shadow: the centre is dark and the corners are fully clear.
TEST(ShadowTexture, SoftDiscClearAtTheCorners) {
  const Image img = shadow_texture();
  ASSERT_EQ(img.width, 64);
  auto alpha = [&](int x, int y) { return img.rgba[(y * 64 + x) * 4 + 3]; };
  for (auto [x, y] : {std::pair{31, 31}, {32, 31}, {31, 32}, {32, 32}}) EXPECT_EQ(alpha(x, y), 246);
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(alpha(x, y), 0);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    // The OR of three bytes is zero only when all three are zero.
    ASSERT_EQ(img.rgba[i] | img.rgba[i + 1] | img.rgba[i + 2], 0);
  }
}

// Every triangle faces the way its vertex normals point: a mesh wound the wrong
// way would vanish under back-face culling.
void expect_outward(const Mesh& m, const std::string& name) {
  ASSERT_EQ(m.positions.size(), m.normals.size()) << name;
  ASSERT_EQ(m.positions.size(), m.uvs.size()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  int wrong = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // This check comes before any index is used to read positions.
    ASSERT_LT(std::max({a, b, c}), m.positions.size()) << name;
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // Degenerate triangles have no facing and are skipped.
    if (glm::length(face) < 1e-12f) continue;
    // The face normal (b − a) × (c − a) must point the same way as the summed vertex normals.
    // Failures are counted so that one report covers the whole mesh.
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << name;
}

TEST(Shapes, WoundOutwardWithTheirSizes) {
  const std::vector<std::pair<std::string, Mesh>> meshes = {
      {"box", box_mesh(1, 2, 3)},
      {"plane", plane_mesh(2, 3)},
      {"cylinder", cylinder_mesh(0.5f, 2)},
      {"torus", torus_mesh(0.94f, 1.0f)},
      {"ico 5", ico_mesh(2)},
      {"ico 2", ico_mesh(1, 2)},
      {"cone", marker_cone_mesh()},
      {"rounded box", rounded_box({0.56f, 0.2f, 0.62f}, 0.07f, 3)},
  };
  for (const auto& [name, mesh] : meshes) expect_outward(mesh, name);

  const Mesh box = box_mesh(1, 2, 3);
  // Four vertices for each of the six faces let each face keep its own normals. Every coordinate
  // sits at half the size given: 0.5, 1 and 1.5.
  EXPECT_EQ(box.positions.size(), 24u);
  for (glm::vec3 p : box.positions) EXPECT_EQ(glm::abs(p), glm::vec3(0.5f, 1, 1.5f));

  const Mesh ico = ico_mesh(2, 5);
  // Both counts fit 20 · (n + 1)² triangles: 36 for n = 5 and 9 for n = 2.
  EXPECT_EQ(ico.indices.size(), 3u * 20 * 36);
  for (glm::vec3 p : ico.positions) EXPECT_NEAR(glm::length(p), 2, 1e-5);
  EXPECT_EQ(ico_mesh(1, 2).indices.size(), 3u * 180);

  for (glm::vec3 p : cylinder_mesh(0.5f, 2).positions) {
    EXPECT_NEAR(std::fabs(p.y), 1, 1e-6);
    EXPECT_LE(std::hypot(p.x, p.z), 0.5f + 1e-6f);
  }
  // A ring centre of (0.94 + 1.0) / 2 = 0.97 and a tube radius of (1.0 − 0.94) / 2 = 0.03 show
  // that the two arguments act as the inner and outer radii.
  for (glm::vec3 p : torus_mesh(0.94f, 1.0f).positions) {
    const float ring = std::hypot(p.x, p.z) - 0.97f;
    EXPECT_NEAR(std::hypot(ring, p.y), 0.03f, 1e-5);
  }
}

// These checks pin the vertex layout. The apex has a zero normal, vertex 40 faces straight down,
// and vertex 1 is repeated at 33.
TEST(MarkerCone, VerticesAndIndices) {
  const Mesh cone = marker_cone_mesh();
  EXPECT_EQ(cone.positions.size(), 65u);
  EXPECT_EQ(cone.indices.size(), 186u);
  EXPECT_EQ(cone.positions[0], glm::vec3(0, 0.35f, 0));
  EXPECT_EQ(cone.normals[0], glm::vec3(0));
  EXPECT_NEAR(glm::length(cone.normals[5]), 1, 1e-6);
  EXPECT_EQ(cone.normals[40], glm::vec3(0, -1, 0));
  EXPECT_EQ(cone.positions[1], cone.positions[33]);
}

TEST(RoundedBox, RadiusLimitAndPlainBox) {
  // A radius beyond half the smallest size keeps the box its full size.
  const Mesh thin = rounded_box({1, 0.2f, 1}, 0.5f, 2);
  glm::vec3 extent{0};
  for (glm::vec3 p : thin.positions) extent = glm::max(extent, glm::abs(p));
  EXPECT_NEAR(extent.x, 0.5f, 1e-5);
  EXPECT_NEAR(extent.y, 0.1f, 1e-5);
  EXPECT_NEAR(extent.z, 0.5f, 1e-5);
  // The corners are rounded by 0.999 of the smallest half size: nothing reaches them.
  for (glm::vec3 p : thin.positions) EXPECT_LT(std::fabs(p.x) + std::fabs(p.z), 0.98f);

  // Radius 0: six flat (n + 1)^2 grids on the box faces, normals straight out.
  const int n = 3;
  const Mesh plain = rounded_box({2, 4, 6}, 0, n);
  // With n = 3 this gives 6 · 16 = 96 vertices and 6 · 9 quads · 6 = 324 indices.
  EXPECT_EQ(plain.positions.size(), 6u * (n + 1) * (n + 1));
  EXPECT_EQ(plain.indices.size(), 6u * n * n * 6);
  for (std::size_t i = 0; i < plain.positions.size(); ++i) {
    // Dividing by the half sizes moves every face to unit distance, so each vertex's dot with its
    // unit face normal is 1.
    const glm::vec3 p = plain.positions[i] / glm::vec3(1, 2, 3);
    const glm::vec3 nrm = plain.normals[i];
    EXPECT_NEAR(glm::dot(p, nrm), 1, 1e-5) << "vertex " << i << " lies on its face";
    EXPECT_NEAR(glm::length(nrm), 1, 1e-6);
  }
}

}  // namespace
