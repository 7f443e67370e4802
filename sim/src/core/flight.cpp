#include "flight.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

// An airframe table may hold any single-precision number. The flight uses its
// speeds, gains and turn rate only up to bounds far beyond any multicopter, and
// keeps the airframe within an airspace around the field, so that whatever the
// table says, no product overflows and the state stays finite (every frame then
// works with finite numbers, and the page gets numbers, not nulls).
constexpr float kTopSpeed = 1000.0f;  // m/s along any axis
constexpr float kTopRate = 1000.0f;   // 1/s: gains, drag, and the turn rate in rad/s
constexpr float kAirspace = 10000.0f;  // m from the field's origin along x and z, and up

float limited(float v, float top) { return std::clamp(v, -top, top); }

// Fraction of the way a first-order lag with time constant tau closes in one step.
float lag(float dt, float tau) { return 1.0f - std::exp(-dt / tau); }

// Time constants are floored so that a zero or negative value in a table makes the
// quantity follow at once instead of producing NaN.
float time_constant(float tau) { return std::max(tau, 0.001f); }

float shaped(float dead, float stick) { return dead_band(dead, std::clamp(stick, -1.0f, 1.0f)); }

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

glm::vec3 horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// Tilt targets for one armed step; may capture or clear the GPS hold point.
glm::vec2 tilt_targets(FlightState& s, float P, float R, glm::vec3 vs, glm::vec3 f, glm::vec3 r,
                       glm::vec3 drag_acc) {
  const Spec& spec = s.spec;
  if (s.atti) {
    s.hold.reset();
    return {P * spec.max_tilt * kDegToRad, R * spec.max_tilt * kDegToRad};
  }
  glm::vec3 u{0.0f};
  if (P == 0.0f && R == 0.0f) {
    if (!s.hold) {
      // Sticks centred: brake first, and pin the hold point only once slow enough,
      // where the airframe was when this step began.
      if (std::sqrt(vs.x * vs.x + vs.z * vs.z) < 0.6f) s.hold = glm::vec2(s.pos.x, s.pos.z);
    } else {
      const glm::vec2 error = *s.hold - glm::vec2(s.pos.x, s.pos.z);
      u = clamp_len(glm::vec3(error.x, 0.0f, error.y) * limited(spec.hold_gain, kTopRate), 1.5f);
    }
  } else {
    s.hold.reset();
    // Not normalised: a full diagonal stick asks for sqrt(2) times the speed.
    u = limited(spec.gps_speed, kTopSpeed) * (P * f + R * r);
  }
  // The air pushes anyway; tilt only for what the drag does not already provide.
  // The limit is taken over all three axes: a climb or sink takes its share of it,
  // so an airframe that climbs or sinks fast tilts less.
  glm::vec3 a = limited(spec.gps_gain, kTopRate) * (u - vs) - drag_acc;
  a = clamp_len(a, kGravity * std::tan(spec.gps_tilt * kDegToRad));
  return {std::atan(glm::dot(a, f) / kGravity), std::atan(glm::dot(a, r) / kGravity)};
}

void armed_flight(FlightState& s, float T, float Y, float P, float R, glm::vec3 vs, float ps,
                  float rs, glm::vec3 w, float dt) {
  const Spec& spec = s.spec;
  const float turn_target = limited(-spec.yaw_rate * kDegToRad * Y, kTopRate);
  s.yaw_vel += (turn_target - s.yaw_vel) * lag(dt, time_constant(spec.yaw_tau));

  const float climb_target = limited(T >= 0.0f ? T * spec.climb : T * spec.descent, kTopSpeed);
  s.vel.y = vs.y + (climb_target - vs.y) * lag(dt, time_constant(spec.vz_tau));

  s.yaw += dt * s.yaw_vel;
  const glm::vec3 f{-std::sin(s.yaw), 0.0f, -std::cos(s.yaw)};
  const glm::vec3 r{std::cos(s.yaw), 0.0f, -std::sin(s.yaw)};

  const glm::vec3 d = limited(spec.drag, kTopRate) * horizontal(w - vs);
  const glm::vec2 target = tilt_targets(s, P, R, vs, f, r, d);

  const float k = lag(dt, time_constant(spec.tilt_tau));
  s.pitch = ps + (target.x - ps) * k;
  s.roll = rs + (target.y - rs) * k;

  const float ga_pitch = kGravity * std::tan(s.pitch);
  const float ga_roll = kGravity * std::tan(s.roll);
  s.vel.x = vs.x + dt * (ga_pitch * f.x + ga_roll * r.x + d.x);
  s.vel.z = vs.z + dt * (ga_pitch * f.z + ga_roll * r.z + d.z);
}

// At the edge of the airspace the airframe stops, as against a wall or a ceiling;
// below the ground the ground contact takes over.
void keep_in_airspace(FlightState& s) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(s.pos[axis]) <= kAirspace) continue;
    s.pos[axis] = std::copysign(kAirspace, s.pos[axis]);
    s.vel[axis] = 0.0f;
  }
}

void ground_contact(FlightState& s) {
  if (s.pos.y > 0.0f) return;
  // A soft armed touchdown is a hover bump, not a landing worth grading.
  if (s.vel.y < -0.05f || !s.armed) s.hard = -s.vel.y;
  s.vel = glm::vec3(0.0f);
  s.pos.y = 0.0f;
  s.landed = true;
  s.pitch = 0.0f;
  s.roll = 0.0f;
  s.yaw_vel = 0.0f;
}

// The sum is taken in double precision, so t is always the float nearest to it.
void advance_clock(FlightState& s, float dt) {
  const double sum = static_cast<double>(s.t) + s.t_rest + dt;
  s.t = static_cast<float>(sum);
  s.t_rest = static_cast<float>(sum - s.t);
}

}  // namespace

float dead_band(float dead, float v) {
  const float magnitude = std::fabs(v);
  if (magnitude <= dead) return 0.0f;
  return sign(v) * (magnitude - dead) / (1.0f - dead);
}

glm::vec3 clamp_len(glm::vec3 v, float max) {
  const float length_sq = glm::dot(v, v);
  if (length_sq <= max * max) return v;
  return v * (max / std::sqrt(length_sq));
}

glm::vec3 wind_now(const FlightState& s) {
  const float factor = 1.0f + s.gust * (0.6f * std::sin(0.71f * s.t) + 0.4f * std::sin(1.93f * s.t));
  return glm::vec3(s.wind.x, 0.0f, s.wind.y) * factor;
}

FlightState initial_flight_state(const Spec& spec, const Pad& take_off) {
  FlightState s;
  s.spec = spec;
  s.pos = glm::vec3(take_off.at.x, 0.0f, take_off.at.y);
  return s;
}

void flight_step(FlightState& s, const StickInput& sticks, float dt) {
  const float dead = s.spec.dead;
  const float T = shaped(dead, sticks.thr);
  const float Y = shaped(dead, sticks.yaw);
  const float P = shaped(dead, sticks.pitch);
  const float R = shaped(dead, sticks.roll);

  advance_clock(s, dt);
  const glm::vec3 w = wind_now(s);

  if (!s.armed) {
    const float k = lag(dt, 0.3f);
    s.pitch += k * (0.0f - s.pitch);
    s.roll += k * (0.0f - s.roll);
    s.spin = std::max(s.spin - 0.8f * dt, 0.0f);
    if (s.landed) {
      s.vel = glm::vec3(0.0f);
      return;
    }
    // Free fall: nothing holds it up, and the air it falls through is taken as still.
    s.vel.y -= kGravity * dt;
    const float drag = limited(s.spec.drag, kTopRate);
    s.vel.x *= 1.0f - drag * dt;
    s.vel.z *= 1.0f - drag * dt;
  } else {
    const float spin_target =
        std::min(1.0f, 0.5f * std::max(T, 0.0f) + 0.35f + 0.8f * (std::fabs(s.pitch) + std::fabs(s.roll)));
    s.spin += (spin_target - s.spin) * lag(dt, 0.2f);
    if (s.landed) {
      s.vel = glm::vec3(0.0f);
      s.pitch = 0.0f;
      s.roll = 0.0f;
      s.hold.reset();
      if (T <= 0.15f) return;
      s.landed = false;
    }
    armed_flight(s, T, Y, P, R, s.vel, s.pitch, s.roll, w, dt);
  }

  s.vel = glm::clamp(s.vel, -kTopSpeed, kTopSpeed);
  s.pos += dt * s.vel;
  keep_in_airspace(s);
  ground_contact(s);
}
