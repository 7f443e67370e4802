#include "state_text.h"

#include <nlohmann/json.hpp>

namespace {

// Radians to the degrees the page shows, in single precision like every other
// number of the module.
constexpr float kRadToDeg = 57.29578f;

// nlohmann's default object keeps keys sorted by byte, writes each double as its
// shortest round-trip decimal and a non-finite one as null; the page relies on all
// three. Replacing bad UTF-8 keeps the dump from throwing across the bridge.
std::string compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

double wide(float v) { return static_cast<double>(v); }

}  // namespace

std::string state_text(const FlightState& s) {
  const glm::vec3 w = wind_now(s);
  return compact({
      {"armed", s.armed},
      {"hard", wide(s.hard)},
      {"landed", s.landed},
      {"mode", s.atti ? "atti" : "gps"},
      {"pitch", wide(s.pitch * kRadToDeg)},
      {"roll", wide(s.roll * kRadToDeg)},
      {"spin", wide(s.spin)},
      {"t", wide(s.t)},
      {"vx", wide(s.vel.x)},
      {"vy", wide(s.vel.y)},
      {"vz", wide(s.vel.z)},
      {"wind", {wide(w.x), wide(w.z)}},
      {"x", wide(s.pos.x)},
      {"y", wide(s.pos.y)},
      {"yaw", wide(s.yaw * kRadToDeg)},
      {"z", wide(s.pos.z)},
  });
}

std::string ready_summary(const Spec& spec) {
  return compact({{"spec",
                   {
                       {"climb", wide(spec.climb)},
                       {"descent", wide(spec.descent)},
                       {"drag", wide(spec.drag)},
                       {"gps_speed", wide(spec.gps_speed)},
                       {"max_tilt", wide(spec.max_tilt)},
                       {"name", spec.name},
                       {"span", wide(spec.span)},
                       {"yaw_rate", wide(spec.yaw_rate)},
                   }}});
}

bool publish_due(FlightState& s, float frame_dt) {
  s.pub_timer += frame_dt;
  if (s.pub_timer < 0.05f) return false;
  s.pub_timer = 0.0f;
  return true;
}
