#include "clear_pass.h"

#include <GLES3/gl3.h>

#include "components.h"

void clear_to_background(World& world, const SystemRun&) {
  const Viewport& viewport = world.res<Viewport>();
  // The page's buffer holds sRGB values as they go to the screen, so the sRGB
  // colour is written as it stands.
  const glm::vec4& c = world.res<ClearColor>().color;
  glViewport(0, 0, viewport.width, viewport.height);
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}
