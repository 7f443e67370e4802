/*
 * Tests camera control and placement. apply_mouse turns wheel events into zoom steps and
 * left-button drags into orbit. place_camera gives each named view's eye, aim and field of view,
 * and the camera system places the MainCam entity during a SceneWorld frame. Views holds the
 * shipped field, a flying state at (3, 5, -20) and a CamView. Its run method calls place_camera
 * repeatedly, feeding each eye back in, so smoothed views can be checked after they settle.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "markers.h"
#include "scene_builders.h"

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180;

void expect_near(glm::vec3 got, glm::vec3 want, float tol = 1e-4f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "axis " << i;
}

MouseInput wheel(std::vector<float> events) {
  MouseInput m;
  m.wheel = std::move(events);
  return m;
}

// Each event is one step whatever its size: positive amounts multiply zoom by 1.12 and others
// divide by it, clamped to [1, 4]. Three steps give 1.12³ = 1.404928, twelve give about 3.90, and
// the thirteenth clamps to 4.
TEST(CameraMouse, WheelZoomStepsAndLimits) {
  CamView view;
  apply_mouse(view, wheel({1}));
  EXPECT_FLOAT_EQ(view.zoom, 1.12f);
  apply_mouse(view, wheel({3, 0.5f}));
  EXPECT_FLOAT_EQ(view.zoom, 1.404928f);
  apply_mouse(view, wheel(std::vector<float>(9, 1)));  // twelve steps in all
  EXPECT_LT(view.zoom, 4);
  apply_mouse(view, wheel({1}));
  EXPECT_FLOAT_EQ(view.zoom, 4);
  apply_mouse(view, wheel({0}));  // a zero amount zooms out
  EXPECT_FLOAT_EQ(view.zoom, 4 / 1.12f);
  apply_mouse(view, wheel(std::vector<float>(20, -1)));
  EXPECT_FLOAT_EQ(view.zoom, 1);
}

TEST(CameraMouse, DragTurnsTheChaseViewOnlyWithTheButton) {
  CamView view;
  MouseInput drag;
  drag.motion = {{60, 3}, {40, -2}};
  apply_mouse(view, drag);
  EXPECT_FLOAT_EQ(view.orbit, 0);
  drag.left_down = true;
  apply_mouse(view, drag);
  // Motion only counts while the left button is held: 100 px of x motion gives −0.5 rad, which is
  // −0.005 per pixel.
  EXPECT_FLOAT_EQ(view.orbit, -0.5f);
}

struct Views {
  Field field = shipped_field();
  FlightState flight = StateBuilder().flying(5).at({3, 5, -20}).build();
  CamView view;

  CameraPose run(const std::string& cam, int frames, float dt = 1 / 60.0f, glm::vec3 eye = {0, 1.6f, 0.5f}) {
    view.cam = cam;
    CameraPose pose{eye, 0};
    // Each call starts from the previous eye, which is why smoothed views need many frames to
    // settle.
    for (int i = 0; i < frames; ++i) pose = place_camera(view, pose.eye, flight, field, dt);
    return pose;
  }
};

TEST(CameraViews, ChaseAndTopSettle) {
  Views v;
  CameraPose chase = v.run("chase", 600);
  // The settled chase eye sits 7 m behind (+z) and 3.15 m above the airframe, with the aim 0.55 m
  // above it; a quarter orbit moves the eye to +x.
  expect_near(chase.eye, {3, 5 + 3.15f, -20 + 7});
  expect_near(v.view.aim, {3, 5.55f, -20});
  EXPECT_FLOAT_EQ(chase.fov_y, 60 * kDeg);

  v.view.orbit = 3.14159265f / 2;  // a quarter turn puts the camera on the airframe's right
  chase = v.run("chase", 600, 1 / 60.0f, chase.eye);
  expect_near(chase.eye, {3 + 7, 5 + 3.15f, -20}, 1e-3f);

  const CameraPose top = v.run("top", 600);
  // The top view ignores the airframe's x: the eye is fixed at 55 m and the aim at (0, 0, -34.5).
  expect_near(top.eye, {0, 55, -0.5f});
  expect_near(v.view.aim, {0, 0, -34.5f});
  EXPECT_FLOAT_EQ(top.fov_y, 55 * kDeg);
}

TEST(CameraViews, PilotAndFpvAreSetAtOnce) {
  Views v;
  v.view.zoom = 4;
  const CameraPose pilot = v.run("pilot", 1);
  // The pilot eye is (0, 1.6, 0.3) whatever the start, and zoom 4 narrows the view to 12.5°.
  expect_near(pilot.eye, {0, 1.6f, 0.3f});
  EXPECT_FLOAT_EQ(pilot.fov_y, 12.5f * kDeg);
  // The aim is smoothed toward the airframe, faster than the chase view.
  const float k = 1 - std::exp(-8 / 60.0f);
  // The aim starts at the origin, so one frame moves it 3 × (1 − e^(−8/60)) toward the airframe's
  // x.
  EXPECT_NEAR(v.view.aim.x, 3 * k, 1e-5);

  const CameraPose fpv = v.run("fpv", 1);
  // The FPV eye is 0.5 m above and 0.4 m ahead of the airframe, looking 0.2 rad below the nose.
  // With yaw π/2 and pitch 0.1, the eye shifts 0.4 m along −x and the look dips by 0.3 rad.
  expect_near(fpv.eye, {3, 5.5f, -20.4f});
  expect_near(v.view.aim, fpv.eye + 10.0f * glm::vec3(0, -std::sin(0.2f), -std::cos(0.2f)));
  EXPECT_FLOAT_EQ(fpv.fov_y, 75 * kDeg);

  v.flight.yaw = 3.14159265f / 2;  // nose toward -x
  v.flight.pitch = 0.1f;
  const CameraPose turned = v.run("fpv", 1);
  expect_near(turned.eye, {3 - 0.4f, 5.5f, -20});
  expect_near(v.view.aim, turned.eye + 10.0f * glm::vec3(-std::cos(0.3f), -std::sin(0.3f), 0));
}

TEST(CameraViews, UnknownNamesAreThePilotView) {
  // Empty, undecoded, wrongly cased and numeric names all get the pilot eye.
  for (const std::string name : {"", "top%20", "Chase", "1"}) {
    Views v;
    expect_near(v.run(name, 1).eye, {0, 1.6f, 0.3f});
  }
}

TEST(CameraViews, StallMovesAtMostPartOfTheWay) {
  // A 5 s step or a NaN step moves the chase eye only 1 − e^(−0.6) ≈ 45% of the way toward its
  // goal.
  for (float dt : {5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Views v;
    const glm::vec3 start{0, 1.6f, 0.5f};
    const CameraPose pose = v.run("chase", 1, dt, start);
    const glm::vec3 goal{3, 8.15f, -13};
    const float share = 1 - std::exp(-0.6f);
    expect_near(pose.eye, start + (goal - start) * share);
  }
}

TEST(CameraSystem, PlacesTheMainCamera) {
  SceneWorld scene;
  scene.flight().pos = {3, 5, -20};
  scene.world.res_mut<CamView>().cam = "fpv";
  scene.frame_of(1 / 60.0f);
  const Entity cam = scene.world.first<MainCam>();
  const Transform& t = *scene.world.get<Transform>(cam);
  expect_near(t.translation, {3, 5.5f, -20.4f});
  const glm::vec3 forward = t.rotation * glm::vec3(0, 0, -1);
  expect_near(forward, glm::vec3(0, -std::sin(0.2f), -std::cos(0.2f)));
  EXPECT_FLOAT_EQ(scene.world.get<Camera3d>(cam)->fov_y, 75 * kDeg);
  // The far plane is 700.
  EXPECT_FLOAT_EQ(scene.world.get<Camera3d>(cam)->far, 700);

  scene.world.res_mut<MouseInput>().wheel = {1, 1};
  scene.frame_of(1 / 60.0f);
  // The two queued wheel steps apply within that frame: 1.12² = 1.2544.
  EXPECT_FLOAT_EQ(scene.world.res<CamView>().zoom, 1.2544f);
}

}  // namespace
