#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

// The canvas follows its parent's size through style; its drawing buffer is then
// matched to it, so the page's layout decides how big the view is. The size
// comes from a resize observer, which the browser calls after its own layout:
// asking for the element's size in a frame, after the page's panels have
// written their texts, would force a layout of the whole page in every frame.
// It is read once here, at the start, so the first frame has it. The device
// pixel ratio (browser zoom, a move to a denser screen) is kept the same way,
// rather than asked for in every frame.
EM_JS(int, watch_size, (const char* selector, double* size), {
  const canvas = document.querySelector(UTF8ToString(selector));
  if (!canvas) return 0;
  canvas.style.width = '100%';
  canvas.style.height = '100%';
  const keepRatio = () => {
    HEAPF64[(size >> 3) + 2] = devicePixelRatio;
  };
  // Browser zoom changes the ratio and the CSS size together.
  const put = (width, height) => {
    HEAPF64[size >> 3] = width;
    HEAPF64[(size >> 3) + 1] = height;
    keepRatio();
  };
  const rect = canvas.getBoundingClientRect();
  put(rect.width, rect.height);
  new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const box = entry.borderBoxSize && entry.borderBoxSize[0];
    if (box) put(box.inlineSize, box.blockSize);
    else put(entry.contentRect.width, entry.contentRect.height);
  }).observe(canvas);
  // A new ratio at the same CSS size (a move to a denser screen) is told by a
  // media query on the current resolution, which fires once it no longer holds.
  const watchResolution = () => {
    keepRatio();
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', watchResolution, { once: true });
  };
  watchResolution();
  return 1;
});

// Left to its default, a lost context stays lost for the page's life; cancelled,
// the browser gives it back once the driver or the card is usable again.
EM_BOOL ask_back(int, const void*, void*) { return EM_TRUE; }

EM_BOOL count_restore(int, const void*, void* restores) {
  ++*static_cast<std::uint32_t*>(restores);
  return EM_FALSE;
}

}  // namespace

Canvas open_canvas(const char* selector) {
  Canvas canvas;
  canvas.selector = selector;
  auto* size = new CssSize{};
  if (watch_size(selector, &size->width)) canvas.size = size;
  else delete size;

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  // The renderer draws into its own 4x multisampled HDR target and only writes
  // the tone-mapped picture here, so the page's buffer needs no samples of its own.
  attrs.antialias = false;
  attrs.depth = false;
  attrs.stencil = false;
  attrs.alpha = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // Switching on every extension the browser offers costs tens of milliseconds
  // before the first frame; the renderer asks for the few it uses.
  attrs.enableExtensionsByDefault = false;
  canvas.gl = emscripten_webgl_create_context(selector, &attrs);
  if (canvas.gl <= 0) {
    std::fprintf(stderr, "WebGL2 context unavailable on %s (%d)\n", selector, static_cast<int>(canvas.gl));
    canvas.gl = 0;
    return canvas;
  }
  emscripten_webgl_make_context_current(canvas.gl);
  canvas.restores = new std::uint32_t{0};
  emscripten_set_webglcontextlost_callback(selector, nullptr, EM_FALSE, ask_back);
  emscripten_set_webglcontextrestored_callback(selector, canvas.restores, EM_FALSE, count_restore);
  return canvas;
}

GlContext gl_context(const Canvas& canvas) {
  // Asked in every frame rather than taken from the lost event, which the browser
  // sends a task later: a frame in between would draw into the lost context.
  if (!canvas.gl || emscripten_is_webgl_context_lost(canvas.gl)) return GlContext{true, 0};
  return GlContext{false, *canvas.restores};
}

bool fit_canvas(const Canvas& canvas, Viewport& viewport) {
  if (!canvas.size) return false;
  const double css_width = canvas.size->width, css_height = canvas.size->height;
  const double ratio = canvas.size->ratio;
  // A canvas hidden by the page (size 0) keeps a 1x1 buffer rather than none.
  const int width = std::max(1, static_cast<int>(std::lround(css_width * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(css_height * ratio)));
  if (width == viewport.width && height == viewport.height &&
      static_cast<float>(ratio) == viewport.device_pixel_ratio)
    return false;
  emscripten_set_canvas_element_size(canvas.selector, width, height);
  viewport = Viewport{width, height, static_cast<float>(ratio)};
  return true;
}
