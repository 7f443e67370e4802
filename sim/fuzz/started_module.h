// The module as the page starts it, from two table texts, over a page that only
// listens and holds every stick at full travel; a few frames then build the scene,
// fly and publish.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "start_up.h"

class ListeningPage final : public PageLink {
 public:
  StickInput sticks() override { return {1.0f, 1.0f, 1.0f, -1.0f}; }
  std::vector<std::string> queued_commands() override { return {}; }
  void replace_queue() override {}
  void call(const char*, const std::string&) override {}
};

// The started application after its first frames, or nothing and the error.
inline std::unique_ptr<App> started_module(std::string_view spec, std::string_view course, std::string* error) {
  PageStart start;
  start.spec_text = std::string(spec);
  start.course_text = std::string(course);
  std::unique_ptr<App> app = start_module(start, std::make_unique<ListeningPage>(), error);
  if (app)
    for (int i = 0; i < 4; ++i) app->update(1.0 / 60);
  return app;
}
