// Start-up: build the context on a thread of its own, prepare the shell, then give
// the main thread to the event loop, which opens the window once it runs.
#include <curl/curl.h>
#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app_config.h"
#include "shell.h"
#include "system_os.h"
#include "time_zone.h"

namespace {

constexpr size_t kContextStackBytes = 8388608;
constexpr int kStartFailed = 101;

struct Startup {
  explicit Startup(ShellContext s) : shell(std::move(s)) {}
  ShellContext shell;
  SystemOs os;
  HostContext host{os, app_config::kAdminOrigin, [](std::function<void()> task) { std::thread(std::move(task)).detach(); }};
  int exit_code = 0;
};

void* build_context(void* out) {
  SystemOs os;
  *static_cast<std::optional<ShellContext>*>(out) = build_shell_context(os);
  return nullptr;
}

// The renderer's name is learnt while the window and the web engine come up, and
// before it whether the GL driver gives a display at all; neither is known when no
// thread can be made for it.
void learn_graphics(ShellContext& shell) {
  auto display = std::make_shared<std::promise<bool>>();
  auto name = std::make_shared<std::promise<std::string>>();
  std::shared_future<bool> display_found = display->get_future().share();
  std::shared_future<std::string> renderer = name->get_future().share();
  try {
    std::thread([display, name] {
      name->set_value(gl_renderer_name([&display](bool found) { display->set_value(found); }));
    }).detach();
  } catch (const std::system_error&) {
    return;
  }
  shell.gl_display = display_found;
  shell.renderer = renderer;
}

// The web engine draws with the GL driver even where it paints pages in memory, and
// aborts without a word when the driver gives no display. Waiting here costs
// nothing: the engine would load the same driver on this thread before the window.
bool gl_display_missing(const ShellContext& shell) {
  return shell.gl_display.valid() && !shell.gl_display.get();
}

gboolean open_window(gpointer data) {
  auto* startup = static_cast<Startup*>(data);
  if (gl_display_missing(startup->shell)) {
    tell_start_failure(nullptr, "그래픽 드라이버를 찾지 못했어요",
                       "이 프로그램의 화면 엔진은 OpenGL(EGL) 그래픽 드라이버로 화면을 그려요. 'libgl1-mesa-dri' 패키지(또는 "
                       "그래픽 카드 제조사의 드라이버)를 설치한 뒤 프로그램을 다시 시작해 주세요.");
    std::fprintf(stderr, "error while running application: setting up the application failed: no EGL display\n");
    startup->exit_code = kStartFailed;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  std::string error;
  if (!open_main_window(startup->shell, startup->host, error)) {
    std::fprintf(stderr, "error while running application: setting up the application failed: %s\n", error.c_str());
    startup->exit_code = kStartFailed;
    gtk_main_quit();
  }
  return G_SOURCE_REMOVE;
}

// Before any thread starts: the environment is not safe to change while one runs.
// The web engine's processes inherit it.
void give_web_engine_the_zone() {
  const char* tz = std::getenv("TZ");
  std::optional<std::string> zone = tz_for_web_engine(tz ? std::optional<std::string>(tz) : std::nullopt);
  if (zone) setenv("TZ", zone->c_str(), 1);
  else unsetenv("TZ");
}

}  // namespace

int main() {
  give_web_engine_the_zone();
  curl_global_init(CURL_GLOBAL_DEFAULT);

  std::optional<ShellContext> context;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attr, build_context, &context); rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", os_error_text(rc).c_str());
    return kStartFailed;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!context) {
    std::fprintf(stderr, "failed to create the application context\n");
    return kStartFailed;
  }

  g_set_prgname(app_config::kIdentifier);
  g_set_application_name(app_config::kWindowTitle);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    std::fprintf(stderr, "드론 연습 시뮬레이터를 시작하지 못했어요: cannot open display: %s\n", display ? display : "");
    return kStartFailed;
  }
  SystemOs os;
  if (!become_only_copy(os)) return 0;
  learn_graphics(*context);

  // Never freed: a remote-settings task may still be running when the window
  // closes and the process ends.
  auto* startup = new Startup(std::move(*context));
  if (std::optional<std::string> origin = test_admin_origin()) startup->host.admin_origin = *origin;
  g_idle_add(open_window, startup);
  gtk_main();
  return startup->exit_code;
}
