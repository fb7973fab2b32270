#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

// What a side-by-side benchmark measures: the wall clock, for passes that
// spread over worker threads, or the processor time of the calling thread,
// for passes that run on it alone and should not count the time the thread
// waited for a core on a busy machine.
enum class Timing { kWall, kThread };

inline double SecondsNow(Timing timing) {
  timespec now{};
  clock_gettime(timing == Timing::kWall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times a pass and its floor (the least work that could give the same
// result, such as a copy of the same bytes) one after the other in every
// iteration, so that both see the same machine load. The benchmark's time
// is the pass's alone: register it with UseManualTime(). The counter `name`
// is the floor's time over the pass's, the share of the floor's speed that
// the pass reaches. prepare runs untimed before each pass.
template <class Prepare, class Pass, class Floor>
void TimeBesideFloor(benchmark::State& state, Timing timing, const char* name, Prepare prepare,
                     Pass pass, Floor floor) {
  double passSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    prepare();
    const double start = SecondsNow(timing);
    pass();
    benchmark::ClobberMemory();
    const double passEnd = SecondsNow(timing);
    floor();
    benchmark::ClobberMemory();
    const double floorEnd = SecondsNow(timing);
    passSeconds += passEnd - start;
    floorSeconds += floorEnd - passEnd;
    state.SetIterationTime(passEnd - start);
  }
  if (passSeconds > 0) state.counters[name] = floorSeconds / passSeconds;
}
