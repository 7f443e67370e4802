/*
 * Holds the five sky presets and applies one to the sun, to the main camera's ambient light and
 * fog, and to the clear colour. spawn_sun creates the sun with the day preset, and apply_sky
 * rewrites it on later changes of Sky. apply_sky only alters entities that already exist, so the
 * sun and the camera must be spawned first.
 */
#include "sky.h"

#include "markers.h"
#include "spawn.h"
#include "view_settings.h"

namespace {

// Both spawn_sun and apply_sky aim the sun from sun_at at this point, so the light's direction
// depends only on sun_at.
const glm::vec3 kSunTarget{0, 0, -25};

// Fields follow SkyPreset's order: name, fog start and end, fog colour, ambient colour and
// brightness, sun colour and lux, and sun position. The first entry is the fallback.
const SkyPreset kPresets[] = {
    {"day", 140, 480, {0.62f, 0.77f, 0.93f, 1}, {0.85f, 0.9f, 1.0f}, 950, {1.0f, 0.97f, 0.92f}, 17000, {-25, 45, 10}},
    {"dusk", 110, 420, {0.93f, 0.64f, 0.46f, 1}, {1.0f, 0.8f, 0.72f}, 520, {1.0f, 0.72f, 0.48f}, 8000, {-60, 34, -25}},
    {"cloudy", 80, 360, {0.66f, 0.69f, 0.72f, 1}, {0.9f, 0.92f, 0.96f}, 1500, {0.92f, 0.94f, 0.97f}, 4200, {-20, 45, 10}},
    {"fog", 12, 120, {0.79f, 0.81f, 0.83f, 1}, {0.92f, 0.93f, 0.95f}, 1400, {0.95f, 0.95f, 0.97f}, 3200, {-20, 45, 10}},
    {"night", 60, 300, {0.05f, 0.08f, 0.16f, 1}, {0.55f, 0.62f, 1.0f}, 420, {0.62f, 0.72f, 1.0f}, 1400, {30, 40, -20}},
};

}  // namespace

const SkyPreset& sky_preset(const std::string& name) {
  for (const SkyPreset& p : kPresets)
    if (name == p.name) return p;
  // Any unknown name, the empty string included, falls back to the day preset.
  return kPresets[0];
}

void spawn_sun(World& world) {
  const SkyPreset& day = kPresets[0];
  Transform t = placed(day.sun_at);
  t.look_at(kSunTarget);
  const Entity sun = spawn_node(world, t);
  world.add(sun, Sun{});
  world.add(sun, DirectionalLight{day.sun, day.sun_lux, true, 0.02f, 1.8f});
  world.add(sun, ShadowCascades{2, 25, 90, 0.1f, 0.2f});
}

void apply_sky(World& world, const SystemRun& run) {
  if (!run.first && !world.changed_since<Sky>(run.last_run)) return;
  const SkyPreset& p = sky_preset(world.res<Sky>().name);
  world.each<Sun, DirectionalLight, Transform>([&](Entity, Sun&, DirectionalLight& light, Transform& t) {
    light.color = p.sun;
    light.illuminance = p.sun_lux;
    t = placed(p.sun_at);
    t.look_at(kSunTarget);
  });
  world.each<MainCam, AmbientLight, DistanceFog>([&](Entity, MainCam&, AmbientLight& ambient, DistanceFog& fog) {
    ambient = {p.ambient, p.ambient_brightness};
    fog.color = p.fog;
    fog.start = p.fog_start;
    fog.end = p.fog_end;
  });
  // The background takes the fog colour, so distant fog blends into the sky.
  world.res_mut<ClearColor>().color = p.fog;
}
