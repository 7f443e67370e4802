/*
 * Builds the drone, its ground shadow and the wind sock as ECS entities, and poses them every
 * frame. build_airframe makes one shared set of materials, then a Body node whose children hold
 * the frame and, for each rotor_layout entry, an arm, motor, light, spinning Prop node and blur
 * disc. animate_drone reads FlightState and Time each frame. It moves the Body, turns every Prop,
 * writes the disc alpha into the one disc material, slides and scales the Shadow under the drone
 * and turns the Sock downwind. The marker components added here are how animate_drone finds these
 * entities.
 */
#include "airframe.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app.h"
#include "colors.h"
#include "markers.h"
#include "shapes.h"
#include "spawn.h"
#include "textures.h"
#include "unit_shapes.h"

namespace {

const glm::vec3 kUp{0, 1, 0};

// The shortest rotation taking `from` onto `to` (both unit vectors).
glm::quat from_to(glm::vec3 from, glm::vec3 to) {
  const float d = glm::dot(from, to);
  // For nearly opposite vectors the cross product vanishes, so a half turn about x is returned.
  // That axis is perpendicular to kUp, the only `from` this file passes.
  if (d < -0.999999f) return glm::angleAxis(kPi, glm::vec3(1, 0, 0));
  const glm::vec3 c = glm::cross(from, to);
  // (1 + d, from × to) normalised is the rotation by the angle between them. From up (0,1,0) to
  // (1,0,0): d = 0, c = (0,0,-1), giving (0.707, 0, 0, -0.707), a quarter turn about -z that takes
  // up onto +x.
  return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

Material blended(glm::vec4 color, float roughness) {
  Material m;
  m.base_color = color;
  m.perceptual_roughness = roughness;
  m.alpha_mode = AlphaMode::Blend;
  return m;
}

struct AirframeLook {
  Handle<Material> body, dark, red, tank, light_red, light_green, blade, disc;
};

AirframeLook make_look(Assets& assets) {
  AirframeLook look;
  look.body = hex_mat(assets, "#eceff2", 0.35f);
  look.dark = hex_mat(assets, "#2b2f35", 0.5f);
  look.red = hex_mat(assets, "#d42a20", 0.45f);
  look.tank = assets.materials.add(blended({0.9f, 0.92f, 0.95f, 0.85f}, 0.3f));
  look.light_red = glow_mat(assets, "#ff2a1a");
  look.light_green = glow_mat(assets, "#1aff5a");
  look.blade = hex_mat(assets, "#1b1d21", 0.4f);
  // A single disc material serves every rotor, so animate_drone's one alpha write reaches them
  // all. It starts at alpha 0, and with back culling off it is visible from below as well as
  // above.
  Material disc = blended({0.1f, 0.1f, 0.12f, 0.0f}, 0.5f);
  disc.cull_back = false;
  disc.unlit = true;
  look.disc = assets.materials.add(disc);
  return look;
}

void build_shadow(World& world, Assets& assets, float span) {
  // A translucent textured quad with a depth bias to draw over the ground it lies on. Shadow lets
  // animate_drone find it; NoShadow keeps it out of the shadow passes.
  Material m = blended({0, 0, 0, 0.6f}, 0.5f);
  m.base_color_texture = assets.images.add(shadow_texture());
  m.unlit = true;
  m.depth_bias = 2.0f;
  const Entity e = spawn_draw(world, assets.meshes.add(plane_mesh(0.5f, 0.5f)), assets.materials.add(m),
                              placed({0, 0, 0}, {1, 0, 0, 0}, {span, 1, span}));
  world.add(e, Shadow{});
  world.add(e, NoShadow{});
}

void build_frame(World& world, Assets& assets, const AirframeLook& look, Entity body) {
  // Frame parts are children of body, so they follow the Body transform set each frame.
  spawn_draw(world, assets.meshes.add(rounded_box({0.56f, 0.2f, 0.62f}, 0.07f, 3)), look.body, placed({0, 0.54f, 0}),
             body);
  spawn_draw(world, assets.meshes.add(rounded_box({0.3f, 0.1f, 0.22f}, 0.04f, 2)), look.red,
             placed({0, 0.68f, -0.12f}), body);
  spawn_draw(world, assets.meshes.add(rounded_box({0.36f, 0.28f, 0.32f}, 0.06f, 2)), look.tank,
             placed({0, 0.32f, 0}), body);
  const Shape tube = cylinder_shape(world, assets, 0.02f, 1);
  for (float s : {-1.0f, 1.0f}) {
    // Per side: one tube laid along z by a quarter turn about x, and two legs at z = ±0.28 tilted
    // ±0.16 rad about z.
    spawn_shape(world, tube, look.dark, placed({0.36f * s, 0.02f, 0}, rot_x(kPi / 2), {1, 0.95f, 1}), body);
    for (float t : {-0.28f, 0.28f})
      spawn_shape(world, tube, look.dark, placed({0.3f * s, 0.21f, t}, rot_z(0.16f * s), {1, 0.42f, 1}), body);
  }
}

void build_rotors(World& world, Assets& assets, const AirframeLook& look, Entity body, const Spec& spec) {
  // r is half the span. The unit-length arm is centred at r/2 along d, stretched to length r and
  // turned from up onto d; motor, light, prop and disc sit at distance r.
  const float r = spec.span / 2;
  const Shape arm = cylinder_shape(world, assets, 0.025f, 1);
  const Shape motor = cylinder_shape(world, assets, 0.06f, 0.08f);
  const Handle<Mesh> light = assets.meshes.add(ico_mesh(0.035f));
  const Shape blade = box_shape(world, assets, {spec.prop, 0.006f, 0.05f});
  const Shape disc = cylinder_shape(world, assets, spec.prop / 2, 0.004f);
  for (const Rotor& rotor : rotor_layout(spec.arms)) {
    const glm::vec3 d = rotor.dir;
    spawn_shape(world, arm, rotor.front ? look.red : look.dark,
                placed({r / 2 * d.x, 0.56f, r / 2 * d.z}, from_to(kUp, d), {1, r, 1}), body);
    spawn_shape(world, motor, look.dark, placed({r * d.x, 0.58f, r * d.z}), body);
    const Entity glow = spawn_draw(world, light, rotor.front ? look.light_red : look.light_green,
                                   placed({r * d.x, 0.51f, r * d.z}), body);
    world.add(glow, NoShadow{});
    // The prop is a bare node so animate_drone can keep turning its rotation while the blade under
    // it keeps an identity local transform.
    const Entity prop = spawn_node(world, placed({r * d.x, 0.64f, r * d.z}), body);
    world.add(prop, Prop{rotor.direction});
    spawn_shape(world, blade, look.blade, Transform{}, prop);
    // The disc is a child of body, not of prop, so it stays still while the blade spins.
    const Entity blur = spawn_shape(world, disc, look.disc, placed({r * d.x, 0.64f, r * d.z}), body);
    world.add(blur, PropDisc{});
    world.add(blur, NoShadow{});
  }
}

}  // namespace

std::vector<Rotor> rotor_layout(std::uint32_t arms) {
  // Fewer than three arms become three. a = π/n + 2πi/n and dir = (-sin a, 0, -cos a); for n = 4
  // the arms lie at 45°, 135°, 225° and 315°. front is cos a > 0 (negative z), which marks two of
  // the four arms, and spin direction alternates with the index.
  const std::uint32_t n = std::max<std::uint32_t>(arms, 3);
  std::vector<Rotor> out;
  for (std::uint32_t i = 0; i < n; ++i) {
    const float a = kPi / n + 2 * kPi * i / n;
    out.push_back({{-std::sin(a), 0, -std::cos(a)}, std::cos(a) > 0, i % 2 == 0 ? 1.0f : -1.0f});
  }
  return out;
}

// The factors apply right to left: roll about z first, then pitch about x, then yaw about y.
glm::quat body_rotation(float yaw, float pitch, float roll) { return rot_y(yaw) * rot_x(-pitch) * rot_z(-roll); }

float disc_alpha(float spin) {
  // Spin 0 gives alpha 0, and the 0.35 cap is reached at spin ≈ 0.78. A NaN spin makes std::min
  // return its NaN first argument, which is mapped to the cap.
  const float a = std::min(0.45f * spin, 0.35f);
  return std::isnan(a) ? 0.35f : a;
}

float shadow_scale(float span, float height) {
  // Height 0 gives span; 12.5 m reaches the cap of 2. A NaN height passes through std::min and
  // falls back to twice the span.
  const float grow = std::min(1 + 0.08f * height, 2.0f);
  return std::isnan(grow) ? 2 * span : span * grow;
}

glm::quat sock_rotation(glm::vec2 wind) {
  const float w = glm::length(wind);
  // droop is 1 in calm air and 0 from a wind length of 6. At 3 it is 0.5, tilting the cloth down
  // by 0.6 rad.
  const float droop = std::clamp(1 - w / 6, 0.0f, 1.0f);
  // The cloth lies along local -z; Ry(atan2(-x, -z)) takes -z onto (x, z).
  const float heading = w <= 0.05f ? kPi : std::atan2(-wind.x, -wind.y);
  return rot_y(heading) * rot_x(-1.2f * droop);
}

void build_wind_sock(World& world, Assets& assets, const Rect& field) {
  // The pole stands 1.5 inside field.max.x and 6 inside field.max.y. The 4-high cylinder centred
  // at y = 2 tops out at 4, just above the sock pivot at 3.9.
  const float x = field.max.x - 1.5f, z = field.max.y - 6;
  spawn_shape(world, cylinder_shape(world, assets, 0.04f, 4), hex_mat(assets, "#e5e7eb", 0.4f), placed({x, 2, z}));
  const Entity sock = spawn_node(world, placed({x, 3.9f, z}));
  world.add(sock, Sock{});
  // Shifting the 1.2-long cloth by -0.6 along local z puts its end at the pivot, so sock_rotation
  // swings it from that end.
  spawn_shape(world, cylinder_shape(world, assets, 0.18f, 1.2f), hex_mat(assets, "#ff7a1a", 0.7f),
              placed({0, 0, -0.6f}, rot_x(kPi / 2)), sock);
}

void build_airframe(World& world, Assets& assets, const FlightState& flight) {
  const AirframeLook look = make_look(assets);
  build_shadow(world, assets, flight.spec.span);
  const Entity body = spawn_node(world, placed(flight.pos));
  world.add(body, Body{});
  build_frame(world, assets, look, body);
  build_rotors(world, assets, look, body, flight.spec);
}

void animate_drone(World& world, const SystemRun&) {
  const FlightState& s = world.res<FlightState>();
  const float dt = world.res<Time>().delta;

  world.each<Body, Transform>([&](Entity, Body&, Transform& t) {
    t.translation = s.pos;
    t.rotation = body_rotation(s.yaw, s.pitch, s.roll);
  });
  world.each<Prop, Transform>([&](Entity, Prop& p, Transform& t) {
    // Each frame adds dt·direction·spin·60 rad on top of the current rotation, so the turn
    // accumulates. Spin 1 at 60 fps adds 1 rad per frame.
    t.rotation = rot_y(dt * p.direction * s.spin * 60) * t.rotation;
  });

  Assets& assets = world.res_quiet<Assets>();
  const float alpha = disc_alpha(s.spin);
  world.each<PropDisc, Draw>([&](Entity, PropDisc&, Draw& d) {
    // One material serves every disc; only a real change costs an upload.
    if (assets.materials.get(d.material).base_color.a != alpha) assets.materials.get_mut(d.material).base_color.a = alpha;
  });

  const float k = shadow_scale(s.spec.span, s.pos.y);
  world.each<Shadow, Transform>([&](Entity, Shadow&, Transform& t) {
    // Only x and z follow the drone; the shadow stays 0.02 above the ground.
    t.translation = {s.pos.x, 0.02f, s.pos.z};
    t.scale = {k, 1, k};
  });

  const glm::vec3 w = wind_now(s);
  // The wind's x and z form the 2D vector whose second component stands for z.
  const glm::quat sock = sock_rotation({w.x, w.z});
  world.each<Sock, Transform>([&](Entity, Sock&, Transform& t) { t.rotation = sock; });
}
