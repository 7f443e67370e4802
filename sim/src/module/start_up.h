#pragma once
// The module's start: tables, take-off pad, the shared records and the systems in
// their schedules. The browser edge gathers the page's texts and runs the result.
#include <memory>
#include <optional>
#include <string>

#include "app.h"
#include "page_link.h"

struct PageStart {
  std::string spec_text;    // droneSpec when the page gave a string, else the compiled-in table
  std::string course_text;  // droneCourse likewise
  std::optional<std::string> cam;  // the URL's cam and sky, as written
  std::optional<std::string> sky;
};

// The application ready for its first frame, or nothing and the start-up error.
std::unique_ptr<App> start_module(const PageStart& start, std::unique_ptr<PageLink> page,
                                  std::string* error);
