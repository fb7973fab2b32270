#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/framework/imaging/RandomPixels.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SliceScaling.h"

namespace {

// Frame images of 48 x 48 (and 48 x 24 for three slices) with translucent
// and opaque pixels, as a widget's border graphic is, scaled to pane sizes.

void BM_NineSlice(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int repeat = static_cast<int>(state.range(1));
  CImage source(48, 48), destination(side, side);
  FillRandomPixels(source, 48u);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScaleImageNineSlice(&destination, &source, repeat));
    benchmark::ClobberMemory();
  }
  // Items are destination pixels.
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_NineSlice)
    ->ArgNames({"side", "repeat"})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ThreeSlice(benchmark::State& state) {
  const int repeat = static_cast<int>(state.range(0));
  CImage source(48, 24), destination(1024, 24);
  FillRandomPixels(source, 48u);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScaleImageThreeSlice(&destination, &source, 1, repeat));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 24);
}
BENCHMARK(BM_ThreeSlice)->ArgName("repeat")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
