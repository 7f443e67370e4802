#pragma once
// The engine's frame driver: a start-up schedule run once, a schedule that opens
// every frame, a fixed-step schedule fed by a clock that takes at most 0.25 s per
// frame, and the per-frame chain, followed by the engine's own late systems
// (transforms, drawing). The browser loop that calls update() lives in the page
// edge; this stays testable natively.
#include <cstdint>

#include "assets.h"
#include "components.h"
#include "ecs.h"

// The frame's time as the per-frame systems see it.
struct Time {
  float delta = 0;     // seconds, already limited to kMaxFrame
  double elapsed = 0;  // sum of the limited deltas
};

// Fixed-step clock in whole nanoseconds, so that 30 steps of 1/120 s fit a 0.25 s
// frame instead of one being lost to floating-point rounding.
struct FixedClock {
  float step = 1.0f / 120.0f;  // what the fixed systems integrate with
  std::int64_t accumulated_ns = 0;
  std::int64_t step_ns() const { return static_cast<std::int64_t>(static_cast<double>(step) * 1e9); }
};

class App {
 public:
  static constexpr float kMaxFrame = 0.25f;

  World world;
  Schedule startup;
  Schedule first;  // before the fixed steps: what they read from outside, read once a frame
  Schedule fixed;
  Schedule frame;  // the simulation's per-frame chain, in order
  Schedule late;   // engine work after the chain: transform propagation, drawing

  App() {
    world.insert_resource(Time{});
    world.insert_resource(FixedClock{});
    world.insert_resource(Assets{});
    world.insert_resource(Viewport{});
    world.insert_resource(MouseInput{});
  }

  // One browser frame of raw_dt seconds. Returns the number of fixed steps run.
  int update(double raw_dt) {
    if (!started_) {
      startup.run(world);
      started_ = true;
    }
    first.run(world);
    // A clock that ran backwards or gave no number counts as no time at all.
    float dt = raw_dt >= 0 ? static_cast<float>(raw_dt > kMaxFrame ? kMaxFrame : raw_dt) : 0.0f;
    Time& time = world.res_quiet<Time>();
    time.delta = dt;
    time.elapsed += dt;

    FixedClock& clock = world.res_quiet<FixedClock>();
    clock.accumulated_ns += static_cast<std::int64_t>(static_cast<double>(dt) * 1e9 + 0.5);
    int steps = 0;
    const std::int64_t step_ns = clock.step_ns();
    while (clock.accumulated_ns >= step_ns) {
      clock.accumulated_ns -= step_ns;
      fixed.run(world);
      ++steps;
    }
    frame.run(world);
    late.run(world);
    return steps;
  }

 private:
  bool started_ = false;
};
