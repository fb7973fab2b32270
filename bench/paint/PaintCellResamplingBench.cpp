// Resampling a 4096 x 4096 map, in cells per second (items) beside a
// memcpy of as many cells in the same run, on the calling thread alone
// (workers 1) or in bands over the job group's workers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kSide = 4096;

void BM_ResampleFromVsMemcpy(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  const int workers = static_cast<int>(state.range(1));
  const int64_t cells = int64_t{target} * target;
  CPaintCellMap source(kSide, kSide);
  {
    CPaintCellNav nav(&source);
    for (int y = 0; y < kSide; ++y) {
      nav.Seek(0, y, 1);
      for (int x = 0; x < kSide; ++x)
        *nav.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(x * 31 + y), uint16_t(x), 0, 0};
    }
  }
  std::unique_ptr<CPaintCellMap> out;
  const CopyFloor floor(static_cast<size_t>(cells) * sizeof(CPaintCell));
  const int savedWorkers = ProcessorCount;
  ProcessorCount = workers;
  // One worker by thread time: the pass runs on this thread alone, and on a
  // busy machine the wall clock would count its waits for a core.
  TimeBesideFloor(
      state, workers == 1 ? Timing::kThread : Timing::kWall, "of_memcpy",
      [&] { out = std::make_unique<CPaintCellMap>(target, target); },
      [&] {
        CPaintCellNav to(out.get()), from(&source);
        to.ResampleFrom(from, 0);
      },
      floor);
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * cells);
}
// Smaller (boxes), the same size and larger (interpolation).
BENCHMARK(BM_ResampleFromVsMemcpy)
    ->ArgNames({"side", "workers"})
    ->ArgsProduct({{2048, 4096, 6144}, {1, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
