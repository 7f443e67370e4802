#include "mouse.h"

#include <emscripten/html5.h>

namespace {

constexpr unsigned short kLeftButton = 0;

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void* user) {
  // The DOM counts a roll toward the user as positive; the camera wants away.
  static_cast<MouseInput*>(user)->wheel.push_back(static_cast<float>(-e->deltaY));
  return EM_FALSE;
}

EM_BOOL on_move(int, const EmscriptenMouseEvent* e, void* user) {
  auto* input = static_cast<MouseInput*>(user);
  input->motion.emplace_back(static_cast<float>(e->movementX), static_cast<float>(e->movementY));
  // Only a press on the canvas starts a drag: one begun on a panel and slid across
  // the view turns nothing. A release the page never heard ends it here.
  if ((e->buttons & 1) == 0) input->left_down = false;
  return EM_FALSE;
}

EM_BOOL on_down(int, const EmscriptenMouseEvent* e, void* user) {
  if (e->button == kLeftButton) static_cast<MouseInput*>(user)->left_down = true;
  return EM_FALSE;
}

// Released anywhere on the page, so a drag that ends off the canvas ends.
EM_BOOL on_up(int, const EmscriptenMouseEvent* e, void* user) {
  if (e->button == kLeftButton) static_cast<MouseInput*>(user)->left_down = false;
  return EM_FALSE;
}

}  // namespace

void listen_mouse(const char* selector, MouseInput* pending) {
  emscripten_set_wheel_callback(selector, pending, EM_FALSE, on_wheel);
  emscripten_set_mousemove_callback(selector, pending, EM_FALSE, on_move);
  emscripten_set_mousedown_callback(selector, pending, EM_FALSE, on_down);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, pending, EM_FALSE, on_up);
}
