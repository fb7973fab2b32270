#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/BesideFloor.h"
#include "bench/framework/imaging/RandomPixels.h"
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
// writes them.
template <class Resample>
void RunResample(benchmark::State& state, int side, Resample resample) {
  CImage destination(side, side);
  CImNav to(&destination);
  const CImNav from(&SourceImage());
  RunBesideFloor(
      state, "of_memset", [&] { benchmark::DoNotOptimize(resample(to, from)); },
      [&] {
        std::memset(to.GetPixelBytes(), 0, static_cast<size_t>(to.GetRowBytes()) * side);
      });
  // Items are pixels: items_per_second reads as Mpixel/s in its M unit.
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}

void BM_BilinearDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavBilinear(&to, &from, 0); });
}
BENCHMARK(BM_BilinearDown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BilinearUp(benchmark::State& state) {
  RunResample(state, kUpSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavBilinear(&to, &from, 0); });
}
BENCHMARK(BM_BilinearUp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BoxAverageDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ShrinkNavBoxAverage(&to, &from); });
}
BENCHMARK(BM_BoxAverageDown)->UseManualTime()->Unit(benchmark::kMillisecond);

// The alpha-weighted box average going down, its transparency-keeping
// bilinear sampling going up.
void BM_AreaAverageDown(benchmark::State& state) {
  RunResample(state, kDownSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavAreaAverage(&to, &from); });
}
BENCHMARK(BM_AreaAverageDown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AreaAverageUp(benchmark::State& state) {
  RunResample(state, kUpSide,
              [](CImNav& to, const CImNav& from) { return ResampleNavAreaAverage(&to, &from); });
}
BENCHMARK(BM_AreaAverageUp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
