#include <benchmark/benchmark.h>

#include "framework/base/JobGroup.h"

namespace {

int EmptyJob(intptr_t) { return 0; }

// The fixed cost of one banded pass: post one empty job per worker band and
// wait for all of them.
void BM_PostAndWaitEmptyBatch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tCJobGroup group;
    for (int i = 0; i < jobs; ++i) group.PostFunction(EmptyJob, i);
    benchmark::DoNotOptimize(group.WaitAll());
  }
  state.SetItemsProcessed(state.iterations() * jobs);
}
BENCHMARK(BM_PostAndWaitEmptyBatch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

}  // namespace
