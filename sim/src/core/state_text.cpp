#include "state_text.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "json_number.h"

namespace {

// Radians to the degrees the page shows, in single precision like every other
// number of the module.
constexpr float kRadToDeg = 57.29578f;

// A compact JSON object, members in the order written: the callers write them in
// byte order, as the page's records have them. Numbers are the single-precision
// values widened to double and written as the page's own JSON would write them.
class ObjectText {
 public:
  ObjectText& add(std::string_view key, const std::string& value) {
    text_ += text_.size() == 1 ? "\"" : ",\"";
    text_.append(key).append("\":").append(value);
    return *this;
  }
  std::string close() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

std::string number(float v) { return json_number(static_cast<double>(v)); }

std::string flag(bool v) { return v ? "true" : "false"; }

// Replacing bad UTF-8 keeps the dump from throwing across the bridge.
std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string state_text(const FlightState& s) {
  const glm::vec3 w = wind_now(s);
  return ObjectText()
      .add("armed", flag(s.armed))
      .add("hard", number(s.hard))
      .add("landed", flag(s.landed))
      .add("mode", quoted(s.atti ? "atti" : "gps"))
      .add("pitch", number(s.pitch * kRadToDeg))
      .add("roll", number(s.roll * kRadToDeg))
      .add("spin", number(s.spin))
      .add("t", number(s.t))
      .add("vx", number(s.vel.x))
      .add("vy", number(s.vel.y))
      .add("vz", number(s.vel.z))
      .add("wind", "[" + number(w.x) + "," + number(w.z) + "]")
      .add("x", number(s.pos.x))
      .add("y", number(s.pos.y))
      .add("yaw", number(s.yaw * kRadToDeg))
      .add("z", number(s.pos.z))
      .close();
}

std::string ready_summary(const Spec& spec) {
  const std::string airframe = ObjectText()
                                   .add("climb", number(spec.climb))
                                   .add("descent", number(spec.descent))
                                   .add("drag", number(spec.drag))
                                   .add("gps_speed", number(spec.gps_speed))
                                   .add("max_tilt", number(spec.max_tilt))
                                   .add("name", quoted(spec.name))
                                   .add("span", number(spec.span))
                                   .add("yaw_rate", number(spec.yaw_rate))
                                   .close();
  return ObjectText().add("spec", airframe).close();
}

bool publish_due(FlightState& s, float frame_dt) {
  s.pub_timer += frame_dt;
  if (s.pub_timer < kPublishInterval) return false;
  s.pub_timer = 0.0f;
  return true;
}
