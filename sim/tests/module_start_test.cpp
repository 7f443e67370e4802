// The module's start: which tables it flies with, what stops it, and the records
// and systems it sets up.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_page.h"
#include "state_text.h"
#include "view_settings.h"

namespace {

// The name the compiled-in airframe table gives; rows whose page text is rejected expect it, which
// shows the module fell back to that table.
constexpr const char* kShippedName = "1종 무인멀티콥터 (연습 기체)";

// The pads object holds only F, so looking up pad H during start finds nothing.
const std::string kCourseWithoutH =
    R"({"pilot":[0,0],"fence":{"z":-2.5,"half":5},"pads":{"F":{"at":[6,-13],"size":2}},)"
    R"("circle":{"center":[0,-22.5],"r":7.5},"points":{},"field":{"min":[-17.5,-80],"max":[17.5,0]}})";

// Unknown keys such as _note and extra are ignored and missing ones take defaults, while a float
// arm count, non-JSON, two values or empty text throw out the whole page table.
TEST(ModuleStart, ThePagesAirframeIsUsedOnlyWhenItReads) {
  struct Row {
    const char* what;
    std::string page_text;
    std::string name;
  } rows[] = {
      {"the shipped table", std::string(compiled_drone_json()), kShippedName},
      {"an empty object takes every default", "{}", "1종 무인멀티콥터"},
      {"a page's own name", R"({"name":"연습기","_note":"x","extra":[1,2]})", "연습기"},
      {"arms written 4.0 rejects the text", R"({"name":"x","arms":4.0})", kShippedName},
      {"not JSON", "드론", kShippedName},
      {"two values", "{} {}", kShippedName},
      {"empty text", "", kShippedName},
  };
  for (const Row& row : rows) {
    // Only the spec text is replaced, so course, cam and sky stay shipped for every row.
    PageStart start = Module::shipped();
    start.spec_text = row.page_text;
    Module m(start);
    ASSERT_TRUE(m.app) << row.what << ": " << m.error;
    EXPECT_EQ(m.res<FlightState>().spec.name, row.name) << row.what;
  }
}

// Tables the readers once took but the scene could not build (its loops never
// ended or ran out of memory): the module now starts with the compiled-in ones.
TEST(ModuleStart, TablesTheSceneCannotBuildGiveTheCompiledInOnes) {
  // Builds course text from the compiled-in course with one value set at a JSON pointer, e.g.
  // "/points/E" set to {0, -1e9}.
  auto course_with = [](const char* pointer, nlohmann::json value) {
    nlohmann::json course = nlohmann::json::parse(compiled_course_json());
    course[nlohmann::json::json_pointer(pointer)] = value;
    return course.dump();
  };
  const nlohmann::json far_field = {{"min", {-1e9, -1e9}}, {"max", {1e9, 0}}};
  const struct {
    const char* what;
    std::string spec, course;
  } rows[] = {
      {"4294967295 arms", R"({"arms":4294967295})", ""},
      {"a point 1e9 m away", "", course_with("/points/E", {0, -1e9})},
      {"a fence half of 1e39", "", course_with("/fence/half", 1e39)},
      {"a perimeter margin of 1e7", "", course_with("/perimeter/margin", 1e7)},
      {"a field of 1e9 m", "", course_with("/field", far_field)},
  };
  for (const auto& row : rows) {
    PageStart start = Module::shipped();
    // An empty string in a row leaves that table as shipped.
    if (!row.spec.empty()) start.spec_text = row.spec;
    if (!row.course.empty()) start.course_text = row.course;
    Module m(start);
    ASSERT_TRUE(m.app) << row.what << ": " << m.error;
    // After three frames each row must show the compiled-in values: four arms, fence half 5, point
    // E at (0, -72.5) and exactly one droneState text.
    m.frames(3);
    EXPECT_EQ(m.res<FlightState>().spec.arms, 4u) << row.what;
    EXPECT_EQ(m.res<Field>().fence.half, 5.0f) << row.what;
    EXPECT_EQ(m.res<Field>().points.at("E"), glm::vec2(0, -72.5f)) << row.what;
    EXPECT_EQ(m.page->texts_of("droneState").size(), 1u) << row.what;
  }
}

// Start ends with the lookup's error text and no app, and the page receives no call at all.
TEST(ModuleStart, ACourseWithoutPadHStopsTheStartBeforeAnyFrame) {
  PageStart start = Module::shipped();
  start.course_text = kCourseWithoutH;
  Module m(start);
  EXPECT_FALSE(m.app);
  EXPECT_EQ(m.error, "no entry found for key");
  EXPECT_TRUE(m.page->calls.empty());
}

TEST(ModuleStart, RecordsStartOnPadHWithTheUrlsViewAndSky) {
  Module plain;
  ASSERT_TRUE(plain.app);
  EXPECT_EQ(plain.res<ClearColor>().color, glm::vec4(0.62f, 0.77f, 0.93f, 1.0f));
  EXPECT_EQ(plain.res<FixedClock>().step, 1.0f / 120.0f);
  const FlightState& f = plain.res<FlightState>();
  // Pad H sits at (0, -15) on the ground plane, so the airframe starts there, landed and disarmed,
  // with the aim 1 m above it.
  EXPECT_EQ(f.pos, glm::vec3(0, 0, -15));
  EXPECT_TRUE(f.landed);
  EXPECT_FALSE(f.armed);
  EXPECT_FALSE(f.atti);
  EXPECT_EQ(plain.res<CamView>().cam, "pilot");
  EXPECT_EQ(plain.res<CamView>().zoom, 1.0f);
  EXPECT_EQ(plain.res<CamView>().aim, glm::vec3(0, 1, -15));
  EXPECT_EQ(plain.res<Sky>().name, "day");
  EXPECT_FALSE(plain.res<Guides>().ring);
  EXPECT_TRUE(plain.res<Guides>().guide);
  // Every axis at 1e6 puts the last crumb far from any real position, so the first trail step
  // places a crumb at once.
  EXPECT_EQ(plain.res<Guides>().last_crumb, glm::vec3(1e6f));
  EXPECT_TRUE(plain.res<Field>().pads.count("F"));

  PageStart start = Module::shipped();
  // Cam and sky from the URL are stored as given: an undecoded name and an empty sky are both
  // kept.
  start.cam = "top%20";
  start.sky = "";
  Module from_url(start);
  EXPECT_EQ(from_url.res<CamView>().cam, "top%20");
  EXPECT_EQ(from_url.res<Sky>().name, "");
}

// Nothing reaches the page before the first frame; within 30 frames droneReady comes first,
// exactly once, carrying ready_summary of the spec in use.
TEST(ModuleStart, TheFirstFrameSendsTheAirframeSummaryOnceBeforeAnyState) {
  Module m;
  EXPECT_TRUE(m.page->calls.empty()) << "nothing reaches the page before the first frame";
  m.frames(30);
  ASSERT_FALSE(m.page->calls.empty());
  EXPECT_EQ(m.page->calls.front().first, "droneReady");
  EXPECT_EQ(m.page->calls.front().second, ready_summary(m.res<FlightState>().spec));
  EXPECT_EQ(m.page->texts_of("droneReady").size(), 1u);
}

}  // namespace
