#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/JobGroup.h"
#include "paint/cells/PaintCellNav.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kJobs = 16;

// What one row of the test painting holds: gaps that must not create
// tiles, colour laid over what is there, and a band of transit coverage.
void PaintRow(CPaintCellMap& map, int y) {
  CPaintCellNav nav(&map);
  nav.Seek(0, y, 0);
  for (int x = 0; x < kWidth; ++x) {
    // Columns 256..511 stay empty, so their tiles never appear.
    const bool painted = (x < 256 || x >= 512) && (x + y) % 3 != 0;
    nav.WriteChannelValue(painted ? 0x80000000u | static_cast<uint32_t>(x * 977 + y) : 0, 0);
  }
  if (y % 2 == 0) {
    nav.Seek(600, y, 1);
    for (int x = 600; x < 900; ++x) {
      nav.NextCell(1)->BlendColourGamma(0xC0FF8040u, 100, 50, &g_paintGammaTable);
    }
  }
  nav.SeekTransit(100, y, 1);
  for (int x = 100; x < 200; ++x) *nav.NextTransitValue(1) = static_cast<uint16_t>(x * y);
}

struct SBandJobs {
  CPaintCellMap* map;
  // The tile each job was handed for every index.
  std::vector<CPaintCellMap::CPaintCellTile*> seen[kJobs];
};

int PaintInterleavedRows(intptr_t target, intptr_t job) {
  auto* jobs = reinterpret_cast<SBandJobs*>(target);
  for (int y = static_cast<int>(job); y < kHeight; y += kJobs) PaintRow(*jobs->map, y);
  for (int i = 0; i < jobs->map->GetTileCount(); ++i) {
    if (i % 8 < 2 || i % 8 > 3) jobs->seen[job].push_back(jobs->map->GetTile(i, 0));
  }
  return 0;
}

bool SameTiles(CImageBase* a, CImageBase* b, size_t bytes) {
  if (!a || !b) return a == b;
  uint8_t* pa = nullptr;
  uint8_t* pb = nullptr;
  return a->LockAllPixels(&pa) == 0 && b->LockAllPixels(&pb) == 0 && std::memcmp(pa, pb, bytes) == 0;
}

TEST(PaintCellMapConcurrencyTest, JobsOnInterleavedRowsPaintWhatOneThreadPaints) {
  CPaintCellMap single(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) PaintRow(single, y);

  CPaintCellMap shared(kWidth, kHeight);
  SBandJobs jobs{&shared, {}};
  {
    tCJobGroup group;
    for (int j = 0; j < kJobs; ++j) {
      ASSERT_EQ(group.Post(PaintInterleavedRows, reinterpret_cast<intptr_t>(&jobs), j), 0);
    }
    ASSERT_EQ(group.WaitAll(), 0);
  }

  ASSERT_EQ(shared.GetTileCount(), single.GetTileCount());
  for (int i = 0; i < shared.GetTileCount(); ++i) {
    EXPECT_TRUE(SameTiles(shared.GetTile(i, 1), single.GetTile(i, 1), 128 * 128 * 8)) << i;
    EXPECT_TRUE(SameTiles(shared.GetTransitTile(i, 1), single.GetTransitTile(i, 1), 128 * 128 * 2))
        << i;
  }
  // The empty columns 256..511 got no tiles; every index got one tile only.
  EXPECT_EQ(shared.GetTile(2, 1), nullptr);
  EXPECT_EQ(shared.GetTile(3, 1), nullptr);
  for (int j = 1; j < kJobs; ++j) EXPECT_EQ(jobs.seen[j], jobs.seen[0]) << "job " << j;
}

}  // namespace
