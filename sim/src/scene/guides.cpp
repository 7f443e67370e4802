/*
 * Builds the practice guides once and then moves them each frame from FlightState and the Guides
 * resource. build_guides spawns a ring root with two drawn children, kCrumbs hidden trail marks,
 * and a hidden drop line and foot; update_guides then places each one and shows or hides it. Trail
 * bookkeeping runs on a copy of Guides through advance_trail, and the copy is written back only
 * when a mark was placed or the trail was cleared.
 */
#include "guides.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app.h"
#include "colors.h"
#include "flight.h"
#include "markers.h"
#include "shapes.h"
#include "spawn.h"

namespace {

// Guide materials are unlit, so their colours read the same under every sky preset; blend turns on
// alpha blending for the translucent ones.
Handle<Material> guide_mat(Assets& assets, glm::vec4 color, glm::vec4 emissive, bool blend) {
  Material m;
  m.base_color = color;
  m.emissive = emissive;
  m.unlit = true;
  if (blend) m.alpha_mode = AlphaMode::Blend;
  return assets.materials.add(m);
}

// Hidden, with an identity transform, until update_guides places the guide; NoShadow keeps it from
// casting a shadow.
Entity hidden(World& world, Handle<Mesh> mesh, Handle<Material> material) {
  const Entity e = spawn_draw(world, mesh, material, Transform{}, kNoEntity, Visibility::Hidden);
  world.add(e, NoShadow{});
  return e;
}

// Visible means Inherited rather than a fixed state, so a guide still follows its parent's
// visibility.
void show(World& world, Entity e, bool visible) {
  *world.get<Visibility>(e) = visible ? Visibility::Inherited : Visibility::Hidden;
}

// 0.15 (or the floor) when the value is not a number.
float at_least(float v, float floor) { return std::isnan(v) ? floor : std::max(v, floor); }

}  // namespace

TrailStep advance_trail(Guides& guides, glm::vec3 pos, bool landed) {
  TrailStep step;
  step.cleared = guides.clear_trail;
  guides.clear_trail = false;
  // A mark is placed only while guide is on, the airframe is off the ground, and it has moved more
  // than 0.4 m from the last mark. crumb_next wraps, so with 240 slots the 241st mark takes slot 0
  // again.
  if (guides.guide && !landed && glm::length(pos - guides.last_crumb) > 0.4f) {
    guides.last_crumb = pos;
    step.filled = guides.crumb_next;
    guides.crumb_next = (guides.crumb_next + 1) % kCrumbs;
  }
  // Parking last_crumb 1e6 m away makes the next qualifying frame place a mark at once.
  if (step.cleared) guides.last_crumb = glm::vec3(1e6f);
  return step;
}

// ring holds x, y, z and the radius in w. sin(3t) gives a period of about 2.1 s, so the radius
// swings between 0.96 and 1.04 times w. A NaN or low y is raised to 0.15.
Transform ring_transform(const glm::vec4& ring, double elapsed) {
  const float pulse = static_cast<float>(std::sin(3.0 * elapsed));
  const float k = ring.w * (1 + 0.04f * pulse);
  return placed({ring.x, at_least(ring.y, 0.15f), ring.z}, {1, 0, 0, 0}, {k, 1, k});
}

void build_guides(World& world, Assets& assets) {
  const Handle<Material> ring_mat = guide_mat(assets, {1.0f, 0.85f, 0.2f, 1}, {2.2f, 1.6f, 0.2f, 1}, false);
  const Entity ring = spawn_node(world, Transform{}, kNoEntity, Visibility::Hidden);
  world.add(ring, Ring{});
  // The torus has unit outer radius, so ring_transform's x/z scale is the ring's radius. Both
  // children share ring_mat and follow the root's visibility.
  for (Handle<Mesh> piece : {assets.meshes.add(torus_mesh(0.94f, 1.0f)), assets.meshes.add(ico_mesh(0.08f))}) {
    world.add(spawn_draw(world, piece, ring_mat, Transform{}, ring), NoShadow{});
  }

  const Handle<Mesh> crumb = assets.meshes.add(ico_mesh(0.06f));
  const Handle<Material> crumb_mat = guide_mat(assets, {1.0f, 0.85f, 0.25f, 0.55f}, glm::vec4(0), true);
  // There is one entity per slot, and its index matches the slot numbers advance_trail hands out.
  for (std::uint32_t i = 0; i < kCrumbs; ++i) world.add(hidden(world, crumb, crumb_mat), Crumb{i});

  const Handle<Material> drop = guide_mat(assets, {1, 1, 1, 0.45f}, glm::vec4(0), true);
  // The cylinder is 1 m tall, so update_guides stretches it to the airframe's height.
  world.add(hidden(world, assets.meshes.add(cylinder_mesh(0.012f, 1)), drop), DropLine{});
  world.add(hidden(world, assets.meshes.add(torus_mesh(0.22f, 0.27f)), drop), DropFoot{});
}

void update_guides(World& world, const SystemRun&) {
  const FlightState& s = world.res<FlightState>();
  const glm::vec3 p = s.pos;
  const double elapsed = world.res<Time>().elapsed;
  // Read first: only a real change of Guides marks it written.
  const Guides& current = world.res<Guides>();
  const bool on = current.guide;

  const std::optional<glm::vec4> ring = current.ring;
  world.each<Ring, Transform>([&](Entity e, Ring&, Transform& t) {
    // The transform changes only while the ring is shown; visibility is set on every frame.
    if (on && ring) t = ring_transform(*ring, elapsed);
    show(world, e, on && ring.has_value());
  });

  Guides next = current;
  const TrailStep trail = advance_trail(next, p, s.landed);
  // Guides changes only on a fill or a clear, so skipping the write otherwise loses nothing.
  if (trail.cleared || trail.filled) world.res_mut<Guides>() = next;
  world.each<Crumb, Transform>([&](Entity e, Crumb& c, Transform& t) {
    if (trail.cleared || !on) {
      show(world, e, false);
    } else if (trail.filled && c.index == *trail.filled) {
      t.translation = {p.x, p.y + 0.3f, p.z};
      show(world, e, true);
    }
  });

  // Below 0.3 m the line would be too short to help, so both parts stay hidden.
  const bool drop = on && !s.landed && p.y > 0.3f;
  world.each<DropLine, Transform>([&](Entity e, DropLine&, Transform& t) {
    // The unit cylinder is centred, so putting it at half height and scaling it by y spans the
    // ground up to the airframe. For example, p.y = 4 puts the centre at 2 with a height of 4. The
    // 0.01 floor keeps the scale from being zero or NaN.
    t.translation = {p.x, p.y / 2, p.z};
    t.scale = {1, at_least(p.y, 0.01f), 1};
    show(world, e, drop);
  });
  world.each<DropFoot, Transform>([&](Entity e, DropFoot&, Transform& t) {
    t.translation = {p.x, 0.03f, p.z};
    show(world, e, drop);
  });
}
