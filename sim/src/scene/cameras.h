// The one 3D camera and its four views: "pilot" (the learner's eye at the stand),
// "chase" (behind the airframe, turned by dragging), "top" (high above the
// circle) and "fpv" (from the nose).
#pragma once

#include <glm/vec3.hpp>

#include "components.h"
#include "flight.h"
#include "view_settings.h"

// Wheel steps zoom the pilot view by 1.12 within 1...4; a left-button drag turns
// the chase view by 0.005 rad per pixel.
void apply_mouse(CamView& view, const MouseInput& mouse);

struct CameraPose {
  glm::vec3 eye;
  float fov_y;  // radians
};

// Moves the eye (smoothed for "chase" and "top") and view.aim for one frame of
// frame_dt seconds; a long stall moves at most part of the way.
CameraPose place_camera(CamView& view, glm::vec3 eye, const FlightState& flight, const Field& field, float frame_dt);

// Step 3 of building the scene.
void spawn_camera(World& world);

void update_camera(World& world, const SystemRun& run);
