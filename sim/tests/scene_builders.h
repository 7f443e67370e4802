// A world holding what the scene systems read, built from the shipped tables.
#pragma once

#include <string>

#include "app.h"
#include "builders.h"
#include "components.h"
#include "scene.h"
#include "view_settings.h"

// Dereferences read_spec's result, so the compiled-in airframe text must parse.
inline Spec shipped_spec() { return *read_spec(compiled_drone_json()); }

class SceneWorld {
 public:
  // Resources go in before startup runs because setup_scene reads them. The field must hold a pad
  // H, whose place gives both the starting flight state and the camera aim 1 m above it.
  explicit SceneWorld(Field field = shipped_field(), Spec spec = shipped_spec()) {
    world.insert_resource(ClearColor{});
    world.insert_resource(Time{});
    world.insert_resource(Assets{});
    world.insert_resource(MouseInput{});
    world.insert_resource(initial_flight_state(spec, *find_pad(field, "H")));
    CamView view;
    view.aim = {find_pad(field, "H")->at.x, 1.0f, find_pad(field, "H")->at.y};
    world.insert_resource(view);
    world.insert_resource(field);
    world.insert_resource(Guides{});
    world.insert_resource(Sky{});
    // Frame systems run in the order added: drone pose, guides, sky, then camera.
    startup.add(setup_scene);
    frame.add(animate_drone);
    frame.add(update_guides);
    frame.add(apply_sky);
    frame.add(update_camera);
    startup.run(world);
  }

  // One frame of dt seconds through the scene's per-frame chain.
  void frame_of(float dt) {
    // Both delta and elapsed advance, so systems driven by either, such as the ring's breathing,
    // see the step.
    Time& t = world.res_quiet<Time>();
    t.delta = dt;
    t.elapsed += dt;
    frame.run(world);
  }

  FlightState& flight() { return world.res_mut<FlightState>(); }
  Guides& guides() { return world.res_mut<Guides>(); }

  template <class Marker>
  int count() {
    int n = 0;
    world.each<Marker>([&](Entity, Marker&) { ++n; });
    return n;
  }
  template <class Marker>
  Transform& transform_of() {
    return *world.get<Transform>(world.first<Marker>());
  }
  // An entity counts as shown unless its Visibility is Hidden; it must have a Visibility
  // component.
  bool shown(Entity e) { return *world.get<Visibility>(e) != Visibility::Hidden; }

  World world;
  Schedule startup;
  Schedule frame;
};
