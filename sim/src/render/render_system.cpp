#include "render_system.h"

#include <cstdio>
#include <memory>
#include <string>

#include <emscripten/emscripten.h>
#include <GLES3/gl3.h>

#include "app.h"
#include "components.h"
#include "gl_renderer.h"
#include "renderer_start.h"
#include "state_text.h"

namespace {

// The renderer lives in the world like any other state; it is made in its first
// frame, when the page's WebGL2 context is current, and again in the first frame
// after the context was lost and given back.
struct RenderState {
  std::shared_ptr<GlRenderer> renderer;  // null after a failed start
  RendererStart start;
  bool field_shown = false;
};

// A mark on the page's performance timeline, for benchmarks and tests to see when
// the field was first drawn whole, and drawn again after a lost context came back.
EM_JS(void, mark_field_drawn, (), { performance.mark('simcore:field-drawn'); });

// Without a camera (or a renderer, or while it starts) the page still gets its
// background, as the sRGB colour it is, since nothing goes through the tone curve.
void clear_to_background(World& world) {
  Viewport viewport = world.has_resource<Viewport>() ? world.res<Viewport>() : Viewport{};
  glm::vec4 c = world.has_resource<ClearColor>() ? world.res<ClearColor>().color : ClearColor{}.color;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport.width, viewport.height);
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// This frame's step of the start, or the field once started. False when the
// frame is the background's.
bool start_or_draw(World& world, RenderState& state) {
  GlRenderer& renderer = *state.renderer;
  const Assets& assets = world.res<Assets>();
  const StartStep step = state.start.next(
      world.res<Time>().elapsed, renderer.parallel_compile(), [&] { return renderer.programs_done(); },
      [&] { return renderer.uploads_left(assets); });
  if (step.compile) renderer.compile();
  if (step.upload) renderer.upload(assets);
  if (step.link) {
    std::string error;
    if (!renderer.link(&error)) {
      std::fprintf(stderr, "renderer: %s\n", error.c_str());
      state.renderer.reset();
      return false;
    }
  }
  if (!step.draw || !renderer.draw(world)) return false;
  if (!state.field_shown) {
    state.field_shown = true;
    mark_field_drawn();
  }
  return true;
}

}  // namespace

void render_frame(World& world, const GlContext& context) {
  if (!world.has_resource<ContextBound<RenderState>>()) world.insert_resource(ContextBound<RenderState>{});
  // A lost context would take every call as a no-op: the canvas keeps its last
  // picture (or the browser's blank) until the context is back.
  RenderState* state = world.res_quiet<ContextBound<RenderState>>().get(
      context, [] { return RenderState{std::make_shared<GlRenderer>(), {}}; });
  if (!state) return;
  if (!state->renderer || !start_or_draw(world, *state)) clear_to_background(world);
}

bool drawing_due(const World& world) {
  const Time& time = world.res<Time>();
  return time.elapsed - time.delta >= kPublishInterval;
}
