#include <gtest/gtest.h>

#include <vector>

#include "content/stencils/CoverageRow.h"
#include "framework/imaging/ImNav.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

// The row walk gives exactly what the navigator's sampler gives, inside the
// level, across its edges and beyond them, along every kind of step, and
// keeps what was higher and the high bytes.
TEST(CoverageRowTest, RowsRiseToTheSamplerValuesExactly) {
  std::unique_ptr<CImage8> level(
      MakeMask(37, 29, [](int x, int y) { return (x * 53 + y * 97) % 256; }));
  CImNav8 nav(level.get());
  struct SWalk {
    int u, v, du, dv, count;
  };
  for (SWalk w : {SWalk{0, 0, 65536, 0, 36},
                  {-3 << 16, 5 << 16, 40000, 9000, 50},
                  {30 << 16, 28 << 16, -70001, -30000, 45},
                  {100, 100, 12345, 54321, 33},
                  {5 << 16, -2 << 16, 3, 65536, 40},
                  {36 << 16, 14 << 16, 65536, 1, 9}}) {
    std::vector<uint16_t> row(static_cast<size_t>(w.count));
    for (int i = 0; i < w.count; ++i)
      row[static_cast<size_t>(i)] = static_cast<uint16_t>(0xA500 | (i * 37 % 200));
    const std::vector<uint16_t> before = row;
    RaiseRowToSamples(nav, w.u, w.v, w.du, w.dv, row.data(), w.count);
    for (int i = 0; i < w.count; ++i) {
      const int sample = nav.SampleBilinear(w.u + i * w.du, w.v + i * w.dv);
      const int old = before[static_cast<size_t>(i)] & 0xFF;
      EXPECT_EQ(row[static_cast<size_t>(i)], 0xA500 | std::max(old, sample)) << w.u << " " << i;
    }
  }
}

}  // namespace
