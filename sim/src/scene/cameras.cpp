/*
 * Drives the single MainCam entity from CamView, FlightState and Field. update_camera first
 * applies wheel and drag input to CamView. place_camera then picks a view by the name in view.cam,
 * returns the eye and vertical field of view, and updates view.aim, which update_camera looks at
 * afterwards. Any name other than "chase", "top" or "fpv" gives the pilot-stand view.
 */
#include "cameras.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "markers.h"
#include "spawn.h"

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;
constexpr float kZoomStep = 1.12f;

glm::vec3 toward(glm::vec3 from, glm::vec3 to, float k) { return from + (to - from) * k; }

}  // namespace

void apply_mouse(CamView& view, const MouseInput& mouse) {
  for (float amount : mouse.wheel)
    view.zoom = std::clamp(amount > 0 ? view.zoom * kZoomStep : view.zoom / kZoomStep, 1.0f, 4.0f);
  if (!mouse.left_down) return;
  for (glm::vec2 move : mouse.motion) view.orbit -= 0.005f * move.x;
}

CameraPose place_camera(CamView& view, glm::vec3 eye, const FlightState& flight, const Field& field, float frame_dt) {
  // A NaN frame time counts as 0.1 s, and longer frames are capped there.
  const float dt = std::isnan(frame_dt) ? 0.1f : std::min(frame_dt, 0.1f);
  // Exponential smoothing factor. At 60 fps a ≈ 0.095 of the remaining way per frame, and at the
  // 0.1 s cap a ≈ 0.45, so even a stall moves less than half way.
  const float a = 1 - std::exp(-6 * dt);
  const glm::vec3 target = flight.pos + glm::vec3(0, 0.55f, 0);

  if (view.cam == "chase") {
    // At yaw 0 this is +z, behind a nose that faces -z; orbit turns it further about y.
    const glm::vec3 behind = rot_y(view.orbit) * glm::vec3(std::sin(flight.yaw), 0, std::cos(flight.yaw));
    view.aim = toward(view.aim, target, a);
    return {toward(eye, target + 7.0f * behind + glm::vec3(0, 2.6f, 0), a), 60 * kDeg};
  }
  if (view.cam == "top") {
    const glm::vec2 c = field.circle.center;
    view.aim = toward(view.aim, {c.x, 0, c.y - 12}, a);
    return {toward(eye, {c.x, 55, c.y + 22}, a), 55 * kDeg};
  }
  if (view.cam == "fpv") {
    const glm::vec3 nose_eye{flight.pos.x - 0.4f * std::sin(flight.yaw), flight.pos.y + 0.5f,
                             flight.pos.z - 0.4f * std::cos(flight.yaw)};
    // Looks a little below the nose line and follows the pitch; roll is not shown.
    const glm::vec3 forward = rot_y(flight.yaw) * rot_x(-0.2f - flight.pitch) * glm::vec3(0, 0, -1);
    // The fpv aim and eye are set directly, without smoothing, so they track the nose at once.
    view.aim = nose_eye + 10.0f * forward;
    return {nose_eye, 75 * kDeg};
  }
  view.aim = toward(view.aim, target, 1 - std::exp(-8 * dt));
  // The pilot eye is fixed and aim follows at the faster rate 8. Zoom narrows the field of view:
  // at zoom 2 it is 25°.
  return {{field.pilot.x, 1.6f, field.pilot.y + 0.3f}, 50 * kDeg / view.zoom};
}

void spawn_camera(World& world) {
  const Entity cam = spawn_node(world, placed({0, 1.6f, 0.5f}));
  world.add(cam, MainCam{});
  world.add(cam, Camera3d{50 * kDeg, 0.1f, 700.0f});
  // The sky preset replaces both before the first frame is drawn.
  world.add(cam, AmbientLight{{0.85f, 0.9f, 1.0f}, 950});
  world.add(cam, DistanceFog{{0.74f, 0.82f, 0.92f, 1}, 140, 480});
}

void update_camera(World& world, const SystemRun&) {
  if (world.has_resource<MouseInput>()) {
    const MouseInput& mouse = world.res<MouseInput>();
    if (!mouse.wheel.empty() || (mouse.left_down && !mouse.motion.empty()))
      apply_mouse(world.res_mut<CamView>(), mouse);
  }
  const Entity cam = world.first<MainCam>();
  // Without a MainCam entity nothing is moved, though mouse input has already been applied to
  // CamView.
  if (cam == kNoEntity) return;
  Transform& t = *world.get<Transform>(cam);
  const CameraPose pose = place_camera(world.res_mut<CamView>(), t.translation, world.res<FlightState>(),
                                       world.res<Field>(), world.res<Time>().delta);
  t.translation = pose.eye;
  t.look_at(world.res<CamView>().aim);
  world.get<Camera3d>(cam)->fov_y = pose.fov_y;
}
