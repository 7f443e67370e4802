#pragma once
// Transform propagation: world matrices and inherited visibility down the
// parent-child hierarchy, once per frame in the late schedule, so whatever the
// frame's systems moved is drawn where it now is.
#include "ecs.h"

void propagate_transforms(World& world, const SystemRun& run);
