/*
 * Runs every build step once, in a fixed order: the sun and camera first, then field,
 * surroundings, guides, sock and trees, and the airframe last from the current FlightState.
 */
#include "scene.h"

#include "field.h"
#include "surroundings.h"

void setup_scene(World& world, const SystemRun&) {
  Assets& assets = world.res_quiet<Assets>();
  const Field& field = world.res<Field>();
  spawn_sun(world);
  spawn_camera(world);
  build_field(world, assets, field);
  build_surroundings(world, assets, field);
  build_guides(world, assets);
  build_wind_sock(world, assets, field.field);
  build_trees(world, assets, field);
  build_airframe(world, assets, world.res<FlightState>());
}
