// Small builders so each test states only what matters to it.
#pragma once

#include <string>

#include "compiled_tables.h"
#include "flight.h"
#include "tables.h"

inline Field shipped_field() { return *read_field(compiled_course_json()); }

constexpr float kStep = 1.0f / 120.0f;

// A state on pad H of the shipped course with the default airframe, then adjusted.
class StateBuilder {
 public:
  StateBuilder() : s_(initial_flight_state(Spec{}, *find_pad(shipped_field(), "H"))) {}
  StateBuilder& armed(bool v = true) { s_.armed = v; return *this; }
  StateBuilder& flying(float height) { s_.pos.y = height; s_.landed = false; return *this; }
  StateBuilder& at(glm::vec3 p) { s_.pos = p; return *this; }
  StateBuilder& moving(glm::vec3 v) { s_.vel = v; return *this; }
  StateBuilder& atti(bool v = true) { s_.atti = v; return *this; }
  StateBuilder& wind(glm::vec2 w, float gust = 0.0f) { s_.wind = w; s_.gust = gust; return *this; }
  StateBuilder& hard(float v) { s_.hard = v; return *this; }
  FlightState build() const { return s_; }

 private:
  FlightState s_;
};

inline StickInput sticks(float thr, float yaw = 0, float pitch = 0, float roll = 0) {
  return StickInput{thr, yaw, pitch, roll};
}

// Runs n fixed steps with the same sticks.
inline void fly(FlightState& s, const StickInput& in, int n) {
  for (int i = 0; i < n; ++i) flight_step(s, in, kStep);
}
