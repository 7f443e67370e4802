#include "runtime.h"

#include <utility>

#include <emscripten/html5.h>

#include "canvas.h"
#include "mouse.h"
#include "render_system.h"

namespace {

struct Runtime {
  std::unique_ptr<App> app;
  Canvas canvas;
  MouseInput pending;  // events since the last frame
  double last_ms = -1;
};

EM_BOOL frame(double now_ms, void* user) {
  Runtime& rt = *static_cast<Runtime*>(user);
  // The first frame has nothing to measure from and advances no time.
  const double dt = rt.last_ms < 0 ? 0.0 : (now_ms - rt.last_ms) / 1000.0;
  rt.last_ms = now_ms;

  World& world = rt.app->world;
  MouseInput& mouse = world.res_mut<MouseInput>();
  mouse.wheel = std::move(rt.pending.wheel);
  mouse.motion = std::move(rt.pending.motion);
  mouse.left_down = rt.pending.left_down;
  rt.pending.wheel.clear();
  rt.pending.motion.clear();

  rt.app->update(dt);
  return EM_TRUE;
}

}  // namespace

void run_in_browser(std::unique_ptr<App> app, const char* canvas_selector) {
  // Lives as long as the page: there is no shutdown.
  auto* rt = new Runtime{std::move(app), open_canvas(canvas_selector), {}, -1};
  // A page without the canvas has nothing to listen on, and the browser's event
  // helpers fail on a missing element; the simulation runs and publishes all the same.
  if (rt->canvas.size) listen_mouse(canvas_selector, &rt->pending);
  auto fit = [rt](World& world, const SystemRun&) {
    Viewport viewport = world.res<Viewport>();
    if (fit_canvas(rt->canvas, viewport)) world.res_mut<Viewport>() = viewport;
  };
  rt->app->late.add(fit, drawing_due);
  if (rt->canvas.gl)
    rt->app->late.add([rt](World& world, const SystemRun&) { render_frame(world, gl_context(rt->canvas)); },
                      drawing_due);
  emscripten_request_animation_frame_loop(frame, rt);
}
