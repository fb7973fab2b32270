#include <benchmark/benchmark.h>

#include "framework/base/JobGroup.h"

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

}  // namespace
