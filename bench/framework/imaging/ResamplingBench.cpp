#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bench/AllowedProcessors.h"
#include "bench/BesideFloor.h"
#include "bench/framework/imaging/RandomPixels.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"

namespace {

constexpr int kSourceSide = 4096;
constexpr int kDownSide = 1024;
constexpr int kUpSide = 5120;

// A 4096 x 4096 picture of random translucent and opaque pixels, made once.
CImage& SourceImage() {
  static CImage& image = LastingRandomImage(kSourceSide, kSourceSide, 4096u);
  return image;
}

// Beside a memset of the destination's pixels, the floor of any pass that
// writes them, with the workers of the benchmark's argument: on the
// thread's processor time with one, by the wall clock with more.
template <class Resample>
void RunResample(benchmark::State& state, int side, Resample resample) {
  const int savedWorkers = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  CImage destination(side, side);
  CImNav to(&destination);
  const CImNav from(&SourceImage());
  const Timing timing = ProcessorCount > 1 ? Timing::kWall : Timing::kThread;
  const size_t bytes = static_cast<size_t>(to.GetRowBytes()) * side;
  // The destination's pages touched up front, as the floor finds them:
  // else the first pass alone pays for the system handing them out.
  std::memset(to.GetPixelBytes(), 0, bytes);
  TimeBesideFloor(
      state, timing, "of_memset", [] {}, [&] { benchmark::DoNotOptimize(resample(to, from)); },
      [&] { std::memset(to.GetPixelBytes(), 0, bytes); });
  ProcessorCount = savedWorkers;
  // Items are pixels: items_per_second reads as Mpixel/s in its M unit.
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}

// Each with one worker, and as many as the program would use: large
// bilinear passes run in bands on the job group. The box averages take one
// worker alone.
void BM_BilinearDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavBilinear(&to, &from, 0); });
}
BENCHMARK(BM_BilinearDown)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BilinearUp(benchmark::State& state) {
  RunResample(state, kUpSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavBilinear(&to, &from, 0); });
}
BENCHMARK(BM_BilinearUp)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BoxAverageDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ShrinkNavBoxAverage(&to, &from); });
}
BENCHMARK(BM_BoxAverageDown)->ArgName("workers")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The alpha-weighted box average going down, its transparency-keeping
// bilinear sampling going up.
void BM_AreaAverageDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavAreaAverage(&to, &from); });
}
BENCHMARK(BM_AreaAverageDown)->ArgName("workers")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AreaAverageUp(benchmark::State& state) {
  RunResample(state, kUpSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavAreaAverage(&to, &from); });
}
BENCHMARK(BM_AreaAverageUp)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
