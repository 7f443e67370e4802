// The simulated multicopter: one state record advanced at a fixed step from the
// pilot's sticks. Single precision throughout, so the page sees the same numbers
// on every machine.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "tables.h"

struct StickInput {
  float thr = 0.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
};

struct FlightState {
  std::optional<glm::vec2> hold;  // GPS position-hold point (x, z)
  glm::vec3 pos{0.0f};
  glm::vec3 vel{0.0f};
  float yaw = 0.0f;  // never wrapped
  float yaw_vel = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  float spin = 0.0f;
  float hard = 0.0f;  // sink speed at the last recorded touchdown
  bool armed = false;
  bool landed = true;
  bool atti = false;
  Spec spec;
  glm::vec2 wind{0.0f};  // mean wind (x, z)
  float gust = 0.0f;
  float t = 0.0f;
  // What t could not hold of the steps' sum. A float clock that simply adds 1/120 s
  // drifts by hours: after six hours of an open page it runs 6 % slow, and after
  // three days a step no longer moves it at all.
  float t_rest = 0.0f;
  float pub_timer = 0.0f;
};

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

FlightState initial_flight_state(const Spec& spec, const Pad& take_off);

void flight_step(FlightState& state, const StickInput& sticks, float dt);

glm::vec3 wind_now(const FlightState& state);
float dead_band(float dead, float v);
glm::vec3 clamp_len(glm::vec3 v, float max);
