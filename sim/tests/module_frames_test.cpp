// The module's frames as the page sees them: fixed steps from the sticks, the
// command queue drained after them, and states published at most every 0.05 s.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_page.h"
#include "sim_systems.h"
#include "view_settings.h"

namespace {

// Frame numbers (from 1) at which a state was published.
std::vector<int> publishing_frames(const std::vector<double>& frames) {
  Module m;
  std::vector<int> at;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::size_t before = m.page->texts_of("droneState").size();
    m.app->update(frames[i]);
    if (m.page->texts_of("droneState").size() > before) at.push_back(static_cast<int>(i + 1));
  }
  return at;
}

nlohmann::json last_state(const Module& m) {
  auto texts = m.page->texts_of("droneState");
  return texts.empty() ? nlohmann::json() : nlohmann::json::parse(texts.back());
}

TEST(Publication, AtMostEveryFiftyMillisecondsOfFrameTime) {
  struct Row {
    const char* what;
    std::vector<double> frames;
    std::vector<int> published;
  } rows[] = {
      // The browser's first frame has no previous frame to measure from.
      {"60 Hz: every third frame after a first frame of no time", {0, 1. / 60, 1. / 60, 1. / 60, 1. / 60, 1. / 60, 1. / 60},
       {4, 7}},
      {"60 Hz from the very first frame: the third one", {1. / 60, 1. / 60, 1. / 60, 1. / 60}, {3}},
      {"a 0.2 s frame publishes once and restarts the timer", {0.2, 0.04, 0.02}, {1, 3}},
      {"frames of no time never publish", {0, 0, 0, 0}, {}},
      {"time beyond 0.05 s is dropped, not carried", {0.09, 0.04, 0.02}, {1, 3}},
  };
  for (const Row& row : rows) EXPECT_EQ(publishing_frames(row.frames), row.published) << row.what;
}

TEST(Publication, StatesHaveTheRecordsKeysInByteOrder) {
  Module m;
  m.frames(4);
  auto texts = m.page->texts_of("droneState");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(R"({"armed":false,"hard":)", 0), 0u) << texts[0];
  nlohmann::json s = nlohmann::json::parse(texts[0]);
  std::vector<std::string> keys;
  for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"armed", "hard", "landed", "mode", "pitch", "roll", "spin", "t", "vx",
                                            "vy", "vz", "wind", "x", "y", "yaw", "z"}));
  EXPECT_EQ(s["z"], -15.0);
}

TEST(Commands, ArmAndThrottleLiftTheAirframeAndItLandsAgain) {
  Module m;
  m.page->queue = {std::string("arm:1")};
  m.frames(2);
  m.page->sticks.thr = 1.0f;
  m.frames(60);
  nlohmann::json up = last_state(m);
  EXPECT_TRUE(up["armed"].get<bool>());
  EXPECT_FALSE(up["landed"].get<bool>());
  EXPECT_GT(up["y"].get<double>(), 0.5);

  m.page->sticks.thr = -1.0f;
  m.frames(240);
  nlohmann::json down = last_state(m);
  EXPECT_TRUE(down["landed"].get<bool>());
  EXPECT_EQ(down["y"].get<double>(), 0.0);
  EXPECT_GT(down["hard"].get<double>(), 0.05);
}

TEST(Commands, TheQueueIsReplacedOnlyWhenItHeldAString) {
  Module m;
  m.frames(1);
  // The guides take a clear request in the frame that brings it, and then forget
  // where the last trail mark was: that is what shows the request arrived.
  const glm::vec3 marked{0.0f};
  m.app->world.res_quiet<Guides>().last_crumb = marked;
  m.page->queue = {5.0};
  m.frames(1);
  EXPECT_EQ(m.page->replaced, 0);
  EXPECT_EQ(m.page->queue.size(), 1u) << "non-strings stay for whoever put them there";
  EXPECT_EQ(m.res<Guides>().last_crumb, marked);

  m.page->queue = {5.0, std::string("trail:clear")};
  m.frames(1);
  EXPECT_EQ(m.page->replaced, 1);
  EXPECT_TRUE(m.page->queue.empty());
  EXPECT_EQ(m.res<Guides>().last_crumb, glm::vec3(1e6f));
  EXPECT_FALSE(m.res<Guides>().clear_trail);
}

TEST(Commands, AppliedInOrderAfterTheFixedStepsAndSeenByThatFramesState) {
  Module m;
  m.frames(1);
  // A later command sees the earlier ones: reset first, then arm on the pad.
  m.page->queue = {std::string("pos:3,4,-20,90"), std::string("reset:F"), std::string("arm:1"),
                   std::string("bogus:1"), std::string(""), std::string("sky:night"), std::string("cam:chase")};
  m.frames(3);  // the third frame publishes
  nlohmann::json s = last_state(m);
  EXPECT_EQ(s["x"], 6.0);
  EXPECT_EQ(s["z"], -13.0);
  EXPECT_TRUE(s["armed"].get<bool>());
  EXPECT_TRUE(s["landed"].get<bool>());
  EXPECT_EQ(m.res<Sky>().name, "night");
  EXPECT_EQ(m.res<CamView>().cam, "chase");

  // Placed in the air this frame: the state of the same frame shows the place,
  // the flight moves on from it only in the next frame's steps.
  m.page->queue = {std::string("pos:0,4,-15,0")};
  m.app->update(0.05);
  s = last_state(m);
  EXPECT_EQ(s["y"], 4.0);
  EXPECT_EQ(s["vy"], 0.0);
}

TEST(Commands, WrittenRecordsCountAsChangedForTheSystemsAfterThem) {
  Module m;
  // The command intake alone, then a watcher in place of the scene's systems.
  Schedule chain;
  chain.add(apply_cmds);
  std::vector<std::string> seen;
  chain.add([&](World& w, const SystemRun& run) {
    std::string s;
    if (w.changed_since<FlightState>(run.last_run)) s += "flight ";
    if (w.changed_since<CamView>(run.last_run)) s += "view ";
    if (w.changed_since<Guides>(run.last_run)) s += "guides ";
    if (w.changed_since<Sky>(run.last_run)) s += "sky ";
    seen.push_back(s);
  });
  World& w = m.app->world;
  chain.run(w);
  m.page->queue = {std::string("sky:day")};  // the same name still counts
  chain.run(w);
  m.page->queue = {std::string("zoom:2"), std::string("ring:1,2,3")};
  chain.run(w);
  m.page->queue = {std::string("wind:3"), 1.0};
  chain.run(w);
  m.page->queue = {std::string("nothing:here")};
  chain.run(w);
  EXPECT_EQ(seen, (std::vector<std::string>{"flight view guides sky ", "sky ", "view guides ", "flight ", ""}));
}

TEST(Sticks, AreReadAtEveryFixedStep) {
  Module m;
  m.page->queue = {std::string("arm:1")};
  m.frames(1);
  m.page->sticks = StickInput{0.5f, 1.0f, 0.0f, 0.0f};  // climb, full right yaw
  m.app->update(1.0);  // 30 steps after the first frame's 2
  EXPECT_NEAR(m.res<FlightState>().t, 32.0f / 120.0f, 1e-5f);
  EXPECT_LT(m.res<FlightState>().yaw, 0.0f);
  EXPECT_FALSE(m.res<FlightState>().landed);
}

}  // namespace

// Airframe tables at the edge of single precision, flown with full sticks in both
// modes and from every camera: every state stays a state of numbers, and every
// frame comes back (a frame whose work grew with the distance would hang here).
TEST(Frames, EdgeAirframesFlownWithFullSticksKeepAFiniteState) {
  const char* tables[] = {
      R"({"climb":3e38})",     R"({"climb":1e38})",     R"({"climb":1e8})",
      R"({"descent":3e38})",   R"({"gps_speed":3e38})", R"({"max_tilt":3e38})",
      R"({"yaw_rate":3e38})",  R"({"climb":3e38,"gps_speed":3e38,"yaw_rate":3e38,"drag":-3e38})",
      R"({"climb":-3e38,"descent":-3e38})",
  };
  const char* sticks[][2] = {{"gps", "chase"}, {"atti", "fpv"}, {"gps", "top"}, {"atti", "pilot"}};
  for (const char* table : tables) {
    for (const auto& [mode, cam] : sticks) {
      PageStart start = Module::shipped();
      start.spec_text = table;
      Module m(start);
      ASSERT_TRUE(m.app) << table;
      m.page->queue = {std::string("mode:") + mode, std::string("cam:") + cam, std::string("arm:1")};
      m.frames(2);
      m.page->sticks = {1.0f, 1.0f, 1.0f, 1.0f};
      m.frames(300);
      const nlohmann::json s = last_state(m);
      for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "mode") EXPECT_FALSE(it.value().is_null()) << table << " " << mode << ": " << it.key();
    }
  }
}
