/*
 * Tests how a saved record is named and found. label_part keeps the letters and digits of any
 * script, up to a character count. record_place builds a date folder and a file name from a
 * record's start stamp, learner and session. record_path joins a relative name under a folder only
 * when it is a plain .json name that stays inside. The helpers below build the documents and turn
 * either outcome of record_place into one comparable string.
 */
#include <gtest/gtest.h>

#include "record_names.h"

namespace {

// Every case starts from a valid schema and session. An object of fields is merged over them, so a
// case can replace the session. record({}) passes a null Json, which merges nothing.
Json record(Json fields) {
  Json doc = {{"schema", "harben.sim.session/1"}, {"session", "3f2a9c4e-1b2d-4c5e-9f00-123456789abc"}};
  if (fields.is_object()) doc.update(fields);
  return doc;
}

// A failure reads as "! " followed by its message, so one string comparison checks both outcomes.
std::string place_of(const Json& doc) {
  auto place = record_place(doc);
  return place.ok() ? place.value().date_folder + "/" + place.value().file_name : "! " + place.error();
}

TEST(RecordNames, LabelPartKeepsLettersAndDigitsOfAnyScript) {
  // The count is in characters, not bytes: three Hangul syllables of three bytes each fill n = 3.
  // Hyphen and underscore stay, while other punctuation, spaces of any kind, combining marks and
  // emoji are dropped.
  struct Case { std::string text; size_t n; std::string want; };
  const Case cases[] = {
      {"홍 길동", 20, "홍길동"},
      {"Kim, J.-S.", 20, "KimJ-S"},
      {"a-b_c", 8, "a-b_c"},
      {"...", 8, ""},
      {"3f2a9c4e-1b2d", 8, "3f2a9c4e"},
      {"1741338303123", 8, "17413383"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 20, "ABCDEFGHIJKLMNOPQRST"},
      {"Ⅻ²٣x", 20, "Ⅻ²٣x"},            // Nl, No, Nd of other scripts
      {"e\xcc\x81ñ", 20, "eñ"},           // a combining accent is no letter
      {"a\tb\u00a0c!?😀", 20, "abc"},
      {"가나다라마바사아자차카타파하", 3, "가나다"},
  };
  for (const Case& c : cases) EXPECT_EQ(label_part(c.text, c.n), c.want) << c.text;
}

TEST(RecordNames, PlaceFromStampLearnerAndSession) {
  struct Case { Json fields; std::string want; };
  // As the cases expect, only the ASCII digits of a string stamp count, and the first fourteen of
  // them make the year, month, day and time. So "２０２６-03-07T09:05:03 12345" gives 0307, 09, 05 and
  // 031234. Fewer than fourteen digits, or a number instead of a string, gives zeros, and ranges
  // are not checked. A learner's text "no" is used in place of the name unless none of its
  // characters are kept.
  const Case cases[] = {
      {{{"started_local", "2026-03-07T09:05:03"}, {"learner", {{"name", "홍길동"}}}},
       "2026-03-07/090503_홍길동_3f2a9c4e.json"},
      {{{"started_local", "2026-03-07T09:05:03.250+09:00"}, {"learner", {{"name", "홍길동"}}}},
       "2026-03-07/090503_홍길동_3f2a9c4e.json"},
      {{{"started_local", "2026-3-7T9:05:03"}}, "0000-00-00/000000_익명_3f2a9c4e.json"},
      {{{"started_local", 20260307090503}}, "0000-00-00/000000_익명_3f2a9c4e.json"},
      {{{"started_local", "2026-13-45T99:99:99"}}, "2026-13-45/999999_익명_3f2a9c4e.json"},
      {{{"started_local", "２０２６-03-07T09:05:03 12345"}}, "0307-09-05/031234_익명_3f2a9c4e.json"},
      {{{"learner", {{"no", "A-17"}, {"name", "홍길동"}}}}, "0000-00-00/000000_A-17_3f2a9c4e.json"},
      {{{"learner", {{"no", 17}, {"name", "홍길동"}}}}, "0000-00-00/000000_홍길동_3f2a9c4e.json"},
      {{{"learner", {{"no", "!!"}, {"name", "홍길동"}}}}, "0000-00-00/000000_홍길동_3f2a9c4e.json"},
      {{{"learner", {{"name", "..."}}}}, "0000-00-00/000000_익명_3f2a9c4e.json"},
      {{{"learner", Json::object()}}, "0000-00-00/000000_익명_3f2a9c4e.json"},
      {{{"learner", "홍길동"}}, "0000-00-00/000000_익명_3f2a9c4e.json"},
      {{{"learner", {{"name", "가나다라마바사아자차카타파하거너더러머버서어"}}}},
       "0000-00-00/000000_가나다라마바사아자차카타파하거너더러머버_3f2a9c4e.json"},
      {{{"session", "1741338303123"}}, "0000-00-00/000000_익명_17413383.json"},
      {{{"session", "a-b_c"}}, "0000-00-00/000000_익명_a-b_c.json"},
      {{{"session", "..."}}, "! 기록 번호가 없어요"},
      {{{"session", 12345678}}, "! 기록 번호가 없어요"},
  };
  for (const Case& c : cases) EXPECT_EQ(place_of(record(c.fields)), c.want) << c.fields.dump();
  // With no session member at all, the place fails with the same message as a session that keeps
  // no character.
  Json no_session = record({});
  no_session.erase("session");
  EXPECT_EQ(place_of(no_session), "! 기록 번호가 없어요");
}

TEST(RecordNames, RecordPathAcceptsOnlyPlainJsonNamesInside) {
  // Backslashes become slashes, and "." or empty parts are kept as written. A name is refused if
  // it has a ".." part, a leading "./" or separator, or any colon. It is also refused if its last
  // part lacks a lowercase ".json" after at least one character. 299 bytes is the longest accepted
  // name: 294 + 5 passes, 295 + 5 does not.
  struct Case { std::string name; std::string want; };  // want "" = refused
  const Case cases[] = {
      {"2026-03-07/090503_홍길동_3f2a9c4e.json", "/r/2026-03-07/090503_홍길동_3f2a9c4e.json"},
      {"2026-03-07\\090503_홍길동_3f2a9c4e.json", "/r/2026-03-07/090503_홍길동_3f2a9c4e.json"},
      {"a/./x.json", "/r/a/./x.json"},
      {"a//x.json", "/r/a//x.json"},
      {"a/x.json/.", "/r/a/x.json/."},
      {"x.json", "/r/x.json"},
      {"..json", "/r/..json"},
      {"x.JSON", ""},
      {"x.json.tmp", ""},
      {".json", ""},
      {"a/.json", ""},
      {"x", ""},
      {"../x.json", ""},
      {"a/../x.json", ""},
      {"./x.json", ""},
      {"/x.json", ""},
      {"\\x.json", ""},
      {"C:x.json", ""},
      {"a:b.json", ""},
      {"", ""},
      {std::string(295, 'a') + ".json", ""},
      {std::string(294, 'a') + ".json", "/r/" + std::string(294, 'a') + ".json"},
  };
  for (const Case& c : cases) {
    auto path = record_path("/r", c.name);
    if (c.want.empty()) {
      EXPECT_FALSE(path.ok()) << c.name;
      if (!path.ok()) {
        EXPECT_EQ(path.error(), "기록 파일이 아니에요");
      }
    } else {
      EXPECT_TRUE(path.ok()) << c.name;
      if (path.ok()) {
        EXPECT_EQ(path.value(), c.want);
      }
    }
  }
}

}  // namespace
