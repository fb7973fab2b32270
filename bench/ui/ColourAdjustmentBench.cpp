#include <benchmark/benchmark.h>

#include "bench/AllowedProcessors.h"
#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "ui/dialogs/ColourAdjustment.h"

// The colour adjustment's final apply over a 4096 x 4096 layer full of
// paint (hue shift, saturation and contrast together), beside a plain
// per-cell copy of the same cells into another layer, with one worker and
// with as many as the process may use.

namespace {

constexpr int kSide = 4096;

struct SLayers {
  CLayer layer;
  CLayer copy;
  SLayers() {
    layer.Resize(kSide, kSide);
    copy.Resize(kSide, kSide);
    CPaintCellNav cells(layer.GetPaintCellMap());
    for (int row = 0; row < cells.GetHeight(); ++row) {
      cells.Seek(0, row, 1);
      for (int col = 0; col < cells.GetWidth(); ++col)
        *cells.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(row * 977 + col * 131), 100,
                              0, 0};
    }
  }
};

void BM_ColourAdjustment4096(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  SLayers layers;
  const SColourAdjustment adjustment{0, 0, 0.2f, 0.0f, 0.3f, 0.25f, 0, 0};
  const tCRect whole{0, 0, kSide, kSide};
  // One worker on the thread's processor time, more by the wall clock.
  const Timing timing = ProcessorCount > 1 ? Timing::kWall : Timing::kThread;
  TimeBesideFloor(
      state, timing, "copy_over_adjust", [] {},
      [&] { AdjustColourRegion(&layers.layer, &layers.layer, whole, adjustment, 0.0f, nullptr); },
      [&] {
        CPaintCellNav from(layers.layer.GetPaintCellMap());
        CPaintCellNav to(layers.copy.GetPaintCellMap());
        for (int row = 0; row < kSide; ++row) {
          from.Seek(0, row, 0);
          to.Seek(0, row, 1);
          for (int col = 0; col < kSide; ++col) *to.NextCell(1) = *from.NextCell(0);
        }
      });
  ProcessorCount = savedWorkers;
}
BENCHMARK(BM_ColourAdjustment4096)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
