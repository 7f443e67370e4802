// How long `sessions_list` keeps the window busy over a full folder of records.
#include <chrono>
#include <cstdio>

#include "../test/scratch.h"
#include "sessions.h"

int main() {
  ScratchOs os;
  std::string record(6000, ' ');
  record.replace(0, 60, R"({"schema":"harben.sim.session/1","session":"abcdef12","n":1})");
  for (int i = 0; i < 2000; ++i)
    put_file(os.records() + "/2026-03-" + std::to_string(1 + i % 28) + "/r" + std::to_string(i) + ".json", record,
             1700000000 + i);
  double best = 1e9;
  size_t listed = 0;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    auto result = sessions_list(os);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    listed = result.ok() ? result.value().size() : 0;
    if (ms < best) best = ms;
  }
  std::printf("sessions_list over 2000 records: %.1f ms (best of 5, %zu listed; goal < 100 ms)\n", best, listed);
  return listed == 2000 ? 0 : 1;
}
