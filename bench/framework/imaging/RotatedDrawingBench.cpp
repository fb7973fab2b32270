/*
 * Times drawing a 1920 x 1080 picture, turned by an angle, into a destination of the same size.
 * One benchmark runs several angles, scales and blends beside a memory copy and counts the pixels
 * of the rectangle the draw reports; the other draws at one angle, clipped to the destination's
 * bounds, and counts the whole destination. Both draw over the earlier results without clearing
 * them.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench/BesideFloor.h"
#include "bench/framework/imaging/RandomPixels.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RotatedDrawing.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 1920 x 1080 picture of random translucent and opaque pixels, made once.
CImage& SourceImage() {
  static CImage& image = LastingRandomImage(kWidth, kHeight, 1920u);
  return image;
}

// Angle in thousandths of a radian, scale in hundredths, then the blend;
// beside a memcpy of the picture's bytes.
void BM_DrawImageTransformed(benchmark::State& state) {
  // An argument of 1571 becomes 1.571 radians, close to a quarter turn, and a scale argument of 75
  // becomes 0.75.
  const float angle = static_cast<float>(state.range(0)) / 1000.0f;
  const float scale = static_cast<float>(state.range(1)) / 100.0f;
  const int blend = static_cast<int>(state.range(2));
  CImage destination(kWidth, kHeight);
  // Read after the loop for the item count; angle and scale stay fixed within a run, so the last
  // draw's rectangle serves for all iterations.
  tCRect touched;
  const CopyFloor floor(size_t{kWidth} * kHeight * 4);
  TimeBesideFloor(
      state, Timing::kThread, "of_memcpy", [] {},
      [&] {
        benchmark::DoNotOptimize(DrawImageTransformedEx(&destination, &SourceImage(), angle,
                                                        scale, 0.5f, 0.5f, &touched, blend));
      },
      floor);
  // Items are pixels of the touched area.
  state.SetItemsProcessed(state.iterations() * int64_t{touched.right - touched.left} *
                          (touched.bottom - touched.top));
}
BENCHMARK(BM_DrawImageTransformed)
    ->ArgNames({"mrad", "scale%", "blend"})
    ->Args({0, 100, 0})
    ->Args({300, 100, 0})
    ->Args({300, 100, 1})
    ->Args({1571, 75, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DrawImageRotated(benchmark::State& state) {
  const float angle = static_cast<float>(state.range(0)) / 1000.0f;
  CImage destination(kWidth, kHeight);
  const tCRect clip = destination.GetBounds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawImageRotated(&destination, &SourceImage(), angle,
                                              {kWidth / 2.0f, kHeight / 2.0f}, clip, 1));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_DrawImageRotated)->ArgName("mrad")->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
