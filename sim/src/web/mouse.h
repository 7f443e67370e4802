#pragma once
// Mouse wheel, motion and the left button on the canvas, gathered between frames.
// The page keeps its own handling of these events: nothing is cancelled.
#include "components.h"

// Events land in *pending until the frame loop hands them to the world.
void listen_mouse(const char* selector, MouseInput* pending);
