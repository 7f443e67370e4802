#pragma once
// The renderer as an engine system, registered in App::late after transform
// propagation: it draws the world into the current WebGL2 context once per frame.
#include "context_bound.h"
#include "ecs.h"

// The canvas is left alone until the frame after the simulation's first state.
// A new WebGL context's first drawn frames cost the browser a long wait for its
// GPU side to settle, and the renderer's code is compiled when it first runs;
// either would hold back the frames that lead to that state, and the page's
// frame that answers it. The renderer, and whatever keeps the canvas, run on
// this condition.
bool drawing_due(const World& world);

// Draws nothing while the context is lost; once it is given back, the renderer
// starts again from the world's asset stores.
void render_frame(World& world, const GlContext& context);
