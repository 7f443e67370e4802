// A page for the module's native tests: sticks and a command queue the test
// writes, and a record of every page function the module called.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compiled_tables.h"
#include "page_link.h"
#include "start_up.h"

struct FakePageState {
  StickInput sticks;
  // What droneCmds holds; numbers stand for any element that is not a string.
  std::vector<std::variant<std::string, double>> queue;
  int replaced = 0;
  std::vector<std::pair<std::string, std::string>> calls;  // function, text

  std::vector<std::string> texts_of(const std::string& function) const {
    std::vector<std::string> out;
    for (const auto& [f, text] : calls)
      if (f == function) out.push_back(text);
    return out;
  }
};

class FakePage final : public PageLink {
 public:
  explicit FakePage(std::shared_ptr<FakePageState> s) : s_(std::move(s)) {}
  StickInput sticks() override { return s_->sticks; }
  std::vector<std::string> queued_commands() override {
    std::vector<std::string> out;
    for (const auto& item : s_->queue)
      if (const auto* text = std::get_if<std::string>(&item)) out.push_back(*text);
    return out;
  }
  void replace_queue() override {
    s_->queue.clear();
    ++s_->replaced;
  }
  void call(const char* function, const std::string& text) override { s_->calls.emplace_back(function, text); }

 private:
  std::shared_ptr<FakePageState> s_;
};

// A started module over a fake page, with the shipped tables unless a test says
// otherwise.
struct Module {
  std::shared_ptr<FakePageState> page = std::make_shared<FakePageState>();
  std::unique_ptr<App> app;
  std::string error;

  explicit Module(PageStart start = shipped()) {
    app = start_module(start, std::make_unique<FakePage>(page), &error);
  }
  static PageStart shipped() {
    PageStart start;
    start.spec_text = std::string(compiled_drone_json());
    start.course_text = std::string(compiled_course_json());
    return start;
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) app->update(dt);
  }
  template <class T>
  const T& res() const {
    return app->world.res<T>();
  }
};
