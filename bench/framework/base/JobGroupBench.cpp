#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/base/JobGroup.h"
#include "bench/BesideFloor.h"

namespace {

int EmptyJob(intptr_t) { return 0; }

// The fixed cost of one banded pass: with the given worker count, post one
// empty job per worker band, as the posting code splits a batch, and wait
// for all of them.
void BM_PostAndWaitEmptyBatch(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  const int bands = tCJobGroup::GetWorkerCount();
  for (auto _ : state) {
    tCJobGroup group;
    for (int band = 0; band < bands; ++band) group.PostFunction(EmptyJob, band);
    benchmark::DoNotOptimize(group.WaitAll());
  }
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * bands);
}
BENCHMARK(BM_PostAndWaitEmptyBatch)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime();

// A job of pure arithmetic, about a millisecond long, that touches no
// memory: what a batch of them gains over one thread is what the pool and
// the machine allow any banded pass, whatever its memory traffic.
int SpinJob(intptr_t rounds) {
  uint64_t value = static_cast<uint64_t>(rounds);
  for (intptr_t round = 0; round < rounds; ++round) value = value * 6364136223846793005u + 1;
  benchmark::DoNotOptimize(value);
  return 0;
}

constexpr intptr_t kSpinRounds = 1 << 20;

// The same work (one spin job per worker) in a batch on the pool beside
// the calling thread running it all; "xOneThread" is the speed-up by the
// wall clock, to be read beside the machine's load.
void BM_SpinBatch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  RunBesideFloor(
      state, "xOneThread",
      [&] {
        tCJobGroup group;
        for (int job = 0; job < jobs; ++job) group.PostFunction(SpinJob, kSpinRounds);
        group.WaitAll();
      },
      [&] {
        for (int job = 0; job < jobs; ++job) SpinJob(kSpinRounds);
      });
}
BENCHMARK(BM_SpinBatch)->ArgName("jobs")->Arg(2)->Arg(4)->Arg(8)->UseManualTime();

// When each job of a batch starts, against the moment its first job is
// posted. Each job holds its worker for a while, as a band of a banded pass
// does, so that every job needs a worker of its own; the pause between
// batches lets the workers' processors fall idle, as between the passes of
// a stroke. "first_us" and "last_us" are the medians over the batches of
// the first and the last start, "last_p90_us" the last start that nine
// batches in ten stay under, and "workers" the mean count of threads that
// ran a batch's jobs (below the job count, a job waited for a worker to
// finish another).
using StartClock = std::chrono::steady_clock;

struct StartedJobs {
  static constexpr int kMostJobs = 16;
  std::array<StartClock::time_point, kMostJobs> start{};
  std::array<std::thread::id, kMostJobs> thread{};
};

constexpr auto kJobLength = std::chrono::microseconds(200);

int NoteStartAndHold(intptr_t target, intptr_t job) {
  const auto now = StartClock::now();
  auto* started = reinterpret_cast<StartedJobs*>(target);
  started->start[job] = now;
  started->thread[job] = std::this_thread::get_id();
  while (StartClock::now() - now < kJobLength) {
  }
  return 0;
}

double Median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_JobStartLatency(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const auto pause = std::chrono::milliseconds(state.range(1));
  std::vector<double> first;
  std::vector<double> last;
  double workers = 0;
  const auto microseconds = [](StartClock::duration span) {
    return std::chrono::duration<double, std::micro>(span).count();
  };
  for (auto _ : state) {
    std::this_thread::sleep_for(pause);
    StartedJobs started;
    const auto posted = StartClock::now();
    {
      tCJobGroup group;
      for (int job = 0; job < jobs; ++job)
        group.Post(NoteStartAndHold, reinterpret_cast<intptr_t>(&started), job);
      group.WaitAll();
    }
    const auto done = StartClock::now();
    state.SetIterationTime(std::chrono::duration<double>(done - posted).count());
    const auto [earliest, latest] =
        std::minmax_element(started.start.begin(), started.start.begin() + jobs);
    first.push_back(microseconds(*earliest - posted));
    last.push_back(microseconds(*latest - posted));
    std::sort(started.thread.begin(), started.thread.begin() + jobs);
    workers += static_cast<double>(
        std::unique(started.thread.begin(), started.thread.begin() + jobs) - started.thread.begin());
  }
  if (last.empty()) return;
  state.counters["first_us"] = Median(first);
  state.counters["last_us"] = Median(last);
  std::sort(last.begin(), last.end());
  state.counters["last_p90_us"] = last[last.size() * 9 / 10];
  state.counters["workers"] = workers / static_cast<double>(last.size());
}
BENCHMARK(BM_JobStartLatency)
    ->ArgNames({"jobs", "pause_ms"})
    ->Args({2, 2})
    ->Args({4, 2})
    ->Args({8, 2})
    ->Args({8, 0})
    ->UseManualTime();

}  // namespace
