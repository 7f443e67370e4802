#pragma once
// The page link over the real window: droneIn, droneCmds and the page's
// functions, through the page bridge.
#include "page_link.h"

class BrowserPage final : public PageLink {
 public:
  StickInput sticks() override;
  std::vector<std::string> queued_commands() override;
  void replace_queue() override;
  void call(const char* function, const std::string& text) override;
};
