// The vector runs of an 8-bit plane's samples against the navigator's own
// sampler.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/stickers/StickerPlaneRows.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

TEST(StickerPlaneRows, RunsGiveTheSamplersValuesUnderEveryStep) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  constexpr int kWidth = 37, kHeight = 23;
  CImage8 plane(kWidth, kHeight);
  CImNav8 nav(&plane);
  std::mt19937 engine(7);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(engine());
  // Steps of every direction and size, fractions of every weight; runs
  // from the first column and row to the last ones the runs may reach.
  const int64_t steps[][2] = {{65536, 0}, {-65536, 0},   {56755, 32768}, {-12345, 40000},
                              {0, 30001}, {3000, -2999}, {131071, 1}};
  for (const auto& step : steps) {
    for (int trial = 0; trial < 40; ++trial) {
      const int64_t innerU = int64_t{kWidth - 1} << 16;
      const int64_t innerV = int64_t{kHeight - 2} << 16;
      const int64_t u = engine() % innerU;
      const int64_t v = engine() % innerV;
      int count = 0;
      while (count < 64) {
        const int64_t nu = u + count * step[0], nv = v + count * step[1];
        if (nu < 0 || nu >= innerU || nv < 0 || nv >= innerV) break;
        ++count;
      }
      std::vector<uint8_t> run(count, 0);
      const int made = SampleInteriorRun8Avx2(nav.GetRow(0), nav.GetRowBytes(), u, v, step[0],
                                              step[1], run.data(), count);
      ASSERT_EQ(made, count / 8 * 8);
      for (int i = 0; i < made; ++i)
        ASSERT_EQ(run[i], nav.SampleBilinear(static_cast<int>(u + i * step[0]),
                                             static_cast<int>(v + i * step[1])))
            << "sample " << i << " of a run from " << u << ", " << v;
    }
  }
}

}  // namespace
