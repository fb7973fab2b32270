#include <benchmark/benchmark.h>

#include <cstdint>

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

}  // namespace
