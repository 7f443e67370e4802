#pragma once
// The browser runtime: binds the started application to the page canvas and
// drives it from the browser's animation frames for the life of the page.
#include <memory>

#include "app.h"

void run_in_browser(std::unique_ptr<App> app, const char* canvas_selector);
