#include "renderer_start.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// A driver: compiles in the background or not, finishes its programs after so
// many questions, and has so many frames of uploads to do.
struct Driver {
  bool parallel;
  int busy_polls;
  int upload_frames;
};

// The first frames' steps at 60 frames a second, one word per frame: c compile,
// u upload, l link, D draw, - the sky alone.
std::string first_frames(Driver d, int frames = 10) {
  RendererStart start;
  std::string out;
  int polls = 0, uploads = 0;
  for (int i = 0; i < frames; ++i) {
    const double elapsed = i / 60.0;  // the first frame advances no time
    StartStep step = start.next(
        elapsed, d.parallel,
        [&] {
          EXPECT_TRUE(d.parallel) << "a foreground driver is never asked whether it is done";
          return ++polls > d.busy_polls;
        },
        [&] { return uploads < d.upload_frames; });
    std::string word;
    if (step.compile) word += 'c';
    if (step.upload) word += 'u', ++uploads;
    if (step.link) word += 'l';
    if (step.draw) word += 'D';
    out += (out.empty() ? "" : " ") + (word.empty() ? "-" : word);
  }
  return out;
}

TEST(RendererStart, SkyUntilTheWholeFieldCanBeDrawn) {
  const struct {
    const char* what;
    Driver driver;
    const char* steps;
  } rows[] = {
      // Compiled in the background from the first frame, uploaded meanwhile;
      // drawn in the frame the programs are taken.
      {"background compile, 4 busy polls", {true, 4, 2}, "c u u - - lD D D D D"},
      {"background compile done at once", {true, 0, 2}, "c ul u D D D D D D D"},
      // A foreground compile holds its frame, so it waits until the first state is out.
      {"foreground compile", {false, 0, 2}, "- u u - - - c lD D D"},
      {"uploads outlast the quiet start", {false, 0, 7}, "- u u u u u cu ul D D"},
      {"nothing to upload", {false, 0, 0}, "- - - - - - c lD D D"},
  };
  for (const auto& row : rows) EXPECT_EQ(first_frames(row.driver), row.steps) << row.what;
}

TEST(RendererStart, AFrameOfAQuarterSecondStartsTheForegroundCompile) {
  RendererStart start;
  auto nothing = [] { return false; };
  EXPECT_FALSE(start.next(0.0, false, nothing, nothing).compile);
  EXPECT_TRUE(start.next(0.25, false, nothing, nothing).compile);
}

}  // namespace
