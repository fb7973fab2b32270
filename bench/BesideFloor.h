#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

// What a side-by-side benchmark measures: the wall clock, for passes that
// spread over worker threads, or the processor time of the calling thread,
// for passes that run on it alone and should not count the time the thread
// waited for a core on a busy machine.
enum class Timing { kWall, kThread };

inline double SecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double SecondsNow(Timing timing) {
  return SecondsOf(timing == Timing::kWall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID);
}

// What a floor that needs no preparation of its own is prepared with.
struct NoPreparation {
  void operator()() const {}
};

// Times a pass and its floor (the least work that could give the same
// result, such as a copy of the same bytes) one after the other in every
// iteration, so that both see the same machine load. The benchmark's time
// is the pass's alone: register it with UseManualTime(). The counter `name`
// is the floor's time over the pass's, the share of the floor's speed that
// the pass reaches. prepare runs untimed before each pass, and
// prepareFloor, when given, before each floor, so that a floor that works
// on the pass's data starts from the state the pass started from rather
// than from where the pass left the data. By the wall
// clock, "pass_cores" is the process's processor time over the wall time of
// the pass: the cores the pass had on average, which on a busy machine
// bounds what its workers can gain; "cpu_share" is the floor's processor
// time over the pass's.
template <class Prepare, class Pass, class Floor, class PrepareFloor = NoPreparation>
void TimeBesideFloor(benchmark::State& state, Timing timing, const char* name, Prepare&& prepare,
                     Pass&& pass, Floor&& floor, PrepareFloor&& prepareFloor = {}) {
  constexpr bool kPreparesFloor =
      !std::is_same_v<std::remove_cvref_t<PrepareFloor>, NoPreparation>;
  double passSeconds = 0;
  double passProcessSeconds = 0;
  double floorSeconds = 0;
  double floorProcessSeconds = 0;
  for (auto _ : state) {
    prepare();
    const double processStart = SecondsOf(CLOCK_PROCESS_CPUTIME_ID);
    const double start = SecondsNow(timing);
    pass();
    benchmark::ClobberMemory();
    const double passEnd = SecondsNow(timing);
    passProcessSeconds += SecondsOf(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    prepareFloor();
    const double floorProcessStart = SecondsOf(CLOCK_PROCESS_CPUTIME_ID);
    // Without a preparation the floor's time runs on from the pass's end.
    const double floorStart = kPreparesFloor ? SecondsNow(timing) : passEnd;
    floor();
    benchmark::ClobberMemory();
    const double floorEnd = SecondsNow(timing);
    floorProcessSeconds += SecondsOf(CLOCK_PROCESS_CPUTIME_ID) - floorProcessStart;
    passSeconds += passEnd - start;
    floorSeconds += floorEnd - floorStart;
    state.SetIterationTime(passEnd - start);
  }
  if (passSeconds <= 0) return;
  state.counters[name] = floorSeconds / passSeconds;
  if (timing != Timing::kWall) return;
  state.counters["pass_cores"] = passProcessSeconds / passSeconds;
  // The same share in processor time, which a busy machine bends less.
  if (passProcessSeconds > 0)
    state.counters["cpu_share"] = floorProcessSeconds / passProcessSeconds;
}

// The wall-clock form with nothing to prepare between iterations.
template <class Pass, class Floor>
void RunBesideFloor(benchmark::State& state, const char* counter, Pass&& pass, Floor&& floor) {
  TimeBesideFloor(state, Timing::kWall, counter, [] {}, pass, floor);
}

// Two page-aligned buffers for a memcpy floor that no placement slows down.
class CopyFloor {
 public:
  explicit CopyFloor(size_t bytes)
      : m_bytes(bytes), m_from(Allocate(bytes)), m_to(Allocate(bytes)) {
    std::memset(m_from.get(), 1, bytes);
    std::memset(m_to.get(), 0, bytes);
  }
  void operator()() const { std::memcpy(m_to.get(), m_from.get(), m_bytes); }

 private:
  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  static std::unique_ptr<unsigned char, Free> Allocate(size_t bytes) {
    constexpr size_t kPage = 4096;
    return std::unique_ptr<unsigned char, Free>(static_cast<unsigned char*>(
        std::aligned_alloc(kPage, (bytes + kPage - 1) / kPage * kPage)));
  }

  size_t m_bytes;
  std::unique_ptr<unsigned char, Free> m_from;
  std::unique_ptr<unsigned char, Free> m_to;
};
