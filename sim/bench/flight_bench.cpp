// Native cost of the per-step and per-frame work of the flight core.
#include <benchmark/benchmark.h>

#include "commands.h"
#include "compiled_tables.h"
#include "flight.h"
#include "state_text.h"

namespace {

// Starts on pad H from the compiled tables, 5 up, armed and airborne, with wind and gust set. This
// makes every step run the airborne path with disturbances.
FlightState hovering() {
  const Field field = *read_field(compiled_course_json());
  FlightState s = initial_flight_state(*read_spec(compiled_drone_json()), *find_pad(field, "H"));
  s.armed = true;
  s.landed = false;
  s.pos.y = 5.0f;
  s.wind = {3.0f, 1.0f};
  s.gust = 0.25f;
  return s;
}

// Argument 0: GPS mode (the heavier path), 1: attitude mode.
void BM_FlightStep(benchmark::State& bench) {
  FlightState s = hovering();
  // Argument 1 selects attitude mode; 0 leaves GPS mode.
  s.atti = bench.range(0) == 1;
  const StickInput in{0.1f, 0.2f, 0.5f, -0.3f};
  for (auto _ : bench) {
    // The 1/120 s step matches the step the fuzzer uses.
    flight_step(s, in, 1.0f / 120.0f);
    // Keeps the state live so that the step cannot be optimised away.
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FlightStep)->Arg(0)->Arg(1);

void BM_StateText(benchmark::State& bench) {
  const FlightState s = hovering();
  for (auto _ : bench) benchmark::DoNotOptimize(state_text(s));
}
BENCHMARK(BM_StateText);

void BM_ReadCourse(benchmark::State& bench) {
  // Measures the full parse of the course text on every iteration.
  for (auto _ : bench) benchmark::DoNotOptimize(read_field(compiled_course_json()));
}
BENCHMARK(BM_ReadCourse);

}  // namespace
