// The module's entry: runs inside the page's `await init()`. It reads the page's
// tables and URL once, starts the simulation and leaves the rest to the frames.
#include <string>

#include <emscripten/emscripten.h>

#include "browser_page.h"
#include "compiled_tables.h"
#include "page_bridge.h"
#include "runtime.h"
#include "start_up.h"

namespace {

// A start that cannot go on rejects the page's init() with the reason (and says
// it on the console, where a page that only awaits would not show it).
EM_JS(void, stop_start_up, (const char* why), {
  const text = UTF8ToString(why);
  console.error(text);
  throw new Error(text);
});

}  // namespace

int main() {
  PageStart start;
  start.spec_text = window_string("droneSpec", std::string(compiled_drone_json()));
  start.course_text = window_string("droneCourse", std::string(compiled_course_json()));
  start.cam = url_param("cam");
  start.sky = url_param("sky");

  std::string error;
  std::unique_ptr<App> app = start_module(start, std::make_unique<BrowserPage>(), &error);
  if (!app) {
    stop_start_up(error.c_str());
    return 1;
  }
  run_in_browser(std::move(app), "#scene");
  return 0;
}
