/*
 * Builds the App from the page's start texts: parses the tables, stores the page link and the
 * shared records as world resources, then registers each system in its schedule. If the tables
 * fail, it returns null before any App is made.
 */
#include "start_up.h"

#include "propagate.h"
#include "scene.h"
#include "sim_systems.h"
#include "start_tables.h"
#include "view_settings.h"

namespace {

// Picks the system overloads: flight_step is also the flight core's own function.
using System = void (*)(World&, const SystemRun&);

}  // namespace

std::unique_ptr<App> start_module(const PageStart& start, std::unique_ptr<PageLink> page,
                                  std::string* error) {
  std::optional<StartTables> tables = start_tables(start.spec_text, start.course_text, error);
  if (!tables) return nullptr;
  const Pad& take_off = tables->take_off;

  auto app = std::make_unique<App>();
  World& world = app->world;
  world.insert_resource(Page{std::move(page)});

  world.insert_resource(ClearColor{{0.62f, 0.77f, 0.93f, 1.0f}});
  // A step of 1/120 s gives 120 flight steps per second of simulated time.
  world.res_mut<FixedClock>().step = 1.0f / 120.0f;
  world.insert_resource(initial_flight_state(tables->spec, take_off));
  world.insert_resource(StickInput{});
  CamView view;
  if (start.cam) view.cam = *start.cam;
  // The pad's two-dimensional position maps to world x and z; the camera aims one metre above it.
  view.aim = {take_off.at.x, 1.0f, take_off.at.y};
  world.insert_resource(std::move(view));
  world.insert_resource(std::move(tables->field));
  world.insert_resource(Guides{});
  Sky sky;
  if (start.sky) sky.name = *start.sky;
  world.insert_resource(std::move(sky));

  app->startup.add(System{send_ready});
  app->startup.add(System{setup_scene});
  app->first.add(System{read_sticks});
  app->fixed.add(System{flight_step});
  // apply_cmds is added first and publish_state last, so a frame's commands act before its state
  // is published.
  app->frame.add(System{apply_cmds});
  app->frame.add(System{animate_drone});
  app->frame.add(System{update_guides});
  app->frame.add(System{apply_sky});
  app->frame.add(System{update_camera});
  app->frame.add(System{publish_state});
  app->late.add(System{propagate_transforms});
  return app;
}
