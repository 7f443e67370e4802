#pragma once
// What the simulation needs from the page, as an interface: the browser edge
// implements it over the window object, native tests with a fake page.
#include <memory>
#include <string>
#include <vector>

#include "flight.h"

class PageLink {
 public:
  virtual ~PageLink() = default;
  // The stick record droneIn; members that are missing or not numbers read 0.
  virtual StickInput sticks() = 0;
  // The string elements of the queue droneCmds, in order; other elements and an
  // absent queue give nothing.
  virtual std::vector<std::string> queued_commands() = 0;
  // Puts a new empty array in droneCmds.
  virtual void replace_queue() = 0;
  // Calls the page function of that name with the text, if there is one.
  virtual void call(const char* function, const std::string& text) = 0;
};

// The link as a resource of the world.
struct Page {
  std::unique_ptr<PageLink> link;
};
