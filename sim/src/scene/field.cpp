/*
 * Lays out the training field as ECS entities: a large ground plane, the field area, painted
 * lines, raised pads with outlines and letters, point markers, the pilot stand with its fence and
 * an optional perimeter fence. Painted marks are first described as Stripe segments (from, to,
 * width) by pure functions. build_field then makes each stripe one thin box entity through
 * stripe_transform. 2D points use their y for world z. Heights are layered: ground at 0, field
 * plane at 0.005, paint at 0.012, and pad paint raised by kPadTop onto its slab.
 */
#include "field.h"

#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>

#include "colors.h"
#include "shapes.h"
#include "spawn.h"
#include "textures.h"
#include "unit_shapes.h"

namespace {

constexpr float kTau = 6.28318530717958647692f;

struct Stroke {
  glm::vec2 from, to;
};
struct Glyph {
  char letter;
  std::vector<Stroke> strokes;
};

// Letters in a glyph box 0.7 wide (x) and 1 high (away from the pilot).
const std::vector<Glyph>& glyphs() {
  // Built once, on the first call. Only the letters listed have strokes; any other letter draws
  // nothing.
  static const std::vector<Glyph> table = {
      {'A', {{{0, 0}, {0.35f, 1}}, {{0.35f, 1}, {0.7f, 0}}, {{0.15f, 0.42f}, {0.55f, 0.42f}}}},
      {'B',
       {{{0, 0}, {0, 1}},
        {{0, 1}, {0.48f, 1}},
        {{0.48f, 1}, {0.62f, 0.88f}},
        {{0.62f, 0.88f}, {0.62f, 0.64f}},
        {{0.62f, 0.64f}, {0.48f, 0.52f}},
        {{0, 0.52f}, {0.52f, 0.52f}},
        {{0.52f, 0.52f}, {0.7f, 0.38f}},
        {{0.7f, 0.38f}, {0.7f, 0.14f}},
        {{0.7f, 0.14f}, {0.55f, 0}},
        {{0.55f, 0}, {0, 0}}}},
      {'C',
       {{{0.7f, 0.84f}, {0.5f, 1}},
        {{0.5f, 1}, {0.2f, 1}},
        {{0.2f, 1}, {0, 0.8f}},
        {{0, 0.8f}, {0, 0.2f}},
        {{0, 0.2f}, {0.2f, 0}},
        {{0.2f, 0}, {0.5f, 0}},
        {{0.5f, 0}, {0.7f, 0.16f}}}},
      {'D',
       {{{0, 0}, {0, 1}},
        {{0, 1}, {0.38f, 1}},
        {{0.38f, 1}, {0.7f, 0.74f}},
        {{0.7f, 0.74f}, {0.7f, 0.26f}},
        {{0.7f, 0.26f}, {0.38f, 0}},
        {{0.38f, 0}, {0, 0}}}},
      {'E', {{{0, 0}, {0, 1}}, {{0, 1}, {0.66f, 1}}, {{0, 0.5f}, {0.56f, 0.5f}}, {{0, 0}, {0.66f, 0}}}},
      {'F', {{{0, 0}, {0, 1}}, {{0, 1}, {0.66f, 1}}, {{0, 0.52f}, {0.56f, 0.52f}}}},
      {'H', {{{0, 0}, {0, 1}}, {{0.7f, 0}, {0.7f, 1}}, {{0, 0.5f}, {0.7f, 0.5f}}}},
      {'P',
       {{{0, 0}, {0, 1}},
        {{0, 1}, {0.5f, 1}},
        {{0.5f, 1}, {0.7f, 0.85f}},
        {{0.7f, 0.85f}, {0.7f, 0.62f}},
        {{0.7f, 0.62f}, {0.5f, 0.48f}},
        {{0.5f, 0.48f}, {0, 0.48f}}}},
  };
  return table;
}

// Closed loop through the corners, the last side back to the first corner.
std::vector<Stripe> loop(std::initializer_list<glm::vec2> corners, float width) {
  std::vector<Stripe> out;
  const std::vector<glm::vec2> c(corners);
  // The modulo wraps the last corner back to the first, so n corners give n stripes.
  for (std::size_t i = 0; i < c.size(); ++i) out.push_back({c[i], c[(i + 1) % c.size()], width});
  return out;
}

// Paint, pads, the stand and the ground lie flat: a shadow of theirs could not be
// seen, so they stay out of the shadow passes.
Entity flat(World& world, Entity e) {
  world.add(e, NoShadow{});
  return e;
}

void paint(World& world, Handle<Mesh> stripe, Handle<Material> paint, const std::vector<Stripe>& stripes,
           float lift = 0.0f) {
  // Every stripe becomes its own entity sharing the one stripe mesh and paint material; lift
  // raises it onto a surface such as a pad.
  for (const Stripe& s : stripes) flat(world, spawn_draw(world, stripe, paint, stripe_transform(s, lift)));
}

Handle<Material> textured(Assets& assets, glm::vec4 color, glm::vec2 uv_scale) {
  Material m;
  m.base_color = color;
  // Each textured material adds its own noise image to the store.
  m.base_color_texture = assets.images.add(noise_texture());
  m.uv_scale = uv_scale;
  m.perceptual_roughness = 0.95f;
  return assets.materials.add(m);
}

Handle<Material> net(Assets& assets, glm::vec4 color) {
  Material m;
  m.base_color = color;
  m.perceptual_roughness = 0.9f;
  m.alpha_mode = AlphaMode::Blend;
  m.cull_back = false;
  return assets.materials.add(m);
}

void build_markers(World& world, Assets& assets, const Field& field) {
  const Handle<Material> orange = hex_mat(assets, "#ff6a13", 0.5f);
  const Handle<Material> white = hex_mat(assets, "#f6f6f6", 0.4f);
  const Handle<Material> red = hex_mat(assets, "#e8202a", 0.6f);
  const Handle<Mesh> cone = assets.meshes.add(marker_cone_mesh());
  const Shape band = cylinder_shape(world, assets, 0.125f, 0.09f);
  const Shape base = box_shape(world, assets, {0.42f, 0.04f, 0.42f});
  const Shape pin = cylinder_shape(world, assets, 0.012f, 0.5f);
  const Shape vane = box_shape(world, assets, {0.03f, 0.32f, 0.005f});
  // One marker node per named point, with the base, cone, band and pin stacked on it as children.
  // The six vanes are spaced 60° apart at radius 0.04 around the pin top, each tilted 0.25 rad.
  for (const auto& [name, at] : field.points) {
    const Entity marker = spawn_node(world, placed({at.x, 0, at.y}));
    spawn_shape(world, base, orange, placed({0, 0.02f, 0}), marker);
    spawn_draw(world, cone, orange, placed({0, 0.37f, 0}), marker);
    spawn_shape(world, band, white, placed({0, 0.42f, 0}), marker);
    spawn_shape(world, pin, white, placed({0, 0.95f, 0}), marker);
    for (int k = 0; k < 6; ++k) {
      const float th = k * kTau / 6;
      spawn_shape(world, vane, red,
                  placed({0.04f * std::cos(th), 1.05f, 0.04f * std::sin(th)}, rot_y(th) * rot_z(0.25f)), marker);
    }
  }
}

void build_pilot_fence(World& world, Assets& assets, const Field& field, Handle<Material> post) {
  const glm::vec2 pilot = field.pilot;
  const Fence& f = field.fence;
  const Handle<Material> netting = net(assets, {0.08f, 0.2f, 0.12f, 0.16f});
  const Shape post_shape = cylinder_shape(world, assets, 0.02f, f.h);
  // Posts run along x at depth f.z, 1.25 apart from -half; the netting and top rail span the full
  // 2·half.
  for (float o : fence_post_offsets(f.half)) spawn_shape(world, post_shape, post, placed({pilot.x + o, f.h / 2, f.z}));
  spawn_shape(world, box_shape(world, assets, {2 * f.half, f.h - 0.1f, 0.02f}), netting,
              placed({pilot.x, f.h / 2 + 0.05f, f.z}));
  spawn_shape(world, box_shape(world, assets, {2 * f.half, 0.025f, 0.025f}), post, placed({pilot.x, f.h - 0.02f, f.z}));
  // The stand slab is 2 by 1.6, centred on the pilot point and lying flat.
  flat(world, spawn_shape(world, box_shape(world, assets, {2, 0.03f, 1.6f}), hex_mat(assets, "#6b7078", 0.9f),
                          placed({pilot.x, 0.015f, pilot.y})));
}

void build_perimeter(World& world, Assets& assets, const Field& field, Handle<Material> post) {
  if (!field.perimeter) return;
  const float h = field.perimeter->h;
  const Shape post_shape = cylinder_shape(world, assets, 0.035f, h);
  const Handle<Material> netting = net(assets, {0.1f, 0.22f, 0.14f, 0.22f});
  for (const FenceSide& side : perimeter_sides(field)) {
    for (glm::vec2 p : side_posts(side)) spawn_shape(world, post_shape, post, placed({p.x, h / 2, p.y}));
    const glm::vec2 d = side.to - side.from;
    const glm::vec2 mid = (side.from + side.to) / 2.0f;
    const float len = glm::length(d);
    // rot_y(-atan2(dz, dx)) turns local +x onto the side's direction, so the box's length runs
    // along the side.
    const glm::quat along = rot_y(-std::atan2(d.y, d.x));
    spawn_shape(world, box_shape(world, assets, {len, h, 0.02f}), netting, placed({mid.x, h / 2, mid.y}, along));
    spawn_shape(world, box_shape(world, assets, {len, 0.03f, 0.03f}), post, placed({mid.x, h, mid.y}, along));
  }
}

}  // namespace

Transform stripe_transform(const Stripe& s, float lift) {
  const glm::vec2 d = s.to - s.from;
  const glm::vec2 mid = (s.from + s.to) / 2.0f;
  // The unit box is scaled to the stripe's length along x and its width along z, then turned onto
  // the segment. From (0,0) to (0,4): mid (0,2), angle π/2, and rot_y(-π/2) takes +x onto +z with
  // length 4. The y of 0.012 keeps paint above the field plane at 0.005.
  return placed({mid.x, 0.012f + lift, mid.y}, rot_y(-std::atan2(d.y, d.x)), {glm::length(d), 1, s.width});
}

glm::vec2 glyph_point(glm::vec2 g, glm::vec2 at, float size, float stretch) {
  // Centres the glyph box on `at`. Glyph x grows with world x, and glyph y runs toward -z scaled
  // by stretch. With size 1 and stretch 2, glyph (0.7, 1) lands at (at.x + 0.35, at.y - 1).
  return {at.x + (g.x - 0.35f) * size, at.y - (g.y - 0.5f) * size * stretch};
}

std::vector<Stripe> letter_stripes(std::string_view name, glm::vec2 at, float size, float stretch, float width) {
  std::vector<Stripe> out;
  // Only the first character of name is drawn, so "AB" draws A; an empty name draws nothing.
  if (name.empty()) return out;
  for (const Glyph& g : glyphs()) {
    if (g.letter != name.front()) continue;
    for (const Stroke& s : g.strokes)
      out.push_back({glyph_point(s.from, at, size, stretch), glyph_point(s.to, at, size, stretch), width});
  }
  return out;
}

std::vector<Stripe> outline_stripes(const Rect& f) {
  return loop({f.min, {f.max.x, f.min.y}, f.max, {f.min.x, f.max.y}}, 0.12f);
}

std::vector<Stripe> circle_stripes(const Circle& c) {
  // 72 chords of 5° each. i runs 1...72, so the last chord ends at 2π and closes the circle.
  constexpr int kChords = 72;
  std::vector<Stripe> out;
  auto at = [&](int i) {
    const float a = i * kTau / kChords;
    return c.center + c.r * glm::vec2(std::cos(a), std::sin(a));
  };
  for (int i = 1; i <= kChords; ++i) out.push_back({at(i - 1), at(i), 0.1f});
  return out;
}

std::vector<Stripe> centre_dashes(const Field& field) {
  std::vector<Stripe> out;
  const auto a = field.points.find("A");
  const auto e = field.points.find("E");
  // Needs both points A and E. Dashes are 1 long, start r + 1 from A, repeat every 2.5 and stop
  // once a dash would reach E. For dist 20 and r 5 that gives dashes at 6, 8.5, 11, 13.5, 16 and
  // 18.5.
  if (a == field.points.end() || e == field.points.end()) return out;
  const float dist = glm::length(e->second - a->second);
  const glm::vec2 u = (e->second - a->second) / dist;
  for (float s = field.circle.r + 1; s + 1 < dist; s += 2.5f)
    out.push_back({a->second + s * u, a->second + (s + 1) * u, 0.08f});
  return out;
}

std::vector<Stripe> pad_outline(const Pad& pad) {
  const glm::vec2 c = pad.at;
  const float h = pad.size / 2;
  return loop({{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}}, 0.08f);
}

std::vector<Stripe> reference_lines(const Field& field) {
  std::vector<Stripe> out;
  const auto& pts = field.points;
  if (pts.count("B") && pts.count("D")) out.push_back({pts.at("B"), pts.at("D"), 0.07f});
  const Pad* h = find_pad(field, "H");
  // The line starts 0.3 beyond pad H's low-z edge and runs to point C; it is drawn only when both
  // exist.
  if (h && pts.count("C")) out.push_back({{h->at.x, h->at.y - h->size / 2 - 0.3f}, pts.at("C"), 0.07f});
  return out;
}

std::vector<float> fence_post_offsets(float half) {
  std::vector<float> out;
  for (int i = 0;; ++i) {
    const float o = -half + 1.25f * i;
    // Written as a negated <= so a NaN half stops the loop. The 0.01 lets the far end through when
    // 2·half is a multiple of 1.25; half 2.5 gives posts at -2.5, -1.25, 0, 1.25 and 2.5.
    if (!(o <= half + 0.01f)) break;
    out.push_back(o);
  }
  return out;
}

std::vector<FenceSide> perimeter_sides(const Field& field) {
  if (!field.perimeter) return {};
  const Perimeter& p = *field.perimeter;
  const float x0 = field.field.min.x - p.margin, x1 = field.field.max.x + p.margin;
  // margin widens three sides; the max.y side uses behind instead. The four sides run corner to
  // corner in a loop.
  const float z0 = field.field.min.y - p.margin, z1 = field.field.max.y + p.behind;
  return {{{x0, z0}, {x1, z0}}, {{x1, z0}, {x1, z1}}, {{x1, z1}, {x0, z1}}, {{x0, z1}, {x0, z0}}};
}

std::vector<glm::vec2> side_posts(const FenceSide& side) {
  // Posts are at most 4 apart and include both ends: a 10-long side gives n = 3 and four posts
  // 3.33 apart. A zero-length side gives one post at from.
  const int n = static_cast<int>(std::ceil(glm::length(side.to - side.from) / 4.0f));
  std::vector<glm::vec2> out;
  for (int i = 0; i <= n; ++i) out.push_back(n == 0 ? side.from : side.from + (side.to - side.from) * (float(i) / n));
  return out;
}

void build_field(World& world, Assets& assets, const Field& field) {
  const Rect& r = field.field;
  // The wide ground plane is centred at z = -30; the field plane below is lifted 0.005 above it.
  flat(world, spawn_draw(world, assets.meshes.add(plane_mesh(250, 250)),
                         textured(assets, glm::vec4(1), glm::vec2(62.5f)), placed({0, 0, -30})));

  const float w = r.max.x - r.min.x, d = r.max.y - r.min.y;
  flat(world, spawn_draw(world, assets.meshes.add(plane_mesh(w / 2, d / 2)),
                         textured(assets, {1.12f, 1.12f, 1.05f, 1}, {w / 6, d / 6}),
                         placed({(r.min.x + r.max.x) / 2, 0.005f, (r.min.y + r.max.y) / 2})));

  const Handle<Material> paint_mat = hex_mat(assets, "#f4f4ee", 0.7f);
  const Handle<Mesh> stripe = assets.meshes.add(box_mesh(1, 0.01f, 1));
  auto painted = [&](const std::vector<Stripe>& s, float lift = 0.0f) { paint(world, stripe, paint_mat, s, lift); };
  painted(outline_stripes(r));
  painted(circle_stripes(field.circle));
  painted(centre_dashes(field));

  const Handle<Material> pad_mat = hex_mat(assets, "#2f5a3c", 0.9f);
  for (const auto& [name, pad] : field.pads) {
    const float s = pad.size;
    // The slab is 0.6 wider than the pad and kPadTop high, centred at half its height so it rests
    // on the ground.
    const Shape slab = box_shape(world, assets, {s + 0.6f, kPadTop, s + 0.6f});
    flat(world, spawn_shape(world, slab, pad_mat, placed({pad.at.x, kPadTop / 2, pad.at.y})));
    // On the slab, not at ground height where the slab would hide them.
    painted(pad_outline(pad), kPadTop);
    painted(letter_stripes(name, pad.at, 0.6f * s, 1, 0.12f), kPadTop);
  }
  painted(reference_lines(field));
  // Each point's label sits offset by (1.5, 1.9), at size 1.2 and stretched 2 along z.
  for (const auto& [name, at] : field.points) painted(letter_stripes(name, at + glm::vec2(1.5f, 1.9f), 1.2f, 2, 0.14f));
  painted(letter_stripes("P", field.pilot + glm::vec2(1.6f, -0.6f), 0.5f, 1, 0.07f));

  build_markers(world, assets, field);
  const Handle<Material> post = hex_mat(assets, "#4b5563", 0.6f);
  build_pilot_fence(world, assets, field, post);
  build_perimeter(world, assets, field, post);
}
