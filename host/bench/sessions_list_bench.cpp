// How long `sessions_list` keeps the window busy over a full folder of records.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "sessions.h"

#ifdef _WIN32
#include "scratch_win32.h"

// The records folder of the wine prefix's Documents, emptied before and after.
struct BenchOs : SystemOs {
  BenchOs() { remove_all(folder()); }
  ~BenchOs() override { remove_all(folder()); }
  static std::string folder() { return documents_known_folder() + "\\HarbenSim"; }
  std::string records() const { return folder() + "\\drone"; }
};
#else
#include "../test/scratch.h"
using BenchOs = ScratchOs;
#endif

namespace {

// A page-written record of an item run with `rows` track rows (10 a second).
std::string page_record(int rows) {
  std::string track;
  for (int i = 0; i < rows; ++i) {
    if (i) track += ",";
    track += "[" + std::to_string(i / 10.0).substr(0, 6) + ",1.25,3.5,-12.75,-0.12,0]";
  }
  return R"({"schema":"harben.sim.session/1","product":"drone","session":"3f2a9c4e-1b2d-4c5e-9f00-123456789abc",)"
         R"("started_local":"2026-03-07T09:05:03","learner":{"name":"홍길동"},"app":{"device":"d","version":"0.1.2"},)"
         R"("mode":"item","settings":{"wind":"1","sky":"day","side":"rand"},"result":{"passed":true,"fail":null,)"
         R"("sec":300,"items":[{"id":"hover","title":"정지비행","result":"S","why":[]}]},)"
         R"("track":{"cols":["t","x","y","z","yaw","item"],"rows":[)" + track + "]}}";
}

bool measure(int rows) {
  BenchOs os;
  std::string record = page_record(rows);
  for (int i = 0; i < 2000; ++i)
    put_file(os.records() + "/2026-03-" + std::to_string(1 + i % 28) + "/r" + std::to_string(i) + ".json", record,
             1700000000 + i);
  double best = 1e9;
  size_t listed = 0;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    auto result = sessions_list(os);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    listed = result.ok() ? result.value().size() : 0;
    if (ms < best) best = ms;
  }
  std::printf("sessions_list over 2000 records of %zu bytes (%d track rows): %.1f ms (best of 3; goal < 100 ms)\n",
              record.size(), rows, best);
  return listed == 2000;
}

// A flight school's year: `files` records over 365 day folders, one in fifty a long
// flight. A save walks the folder for the temporaries of killed saves, so its cost
// grows with the year as the listing's does.
bool measure_year(int files) {
  BenchOs os;
  std::string item = page_record(20);
  std::string exam = page_record(3000);
  for (int i = 0; i < files; ++i) {
    char day[16];
    std::snprintf(day, sizeof day, "2026-%02d-%02d", 1 + (i % 365) / 31, 1 + (i % 365) % 31);
    put_file(os.records() + "/" + day + "/0905" + std::to_string(10 + i % 50) + "_연습생" + std::to_string(i % 300) + "_" +
                 std::to_string(i) + ".json",
             i % 50 ? item : exam, 1700000000 + i);
  }
  auto timed = [](auto work) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      auto start = std::chrono::steady_clock::now();
      work(run);
      best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  };
  size_t listed = 0;
  double list_ms = timed([&](int) {
    auto result = sessions_list(os);
    listed = result.ok() ? result.value().size() : 0;
  });
  bool saved = true;
  double save_ms = timed([&](int run) {
    std::string record = item;
    record.replace(record.find("3f2a9c4e"), 8, "5aved00" + std::to_string(run));
    saved = saved && session_save(os, record).ok();
  });
  std::printf("a year of %d records in 365 day folders: sessions_list %.1f ms, session_save %.1f ms (best of 3)\n", files,
              list_ms, save_ms);
  return saved && listed == std::min<size_t>(files, kMaxListedRecords);
}

}  // namespace

int main() {
  bool ok = measure(20) && measure(3000) && measure_year(0) && measure_year(5000) && measure_year(20000);
  return ok ? 0 : 1;
}
