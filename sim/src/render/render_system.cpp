#include "render_system.h"

#include <cstdio>
#include <memory>
#include <string>

#include <GLES3/gl3.h>

#include "components.h"
#include "gl_renderer.h"

namespace {

// The renderer lives in the world like any other state; it is made on the first
// frame, when the page's WebGL2 context is current.
struct RenderState {
  std::shared_ptr<GlRenderer> renderer;  // null after a failed start
};

// Without a camera (or a renderer) the page still gets its background, as the
// sRGB colour it is, since nothing goes through the tone curve.
void clear_to_background(World& world) {
  Viewport viewport = world.has_resource<Viewport>() ? world.res<Viewport>() : Viewport{};
  glm::vec4 c = world.has_resource<ClearColor>() ? world.res<ClearColor>().color : ClearColor{}.color;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport.width, viewport.height);
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

void render_frame(World& world, const SystemRun&) {
  if (!world.has_resource<RenderState>()) {
    auto renderer = std::make_shared<GlRenderer>();
    std::string error;
    if (!renderer->init(&error)) {
      std::fprintf(stderr, "renderer: %s\n", error.c_str());
      renderer.reset();
    }
    world.insert_resource(RenderState{renderer});
  }
  const std::shared_ptr<GlRenderer>& renderer = world.res<RenderState>().renderer;
  if (!renderer || !renderer->draw(world)) clear_to_background(world);
}
