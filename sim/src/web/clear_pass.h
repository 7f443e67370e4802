#pragma once
// Fills the canvas with the background colour: the whole picture until the
// renderer draws the scene.
#include "ecs.h"

void clear_to_background(World& world, const SystemRun& run);
