// The vector runs of an 8-bit plane's samples against the navigator's own
// sampler.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/stickers/StickerPlaneRows.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// Runs over a plane of each kind from random starts, under steps of every
// direction and size, fractions of every weight, to the last positions the
// runs may reach; each sample must be the navigator's.
template <class Nav, class Element, class Run>
void CheckRuns(const Nav& nav, Run run) {
  std::mt19937 engine(7);
  const int64_t steps[][2] = {{65536, 0}, {-65536, 0},   {56755, 32768}, {-12345, 40000},
                              {0, 30001}, {3000, -2999}, {131071, 1}};
  const int64_t innerU = int64_t{nav.GetWidth() - 1} << 16;
  const int64_t innerV = int64_t{nav.GetHeight() - 2} << 16;
  int checked = 0;
  for (const auto& step : steps) {
    for (int trial = 0; trial < 40; ++trial) {
      const int64_t u = engine() % innerU;
      const int64_t v = engine() % innerV;
      int count = 0;
      while (count < 64) {
        const int64_t nu = u + count * step[0], nv = v + count * step[1];
        if (nu < 0 || nu >= innerU || nv < 0 || nv >= innerV) break;
        ++count;
      }
      std::vector<Element> samples(count, 0);
      const int made =
          run(nav.GetRow(0), nav.GetRowBytes(), u, v, step[0], step[1], samples.data(), count);
      ASSERT_EQ(made, count / 8 * 8);
      for (int i = 0; i < made; ++i, ++checked)
        ASSERT_EQ(samples[i], nav.SampleBilinear(static_cast<int>(u + i * step[0]),
                                                 static_cast<int>(v + i * step[1])))
            << "sample " << i << " of a run from " << u << ", " << v;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(StickerPlaneRows, RunsGiveTheSamplersValuesOnValuePlanes) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  CImage8 plane(37, 23);
  CImNav8 nav(&plane);
  std::mt19937 engine(3);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(engine());
  CheckRuns<CImNav8, uint8_t>(nav, SampleInteriorRun8Avx2);
}

TEST(StickerPlaneRows, RunsGiveTheSamplersValuesOnColourPlanes) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  CImage plane(41, 19);
  CImNav nav(&plane);
  std::mt19937 engine(5);
  // Patches of clear, half and opaque alpha: equal alphas, clear corners
  // and mixed ones all occur.
  const uint32_t alphas[] = {0x00, 0x80, 0xFF};
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x)
      nav.GetRow(y)[x] = alphas[(x / 4 + y / 3) % 3] << 24 | (engine() & 0xFFFFFFu);
  CheckRuns<CImNav, PixelARGB>(nav, SampleInteriorRun32Avx2);
}

}  // namespace
