// The exam field itself: ground, field surface, painted lines and letters, pads,
// point markers, the pilot's fence and stand, and the perimeter fence. The layout
// is computed by pure functions (tested natively) and then spawned.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "components.h"
#include "tables.h"

// One painted line on the ground, from one (x, z) point to another.
struct Stripe {
  glm::vec2 from;
  glm::vec2 to;
  float width;
};

// A stripe is the shared 1 x 0.01 x 1 box stretched along its segment, just
// above the field surface, or `lift` metres higher to sit on a pad's slab.
Transform stripe_transform(const Stripe& stripe, float lift = 0.0f);

// Top of a pad's slab: its outline and letter are painted on it.
constexpr float kPadTop = 0.03f;

// A letter's glyph point (gx across, gy away from the pilot) on the ground, for a
// letter centred at `at` that is `size` wide per glyph unit and size * stretch deep.
glm::vec2 glyph_point(glm::vec2 glyph, glm::vec2 at, float size, float stretch);

// The strokes of the first character of `name`; none when it has no glyph.
std::vector<Stripe> letter_stripes(std::string_view name, glm::vec2 at, float size, float stretch, float width);

std::vector<Stripe> outline_stripes(const Rect& field);
std::vector<Stripe> circle_stripes(const Circle& circle);
// Dashes along A -> E beyond the circle; none unless both points exist.
std::vector<Stripe> centre_dashes(const Field& field);
// The square outline through a pad's corners.
std::vector<Stripe> pad_outline(const Pad& pad);
// B -> D and H -> C, each when its ends exist.
std::vector<Stripe> reference_lines(const Field& field);

// x offsets of the pilot's fence posts from the pilot, 1.25 m apart.
std::vector<float> fence_post_offsets(float half);

struct FenceSide {
  glm::vec2 from;
  glm::vec2 to;
};
// The perimeter fence's four sides, in drawing order; none without a perimeter.
std::vector<FenceSide> perimeter_sides(const Field& field);
// Posts at most 4 m apart including both ends.
std::vector<glm::vec2> side_posts(const FenceSide& side);

// Steps 4 to 17 of building the scene.
void build_field(World& world, Assets& assets, const Field& field);
