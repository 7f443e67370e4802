// The texts the module hands to the page: the state record and the start-up summary.
#pragma once

#include <string>

#include "flight.h"

std::string state_text(const FlightState& state);
std::string ready_summary(const Spec& spec);

// Frame time between two publications, and before the first.
constexpr float kPublishInterval = 0.05f;

// Counts frame time toward the next publication; true when one is due. Time beyond
// the interval is dropped, so a long frame publishes once, not several times.
bool publish_due(FlightState& state, float frame_dt);
