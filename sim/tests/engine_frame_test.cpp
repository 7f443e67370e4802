// The frame driver: start-up once, whole fixed steps from a clock limited to
// 0.25 s per frame with the remainder carried over, then the frame chain.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"

namespace {

struct Log {
  std::vector<std::string> lines;
};

// Feeds each frame's time to one fresh App and records how many fixed steps each update reports
// running.
std::vector<int> steps_per_frame(const std::vector<double>& frames) {
  App app;
  std::vector<int> steps;
  for (double dt : frames) steps.push_back(app.update(dt));
  return steps;
}

TEST(FrameClock, RunsWholeStepsAndCarriesTheRemainder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* what;
    std::vector<double> frames;
    std::vector<int> steps;
  } rows[] = {
      {"a hidden page's 1 s frame runs at most 30 steps", {1.0}, {30}},
      {"0.25 s is exactly 30 steps", {0.25, 0.25}, {30, 30}},
      {"60 Hz display: two steps a frame", {1.0 / 60, 1.0 / 60, 1.0 / 60}, {2, 2, 2}},
      {"short frames add up", {0.004, 0.004, 0.004, 0.004, 0.004}, {0, 0, 1, 0, 1}},
      {"no time, negative time and no number run nothing", {0.0, -1.0, nan}, {0, 0, 0}},
      {"the limit drops time instead of catching up later", {5.0, 0.0}, {30, 0}},
  };
  for (const Row& row : rows) EXPECT_EQ(steps_per_frame(row.frames), row.steps) << row.what;
}

// A 1 s frame reaches systems as 0.25 s and a NaN frame as 0, so elapsed grows only by the limited
// time.
TEST(FrameClock, FrameTimeSeenBySystemsIsLimited) {
  App app;
  app.update(1.0);
  EXPECT_FLOAT_EQ(app.world.res<Time>().delta, 0.25f);
  app.update(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(app.world.res<Time>().delta, 0.0f);
  EXPECT_DOUBLE_EQ(app.world.res<Time>().elapsed, 0.25);
}

TEST(FrameOrder, StartupOnceThenFirstThenFixedStepsThenTheChainThenLate) {
  App app;
  app.world.insert_resource(Log{});
  // The labels first and second belong to the frame schedule, and opening to first.
  auto logger = [](const char* name) {
    return [name](World& w, const SystemRun&) { w.res_mut<Log>().lines.push_back(name); };
  };
  app.startup.add(logger("startup"));
  app.first.add(logger("opening"));
  app.fixed.add(logger("fixed"));
  app.frame.add(logger("first"));
  app.frame.add(logger("second"));
  app.late.add(logger("late"));
  // A zero-time update runs startup once, then the per-frame schedules with no fixed step; 2/120 s
  // then runs exactly two fixed steps before frame.
  app.update(0.0);
  app.update(2.0 / 120.0);
  EXPECT_EQ(app.world.res<Log>().lines,
            (std::vector<std::string>{"startup", "opening", "first", "second", "late", "opening", "fixed",
                                      "fixed", "first", "second", "late"}));
}

}  // namespace
