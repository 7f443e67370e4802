#pragma once
// The page canvas the module draws into: its WebGL2 context, and its drawing
// buffer kept at the size the canvas shows on screen.
#include <cstdint>

#include <emscripten/html5_webgl.h>

#include "components.h"
#include "context_bound.h"

// The canvas's size on screen in CSS pixels, as the page's layout last reported
// it, and the device pixels per CSS pixel, as the browser last reported them.
struct CssSize {
  double width = 0;
  double height = 0;
  double ratio = 1;
};

struct Canvas {
  const char* selector = "#scene";
  // 0 when the browser gave no WebGL2 context: the simulation still runs and
  // publishes, it only draws nothing.
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  // Written by the page's resize observer and resolution watch; lives as long
  // as the page. Null
  // when the page has no such canvas.
  CssSize* size = nullptr;
  // How often the browser gave the context back after losing it; counted by its
  // event, lives as long as the page. Null without a context.
  std::uint32_t* restores = nullptr;
};

// Lets the canvas fill its parent element, watches its size and makes its WebGL2
// context current; a context the browser loses is asked back.
Canvas open_canvas(const char* selector);

// The context as it is now; a canvas without one counts as lost.
GlContext gl_context(const Canvas& canvas);

// The drawing buffer for the canvas's last reported on-screen size; true when it
// changed (and with it the viewport).
bool fit_canvas(const Canvas& canvas, Viewport& viewport);
