/*
 * Checks course painting and the surroundings built from the shipped field. Outline, circle
 * chords, centre dashes, reference lines and pad outlines come back as Stripe segments. Also
 * covered are letter strokes, the transform that lays a stripe on the ground, fence and perimeter
 * posts, tree places and the office place. Most helpers are pure functions of Field or its parts.
 * Only the marker test builds entities and propagates transforms to read world positions.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "builders.h"
#include "field.h"
#include "propagate.h"
#include "surroundings.h"

namespace {

void expect_near(glm::vec2 got, glm::vec2 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

TEST(FieldPaint, ShippedCourseLines) {
  const Field f = shipped_field();
  EXPECT_EQ(outline_stripes(f.field).size(), 4u);

  const std::vector<Stripe> chords = circle_stripes(f.circle);
  // The 72 chords each start on the radius-7.5 circle and end where the next begins, the last
  // wrapping to the first.
  ASSERT_EQ(chords.size(), 72u);
  for (std::size_t i = 0; i < chords.size(); ++i) {
    EXPECT_NEAR(glm::length(chords[i].from - f.circle.center), 7.5f, 1e-4);
    expect_near(chords[i].to, chords[(i + 1) % 72].from);
  }
  expect_near(chords.back().to, chords.front().from);

  const std::vector<Stripe> dashes = centre_dashes(f);
  // Seventeen 1 m dashes start 8.5 m to 48.5 m beyond A, so they are 40/16 = 2.5 m apart.
  ASSERT_EQ(dashes.size(), 17u);
  const glm::vec2 a = f.points.at("A");
  expect_near(dashes.front().from, a + glm::vec2(0, -8.5f));
  expect_near(dashes.back().from, a + glm::vec2(0, -48.5f));
  expect_near(dashes.back().to, a + glm::vec2(0, -49.5f));
  EXPECT_FLOAT_EQ(dashes.front().width, 0.08f);

  const std::vector<Stripe> lines = reference_lines(f);
  ASSERT_EQ(lines.size(), 2u);
  expect_near(lines[0].from, f.points.at("B"));
  expect_near(lines[0].to, f.points.at("D"));
  expect_near(lines[1].from, {0, -16.3f});
  expect_near(lines[1].to, f.points.at("C"));

  const std::vector<Stripe> pad = pad_outline(*find_pad(f, "H"));
  ASSERT_EQ(pad.size(), 4u);
  // Pad H's four edges start and end at corner (-1, -16), closing the square around (0, -15).
  expect_near(pad[0].from, {-1, -16});
  expect_near(pad[3].to, {-1, -16});
}

TEST(FieldPaint, LinesNeedTheirEnds) {
  Field f = shipped_field();
  f.points.erase("E");
  f.points.erase("D");
  f.pads.erase("H");
  // With E, D and pad H all gone, neither dashes nor reference lines are drawn; dropping only C
  // leaves one reference line.
  EXPECT_TRUE(centre_dashes(f).empty());
  EXPECT_TRUE(reference_lines(f).empty());
  f = shipped_field();
  f.points.erase("C");
  EXPECT_EQ(reference_lines(f).size(), 1u);
}

TEST(Letters, GlyphsExtentsAndUnknownNames) {
  struct Case {
    std::string name;
    std::size_t strokes;
  };
  // Each known capital has a fixed stroke count. "Alpha" draws as A, while lowercase, unknown,
  // empty and Hangul names draw nothing.
  const std::vector<Case> cases = {{"A", 3}, {"B", 10}, {"C", 7}, {"D", 6}, {"E", 4}, {"F", 3}, {"H", 3},
                                   {"P", 6}, {"Alpha", 3}, {"G", 0}, {"a", 0}, {"", 0}, {"가", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(letter_stripes(c.name, {0, 0}, 1, 1, 0.1f).size(), c.strokes) << c.name;

  // An H at (2, -10), size 1.2, stretch 2 spans x +-0.42 and z +-1.2.
  glm::vec2 lo{1e9f}, hi{-1e9f};
  for (const Stripe& s : letter_stripes("H", {2, -10}, 1.2f, 2, 0.14f)) {
    lo = glm::min(lo, glm::min(s.from, s.to));
    hi = glm::max(hi, glm::max(s.from, s.to));
  }
  expect_near(lo, {2 - 0.42f, -11.2f});
  expect_near(hi, {2 + 0.42f, -8.8f});
  // Glyph bottom is nearer the pilot (+z).
  expect_near(glyph_point({0, 0}, {0, 0}, 1, 2), {-0.35f, 1});
}

TEST(Stripes, LieAlongTheirSegment) {
  const Transform t = stripe_transform({{0, 0}, {0, -10}, 0.1f});
  // The stripe lies 0.012 m above the ground at the segment's middle, with scale x the length,
  // scale z the width, and local x turned along the segment.
  EXPECT_NEAR(t.translation.y, 0.012f, 1e-7);
  EXPECT_NEAR(t.translation.z, -5, 1e-6);
  EXPECT_NEAR(t.scale.x, 10, 1e-5);
  EXPECT_FLOAT_EQ(t.scale.z, 0.1f);
  const glm::vec3 along = t.rotation * glm::vec3(1, 0, 0);
  EXPECT_NEAR(along.z, -1, 1e-6);
  const glm::vec3 diag = stripe_transform({{0, 0}, {3, 3}, 0.1f}).rotation * glm::vec3(1, 0, 0);
  EXPECT_NEAR(diag.x, std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(diag.z, std::sqrt(0.5f), 1e-6);
}

TEST(Fences, PilotFenceAndPerimeterPosts) {
  const Field f = shipped_field();
  const std::vector<float> posts = fence_post_offsets(f.fence.half);
  // Nine posts from −5 to 5 are 1.25 m apart.
  ASSERT_EQ(posts.size(), 9u);
  EXPECT_FLOAT_EQ(posts.front(), -5);
  EXPECT_FLOAT_EQ(posts.back(), 5);

  const std::vector<FenceSide> sides = perimeter_sides(f);
  ASSERT_EQ(sides.size(), 4u);
  // The perimeter runs from (-18.5, -81) to (18.5, 1.5), giving sides of 37 m and 82.5 m. Post
  // counts include both ends, and each side ends where the next begins.
  const float lengths[] = {37, 82.5f, 37, 82.5f};
  const std::size_t counts[] = {11, 22, 11, 22};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(glm::length(sides[i].to - sides[i].from), lengths[i], 1e-4);
    const std::vector<glm::vec2> p = side_posts(sides[i]);
    ASSERT_EQ(p.size(), counts[i]);
    expect_near(p.front(), sides[i].from);
    expect_near(p.back(), sides[i].to);
    expect_near(sides[i].to, sides[(i + 1) % 4].from);
  }
  expect_near(sides[0].from, {-18.5f, -81});
  expect_near(sides[1].to, {18.5f, 1.5f});

  Field open = f;
  // A field without a perimeter yields no sides.
  open.perimeter.reset();
  EXPECT_TRUE(perimeter_sides(open).empty());
}

// Each exam point's marker (base, cone, band and pin) stands on the point.
TEST(FieldMarkers, StandOnTheirPoints) {
  World world;
  Assets assets;
  const Field field = shipped_field();
  build_field(world, assets, field);
  propagate_transforms(world, SystemRun{});
  ASSERT_FALSE(field.points.empty());
  for (const auto& [name, at] : field.points) {
    int parts = 0;
    world.each<Draw, GlobalTransform>([&](Entity, Draw&, GlobalTransform& g) {
      // Column 3 of the world matrix is the translation; a part counts when its x and z sit on the
      // point.
      parts += std::abs(g.matrix[3].x - at.x) < 1e-4f && std::abs(g.matrix[3].z - at.y) < 1e-4f ? 1 : 0;
    });
    EXPECT_GE(parts, 4) << name;
  }
}

TEST(Surroundings, TreesAndOffice) {
  const Field f = shipped_field();
  const std::vector<TreePlace> trees = tree_places(f.field);
  // The first 22 trees alternate left and right, at least 12 m outside the field's sides; the rest
  // lie at least 14 m beyond its far edge. A second call gives identical places.
  ASSERT_EQ(trees.size(), 32u);
  expect_near(trees[0].at, {-31.05f, -90.0f}, 0.005f);
  EXPECT_NEAR(trees[0].s, 3.081f, 0.0005f);
  expect_near(trees[1].at, {32.80f, -90.0f}, 0.005f);
  // Side rows alternate left and right; the far row comes last, behind the field.
  for (std::size_t i = 0; i < 22; i += 2) {
    EXPECT_LT(trees[i].at.x, f.field.min.x - 12 + 1e-4f);
    EXPECT_GT(trees[i + 1].at.x, f.field.max.x + 12 - 1e-4f);
  }
  for (std::size_t i = 22; i < trees.size(); ++i) EXPECT_LT(trees[i].at.y, f.field.min.y - 14 + 1e-4f);
  EXPECT_EQ(trees.size(), tree_places(f.field).size());
  expect_near(trees.back().at, tree_places(f.field).back().at, 0);

  expect_near(office_place(f.field), {-32.5f, -14});
}

}  // namespace
