// How long `sessions_list` keeps the window busy over a full folder of records.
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

}  // namespace

int main() {
  bool ok = measure(20) && measure(3000);
  return ok ? 0 : 1;
}
