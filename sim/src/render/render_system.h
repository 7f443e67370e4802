#pragma once
// The renderer as an engine system: registered in App::late after transform
// propagation, it draws the world into the current WebGL2 context once per frame.
#include "ecs.h"

void render_frame(World& world, const SystemRun& run);
