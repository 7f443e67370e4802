// The page's text commands ("verb:argument") applied to the simulation's records.
#pragma once

#include <string_view>
#include <vector>

#include "flight.h"
#include "tables.h"
#include "view_settings.h"

std::vector<float> parse_nums(std::string_view arg);

// Which records a command wrote, so the engine can mark them changed.
enum Touched : unsigned {
  kTouchedFlight = 1,
  kTouchedView = 2,
  kTouchedGuides = 4,
  kTouchedSky = 8,
};

struct CommandTargets {
  FlightState& flight;
  CamView& view;
  Guides& guides;
  Sky& sky;
  const Field& field;
};

unsigned apply_command(std::string_view command, CommandTargets& targets);
