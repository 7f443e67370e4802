// The web engine hides the renderer's name from WebGL ("Apple GPU" on every
// computer), so the page's graphics probe cannot tell a software renderer from a
// graphics card. The shell asks the GL driver itself: one throw-away context with
// no surface, on a thread of its own, since loading a driver (a software one above
// all) takes long enough to be seen at start-up.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <functional>
#include <optional>
#include <string>

#include "egl_extensions.h"
#include "shell.h"

namespace {

constexpr size_t kNameMax = 200;

// Mesa's display without a window system picks the render node the web engine's
// own GL display draws on, or the software renderer where none is reachable; other
// drivers fall back to the window system's display.
EGLDisplay open_display() {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (has_extension(client, "EGL_MESA_platform_surfaceless") && has_extension(client, "EGL_EXT_platform_base")) {
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = get_platform_display ? get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                              : EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

// A context that never draws needs no configuration where the driver allows it;
// Mesa's display without a window system offers none to choose.
std::optional<EGLConfig> context_config(EGLDisplay display, const char* extensions) {
  if (has_extension(extensions, "EGL_KHR_no_config_context")) return EGL_NO_CONFIG_KHR;
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &configs) || configs < 1) return std::nullopt;
  return config;
}

std::string renderer_of(EGLDisplay display) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!has_extension(extensions, "EGL_KHR_surfaceless_context")) return "";
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return "";
  std::optional<EGLConfig> config = context_config(display, extensions);
  if (!config) return "";
  const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, *config, EGL_NO_CONTEXT, version);
  if (context == EGL_NO_CONTEXT) return "";
  std::string name;
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    if (const GLubyte* text = glGetString(GL_RENDERER)) name = reinterpret_cast<const char*>(text);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, context);
  return name;
}

// Driver texts are ASCII; anything else is dropped rather than passed to the page.
std::string printable(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c >= 0x20 && c < 0x7f && kept.size() < kNameMax) kept += c;
  }
  return kept;
}

}  // namespace

std::string gl_renderer_name(const std::function<void(bool)>& display_found) {
  EGLDisplay display = open_display();
  display_found(display != EGL_NO_DISPLAY);
  if (display == EGL_NO_DISPLAY) return "";
  std::string name = renderer_of(display);
  // Not terminated: the web engine may hold the same display, which EGL hands out
  // once per process, and terminating it would pull it from under the engine.
  eglReleaseThread();
  return printable(name);
}
