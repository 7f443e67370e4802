// The airframe model (hull, tank, skids, one arm, motor, light, propeller and
// disc per rotor), its ground shadow and the wind sock, and animate_drone, which
// poses them from the flight state every frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "components.h"
#include "flight.h"

struct Rotor {
  glm::vec3 dir;    // unit arm direction from the hull, horizontal
  bool front;       // points forward (toward -z): red arm and light
  float direction;  // +1 or -1: the way its propeller turns
};

// At least three rotors, evenly spaced and offset half a step from the nose, so
// a four-arm frame flies in X.
std::vector<Rotor> rotor_layout(std::uint32_t arms);

// Yaw turns the nose from -z toward -x; positive pitch lowers the nose and
// positive roll the right side.
glm::quat body_rotation(float yaw, float pitch, float roll);

// The disc's alpha grows with rotor speed up to a translucent blur.
float disc_alpha(float spin);

// Side of the ground shadow: span on the ground, growing to twice it at 12.5 m.
float shadow_scale(float span, float height);

// The sock's cloth streams downwind and droops in light air.
glm::quat sock_rotation(glm::vec2 wind);

// Step 20: the wind sock at the near right corner of the field.
void build_wind_sock(World& world, Assets& assets, const Rect& field);
// Step 22: the airframe's materials, its shadow and the model.
void build_airframe(World& world, Assets& assets, const FlightState& flight);

void animate_drone(World& world, const SystemRun& run);
