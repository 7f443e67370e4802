// The exam-field scene: built once at start-up from the course and airframe
// records, then kept up to date by four per-frame systems, which run in this order
// between the command intake and the state publication:
// animate_drone, update_guides, apply_sky, update_camera.
#pragma once

#include "airframe.h"
#include "cameras.h"
#include "guides.h"
#include "sky.h"

// Builds everything the view shows. Reads Field and FlightState; needs Assets.
void setup_scene(World& world, const SystemRun& run);
