// Baking a layer transform into a 4096 x 4096 map, in cells per second
// (items) beside a memcpy of the same cells in the same run, on the calling
// thread alone (workers 1) or in bands over the job group's workers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kCells = int64_t{kSide} * kSide;

SLayerXFormState TransformOf(int kind) {
  SLayerXFormState t;
  t.offsetX = 3.5f;
  t.offsetY = -1.25f;
  if (kind >= 1) t.angle = 0.1f;
  if (kind == 2) t.scaleX = t.scaleY = 0.4f;
  return t;
}

void BM_TransformFromVsMemcpy(benchmark::State& state) {
  CPaintCellMap source(kSide, kSide);
  {
    CPaintCellNav nav(&source);
    for (int y = 0; y < kSide; ++y) {
      nav.Seek(0, y, 1);
      for (int x = 0; x < kSide; ++x)
        *nav.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(x * 31 + y), uint16_t(x), 0, 0};
    }
  }
  const SLayerXFormState transform = TransformOf(static_cast<int>(state.range(0)));
  const int workers = static_cast<int>(state.range(1));
  std::unique_ptr<CPaintCellMap> target;
  const CopyFloor floor(kCells * sizeof(CPaintCell));
  const int savedWorkers = ProcessorCount;
  ProcessorCount = workers;
  TimeBesideFloor(
      state, workers == 1 ? Timing::kThread : Timing::kWall, "of_memcpy",
      [&] { target = std::make_unique<CPaintCellMap>(kSide, kSide); },
      [&] {
        CPaintCellNav to(target.get()), from(&source);
        to.TransformFrom(from, transform, nullptr);
      },
      floor);
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * kCells);
}
// A translation (sliding window), a rotation (bilinear samples) and a
// rotation that shrinks to 0.4 (boxes of cells).
BENCHMARK(BM_TransformFromVsMemcpy)
    ->ArgNames({"kind", "workers"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
