/*
 * Tests reading the airframe table into `Spec` and the course table into `Field`. The compiled
 * copies must equal the shipped files byte for byte. Missing keys take their defaults, while wrong
 * types, out-of-range numbers, duplicate known keys and bad outer syntax are refused with an error
 * message. `start_tables` falls back to the compiled copies when the page text is unusable.
 * `numbers_of` flattens a `Spec` for whole-struct comparison, and `course_with` edits one
 * top-level key of a fixed course text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "compiled_tables.h"
#include "start_tables.h"
#include "tables.h"

namespace {

// The order here must match the numbered keys in the airframe key test. A member read into the
// wrong slot then shows as a misplaced number.
std::vector<float> numbers_of(const Spec& s) {
  return {s.mass, s.span, static_cast<float>(s.arms), s.prop, s.max_tilt, s.gps_tilt, s.tilt_tau,
          s.gps_speed, s.gps_gain, s.hold_gain, s.climb, s.descent, s.vz_tau, s.yaw_rate,
          s.yaw_tau, s.drag, s.dead};
}

// The shipped course with one top-level key replaced (or removed when value is empty).
std::string course_with(const std::string& key, const std::string& value) {
  // The base text has no closing brace, so a key can be appended after the last member; the brace
  // is added on return.
  const std::string base = R"({"pilot":[0,0],"fence":{"z":-2.5,"half":5},
    "pads":{"H":{"at":[0,-15],"size":2},"F":{"at":[6,-13],"size":2,"label":"비상착륙장"}},
    "circle":{"center":[0,-22.5],"r":7.5},"points":{"A":[0,-22.5]},
    "field":{"min":[-17.5,-80],"max":[17.5,0]})";
  std::string text = base;
  const std::string quoted = "\"" + key + "\":";
  // The search finds the first occurrence at any depth. Every key passed by the tests appears only
  // at top level in the base.
  const auto at = text.find(quoted);
  if (at != std::string::npos) {
    // Replace the existing value: up to the next top-level separator.
    int depth = 0;
    std::size_t end = at + quoted.size();
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (depth == 0) break;
        --depth;
      }
      if (c == ',' && depth == 0) break;
    }
    // A removed key becomes "_gone":0 instead of being cut out, so the commas around it stay valid
    // JSON. The replacement value can itself hold `},"key":{` to make a duplicate top-level key.
    text.replace(at, end - at, value.empty() ? "\"_gone\":0" : quoted + value);
  } else if (!value.empty()) {
    // A key absent from the base is added as a new last member.
    text += "," + quoted + value;
  }
  return text + "}";
}

std::string file_text(const std::string& path) {
  // Binary mode keeps line endings unchanged, so the comparison is truly byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Tables, CompiledCopiesAreTheShippedFilesByteForByte) {
  EXPECT_EQ(compiled_drone_json(), file_text(SIM_WEB_DIR "/drone.json"));
  EXPECT_EQ(compiled_course_json(), file_text(SIM_WEB_DIR "/course.json"));
}

TEST(Tables, ShippedFilesReadAsDescribed) {
  const auto spec = read_spec(compiled_drone_json());
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->name, "1종 무인멀티콥터 (연습 기체)");
  EXPECT_EQ(spec->arms, 4u);
  EXPECT_FLOAT_EQ(spec->gps_tilt, 18.0f);
  EXPECT_FLOAT_EQ(spec->dead, 0.06f);

  const auto field = read_field(compiled_course_json());
  ASSERT_TRUE(field);
  ASSERT_NE(find_pad(*field, "H"), nullptr);
  EXPECT_EQ(find_pad(*field, "H")->at, glm::vec2(0, -15));
  EXPECT_EQ(find_pad(*field, "F")->at, glm::vec2(6, -13));
  EXPECT_EQ(find_pad(*field, "Q"), nullptr);
  EXPECT_FLOAT_EQ(field->fence.h, 1.3f);
  EXPECT_EQ(field->points.size(), 5u);
  EXPECT_EQ(field->points.at("E"), glm::vec2(0, -72.5f));
  EXPECT_EQ(field->field.min, glm::vec2(-17.5f, -80));
  ASSERT_TRUE(field->perimeter);
  EXPECT_FLOAT_EQ(field->perimeter->behind, 1.5f);
}

TEST(Tables, EmptyObjectGivesEveryDefault) {
  const auto spec = read_spec("{}");
  ASSERT_TRUE(spec);
  const Spec defaults;
  EXPECT_EQ(spec->name, "1종 무인멀티콥터");
  EXPECT_EQ(spec->mass, defaults.mass);
  EXPECT_EQ(spec->drag, 0.42f);
  EXPECT_EQ(spec->yaw_rate, 75.0f);
  // The shipped file holds exactly the defaults, apart from the name.
  EXPECT_EQ(numbers_of(*read_spec(compiled_drone_json())), numbers_of(defaults));
}

// Each key of the airframe table fills its own member: with every number distinct,
// a key read into another member's place shows (the shipped values are the defaults).
TEST(Tables, EveryAirframeKeyFillsItsOwnMember) {
  const auto spec = read_spec(R"({"mass": 1, "span": 2, "arms": 3, "prop": 4, "max_tilt": 5,
      "gps_tilt": 6, "tilt_tau": 7, "gps_speed": 8, "gps_gain": 9, "hold_gain": 10, "climb": 11,
      "descent": 12, "vz_tau": 13, "yaw_rate": 14, "yaw_tau": 15, "drag": 16, "dead": 17})");
  ASSERT_TRUE(spec);
  const std::vector<float> want{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  EXPECT_EQ(numbers_of(*spec), want);
}

struct SpecCase {
  const char* text;
  bool ok;
};

TEST(Tables, SpecReadingRules) {
  // Arms must be written as a plain non-negative integer no greater than 64: 4.0, 4e0 and -0 are
  // refused even though they equal integers. Numbers that overflow a float once stored, such as
  // 1e39, are refused, while ±3.4e38 still fit. A repeated known key fails, but a repeated unknown
  // one is skipped. A byte-order mark, a second top-level value, a non-object and empty text all
  // fail.
  const SpecCase cases[] = {
      {R"({"arms": 6})", true},
      // The model has one arm, motor and rotor per arm: beyond 64 it would not build.
      {R"({"arms": 64})", true},
      {R"({"arms": 65})", false},
      {R"({"arms": 4294967295})", false},
      {R"({"arms": 4294967296})", false},
      {R"({"arms": 4.0})", false},
      {R"({"arms": 4e0})", false},
      {R"({"arms": -4})", false},
      {R"({"arms": -0})", false},
      {R"({"arms": "4"})", false},
      {R"({"mass": 1e2, "span": -2.5E-1, "dead": 0})", true},
      {R"({"mass": null})", false},
      {R"({"name": null})", false},
      {R"({"name": 5})", false},
      {R"({"mass": true})", false},
      {R"({"_note": {"any": [1, null, true, false]}, "wings": null})", true},
      {R"({"Name": 1})", true},  // keys are case-sensitive: unknown, skipped
      {R"({"span": 1, "span": 2})", false},
      {R"({"extra": 1, "extra": 2})", true},
      {R"({} {})", false},
      {"  {}\n\t", true},
      {"\xEF\xBB\xBF{}", false},
      {R"([])", false},
      {R"({"mass": 1e400})", false},
      // Beyond a 32-bit float: infinite once stored.
      {R"({"span": 3.4e38, "prop": -3.4e38})", true},
      {R"({"span": 1e39})", false},
      {R"({"gps_gain": -1e39})", false},
      {"", false},
  };
  for (const SpecCase& c : cases) {
    std::string error;
    const auto spec = read_spec(c.text, &error);
    EXPECT_EQ(spec.has_value(), c.ok) << c.text << " → " << error;
    // Every refusal must also leave a message in `error`.
    if (!c.ok) EXPECT_FALSE(error.empty()) << c.text;
  }
  EXPECT_EQ(read_spec(R"({"arms": 6, "mass": 1e2})")->arms, 6u);
  EXPECT_EQ(read_spec(R"({"mass": 1e2})")->mass, 100.0f);
}

TEST(Tables, RefusesPathologicalNestingWithoutCrashing) {
  // Nesting 100000 arrays deep inside a skipped key must be refused, not recursed through, while
  // 100 levels still read.
  const std::string deep = "{\"_note\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(read_spec(deep));
  const std::string fine = "{\"_note\":" + std::string(100, '[') + std::string(100, ']') + "}";
  EXPECT_TRUE(read_spec(fine));
}

struct CourseCase {
  const char* what;
  std::string text;
  bool ok;
};

TEST(Tables, CourseReadingRules) {
  // A missing or null perimeter is allowed, but a present one needs all three keys. Pairs need
  // exactly two numbers. Every coordinate and length must lie within 1 km, so 1000 passes and
  // 1000.5 fails. Keys the reader does not use, such as "ceiling", are accepted.
  const CourseCase cases[] = {
      {"base", course_with("_note", ""), true},
      {"no perimeter", course_with("perimeter", ""), true},
      {"perimeter null", course_with("perimeter", "null"), true},
      {"full perimeter", course_with("perimeter", R"({"h":1.5,"margin":1,"behind":1.5})"), true},
      {"perimeter lacks behind", course_with("perimeter", R"({"h":1.5,"margin":1})"), false},
      {"pilot with one number", course_with("pilot", "[0]"), false},
      {"pilot with three numbers", course_with("pilot", "[0,0,0]"), false},
      {"point with a string", course_with("points", R"({"A":[0,"x"]})"), false},
      {"pad without size", course_with("pads", R"({"H":{"at":[0,-15]}})"), false},
      {"fence given twice", course_with("fence", R"({"z":1,"half":2},"fence":{"z":1,"half":2})"), false},
      {"fence key twice", course_with("fence", R"({"z":1,"z":2,"half":2})"), false},
      {"missing circle", course_with("circle", ""), false},
      {"circle null", course_with("circle", "null"), false},
      {"fence h null", course_with("fence", R"({"z":1,"half":2,"h":null})"), false},
      {"page-only keys", course_with("ceiling", R"("high")"), true},
      // Only what the scene can build: every coordinate and length within 1 km.
      {"point 1 km out", course_with("points", R"({"A":[0,-22.5],"E":[-1000,1000]})"), true},
      {"point 1e9 m out", course_with("points", R"({"A":[0,-22.5],"E":[0,-1e9]})"), false},
      {"pad beyond 1 km", course_with("pads", R"({"H":{"at":[1000.5,-15],"size":2}})"), false},
      {"pad 2 km wide", course_with("pads", R"({"H":{"at":[0,-15],"size":2000}})"), false},
      {"fence half beyond a float", course_with("fence", R"({"z":-2.5,"half":1e39})"), false},
      {"fence half 1e9", course_with("fence", R"({"z":-2.5,"half":1e9})"), false},
      {"circle radius -1e30", course_with("circle", R"({"center":[0,-22.5],"r":-1e30})"), false},
      {"field 1e9 across", course_with("field", R"({"min":[-1e9,-1e9],"max":[1e9,0]})"), false},
      {"perimeter margin 1e7", course_with("perimeter", R"({"h":1.5,"margin":1e7,"behind":1.5})"), false},
      {"perimeter 1 km out", course_with("perimeter", R"({"h":1.5,"margin":1000,"behind":-1000})"), true},
  };
  for (const CourseCase& c : cases) {
    std::string error;
    EXPECT_EQ(read_field(c.text, &error).has_value(), c.ok) << c.what << ": " << error << "\n" << c.text;
  }
}

TEST(Tables, CourseDefaultsAndNameMaps) {
  // Two entries named "H" in the pads object are allowed, unlike a repeated key inside "fence".
  // The later entry replaces the earlier, leaving one pad.
  const auto field = read_field(course_with(
      "pads", R"({"H":{"at":[0,-15],"size":2},"H":{"at":[1,-16],"size":3,"label":"이착륙장"}})"));
  ASSERT_TRUE(field);
  EXPECT_FLOAT_EQ(field->fence.h, 1.3f);  // the fence omits h
  EXPECT_FALSE(field->perimeter);
  EXPECT_EQ(field->pads.size(), 1u);
  EXPECT_EQ(find_pad(*field, "H")->at, glm::vec2(1, -16));  // the later entry wins
  EXPECT_EQ(find_pad(*field, "H")->size, 3.0f);
}

}  // namespace

namespace {

TEST(StartTables, PageTextsOrCompiledCopies) {
  const auto from_page = start_tables(R"({"name":"시험 기체","climb":3})", compiled_course_json());
  ASSERT_TRUE(from_page);
  EXPECT_EQ(from_page->spec.name, "시험 기체");
  EXPECT_EQ(from_page->spec.climb, 3.0f);
  EXPECT_EQ(from_page->take_off.at, glm::vec2(0, -15));

  // Each unusable airframe text is paired with a course of "{}", which lacks the required keys.
  // The result still carries the compiled name and both compiled pads.
  for (const char* bad : {R"({"arms": 4.0})", "", "not json", "null"}) {
    const auto fallback = start_tables(bad, "{}");
    ASSERT_TRUE(fallback) << bad;
    EXPECT_EQ(fallback->spec.name, "1종 무인멀티콥터 (연습 기체)");
    EXPECT_EQ(fallback->field.pads.size(), 2u);
  }

  const std::string no_h = R"({"pilot":[0,0],"fence":{"z":-2.5,"half":5},"pads":{"F":{"at":[6,-13],"size":2}},
    "circle":{"center":[0,-22.5],"r":7.5},"points":{},"field":{"min":[-17.5,-80],"max":[17.5,0]}})";
  std::string error;
  EXPECT_FALSE(start_tables("{}", no_h, &error));
  EXPECT_EQ(error, "no entry found for key");
}

}  // namespace
