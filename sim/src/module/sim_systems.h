#pragma once
// The systems that wrap the flight core: the sticks read, the fixed step, the
// command intake and the state publication, plus the start-up summary to the page.
#include "ecs.h"

// Start-up: the one droneReady call with the airframe summary. Runs before the
// scene is built.
void send_ready(World& world, const SystemRun& run);
// Frame opening: the page's sticks as the frame's StickInput.
void read_sticks(World& world, const SystemRun& run);
// Fixed step: the flight model from the frame's StickInput.
void flight_step(World& world, const SystemRun& run);
// Per frame, first: drains droneCmds and applies the commands in order.
void apply_cmds(World& world, const SystemRun& run);
// Per frame, last: droneState at most every 0.05 s of frame time.
void publish_state(World& world, const SystemRun& run);
