// The ECS core: sparse-set storage, queries, and resource change ticks as systems
// see them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs.h"

namespace {

struct Speed {
  int v = 0;
};
struct Name {
  std::string text;
};
struct Counter {
  int n = 0;
};

// The entities are sorted, so the comparison does not depend on the order in which each visits
// them.
std::vector<Entity> entities_with_both(World& w) {
  std::vector<Entity> seen;
  w.each<Speed, Name>([&](Entity e, Speed&, Name&) { seen.push_back(e); });
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Removing a from the front of storage must leave b and c mapped to their own values, which
// exercises the move of the last item into the gap.
TEST(SparseSet, RemovingMovesTheLastItemIntoTheGapWithoutLosingIt) {
  World w;
  Entity a = w.spawn(), b = w.spawn(), c = w.spawn();
  w.add(a, Speed{1});
  w.add(b, Speed{2});
  w.add(c, Speed{3});
  w.remove<Speed>(a);
  EXPECT_EQ(w.get<Speed>(a), nullptr);
  ASSERT_NE(w.get<Speed>(b), nullptr);
  EXPECT_EQ(w.get<Speed>(b)->v, 2);
  EXPECT_EQ(w.get<Speed>(c)->v, 3);
  w.remove<Speed>(a);  // twice is harmless
  w.add(a, Speed{7});
  w.add(a, Speed{8});  // adding again replaces
  EXPECT_EQ(w.get<Speed>(a)->v, 8);
  // has must answer false for an entity id that was never spawned.
  EXPECT_FALSE(w.has<Speed>(999));
}

// b lacks a Name and so is skipped.
TEST(SparseSet, EachVisitsOnlyEntitiesHoldingEveryComponent) {
  World w;
  Entity a = w.spawn(), b = w.spawn(), c = w.spawn();
  w.add(a, Speed{1});
  w.add(a, Name{"a"});
  w.add(b, Speed{2});
  w.add(c, Name{"c"});
  w.add(c, Speed{3});
  EXPECT_EQ(entities_with_both(w), (std::vector<Entity>{a, c}));
  // Despawning a drops all of its components, so it leaves the query, and first<Name> then finds
  // c, the only entity left with a Name.
  w.despawn(a);
  EXPECT_EQ(entities_with_both(w), (std::vector<Entity>{c}));
  EXPECT_EQ(w.first<Name>(), c);
}

TEST(ResourceTicks, SystemsSeeWritesOfOthersSinceTheirLastRunButNotReads) {
  World w;
  w.insert_resource(Counter{});
  std::vector<bool> seen;  // what the watcher saw, frame by frame
  Schedule s;
  int frame = 0;
  // Frame 0 is the watcher's first run. Frame 1 writes through res_mut and is seen, and frame 2
  // only reads. Frame 3 writes through res_quiet, which leaves the change tick alone, and frame 4
  // marks the change without writing and is seen. Frame 5 does nothing.
  s.add([&](World& world, const SystemRun&) {
    if (frame == 1) world.res_mut<Counter>().n++;
    if (frame == 2) (void)world.res<Counter>().n;
    if (frame == 3) world.res_quiet<Counter>().n++;
    if (frame == 4) world.mark_changed<Counter>();
  });
  s.add([&](World& world, const SystemRun& run) {
    // run.first covers the insertion, which happened before either system ran.
    seen.push_back(run.first || world.changed_since<Counter>(run.last_run));
  });
  for (frame = 0; frame < 6; ++frame) s.run(w);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, true, false}));
}

TEST(ResourceTicks, ASystemDoesNotSeeItsOwnWriteOnItsNextRun) {
  World w;
  w.insert_resource(Counter{});
  std::vector<bool> seen;
  Schedule s;
  s.add([&](World& world, const SystemRun& run) {
    // The check comes before the write, so each later run compares against a last_run that already
    // covers its own earlier write.
    seen.push_back(world.changed_since<Counter>(run.last_run));
    world.res_mut<Counter>().n++;
  });
  s.run(w);
  s.run(w);
  s.run(w);
  // The first run sees the insertion, later ones only their own writes.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST(RunConditions, APassedOverSystemHasNotRunAndSeesWritesSinceItsLastRealRun) {
  World w;
  w.insert_resource(Counter{});
  std::vector<std::string> log;
  Schedule s;
  int frame = 0;
  s.add([&](World& world, const SystemRun&) { if (frame == 2) world.res_mut<Counter>().n++; });
  s.add(
      [&](World& world, const SystemRun& run) {
        log.push_back("frame " + std::to_string(frame) + (run.first ? " first" : "") +
                      (world.changed_since<Counter>(run.last_run) ? " changed" : ""));
      },
      [&](const World&) { return frame != 2 && frame != 0; });
  for (frame = 0; frame < 5; ++frame) s.run(w);
  // Frame 0 and 2 pass it over: its first run is frame 1, and frame 3 still sees
  // the write made in frame 2.
  EXPECT_EQ(log, (std::vector<std::string>{"frame 1 first changed", "frame 3 changed", "frame 4"}));
}

}  // namespace
