// The flake's own numbers eight cells at a time held to the cell-by-cell
// forms, over seeded flakes of every size, turn and facet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/GlitterFlakeLanes.h"
#include "tools/GlitterFlakes.h"

namespace {

SGlitterFlake SeededFlake(std::mt19937& seed) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  SGlitterFlake flake;
  flake.size = 1.6f + unit(seed) * (seed() % 4 == 0 ? 40.0f : 5.2f);
  const float angle = unit(seed) * 6.2831855f;
  flake.sine = std::sin(angle);
  flake.cosine = std::cos(angle);
  flake.rx = unit(seed) * 300.0f;
  flake.ry = unit(seed) * 300.0f;
  flake.dx = static_cast<float>(seed() % 9);
  flake.dy = static_cast<float>(seed() % 9);
  for (int& h : flake.height) h = static_cast<int>(seed() % 70000) - 2000;
  return flake;
}

TEST(GlitterFlakeLanesFormsTest, EightCellsAtATimeGiveTheCellByCellValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(109);
  for (int k = 0; k < 3000; ++k) {
    const SGlitterFlake flake = SeededFlake(seed);
    const int count = 1 + static_cast<int>(seed() % kFlakeRun);
    const int x0 = static_cast<int>(flake.rx) - count / 2 + static_cast<int>(seed() % 5) - 2;
    const int row = static_cast<int>(flake.ry) + static_cast<int>(seed() % 21) - 10;
    const float ly = static_cast<float>(row) - flake.ry - flake.dy;
    float u[kFlakeRunRoom] = {}, v[kFlakeRunRoom] = {}, u8[kFlakeRunRoom] = {},
          v8[kFlakeRunRoom] = {};
    FlakeRunFrame(flake, ly, x0, count, u, v);
    FlakeRunFrameAvx2(flake, ly, x0, count, u8, v8);
    ASSERT_EQ(std::memcmp(u, u8, sizeof(float) * count), 0) << k;
    ASSERT_EQ(std::memcmp(v, v8, sizeof(float) * count), 0) << k;
    for (const int disc : {0, 1}) {
      int32_t cover[kFlakeRunRoom], height[kFlakeRunRoom], cover8[kFlakeRunRoom],
          height8[kFlakeRunRoom];
      FacetRunCover(flake, disc, u, v, count, cover, height);
      FacetRunCoverAvx2(flake, disc, u, v, count, cover8, height8);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(cover[i], cover8[i]) << k << " disc " << disc << " cell " << i;
        if (cover[i] != kOutsideFlake) {
          ASSERT_EQ(height[i], height8[i]) << k << " cell " << i;
        }
      }
    }
    float dome[kFlakeRunRoom], dome8[kFlakeRunRoom];
    int32_t rise[kFlakeRunRoom], rise8[kFlakeRunRoom];
    DomeRunCover(flake, u, v, count, dome, rise);
    DomeRunCoverAvx2(flake, u, v, count, dome8, rise8);
    ASSERT_EQ(std::memcmp(dome, dome8, sizeof(float) * count), 0) << k;
    for (int i = 0; i < count; ++i) {
      if (dome[i] >= 0.0f) {
        ASSERT_EQ(rise[i], rise8[i]) << k << " cell " << i;
      }
    }
  }
}

}  // namespace
