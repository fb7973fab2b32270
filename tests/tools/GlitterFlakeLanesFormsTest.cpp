// The flake's own numbers and the laying of its runs eight cells at a time
// held to the cell-by-cell forms, over seeded flakes of every size, turn
// and facet and seeded paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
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

// The spans of a flake's rows, eight rows at a time, held to the row by
// row form over seeded flakes, flakes turned square to the rows, where a
// slab holds a row whole or not at all, and rows far past the flake.
TEST(GlitterFlakeLanesFormsTest, RowSpansEightRowsAtATimeGiveTheRowByRowSpans) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(5109);
  for (int k = 0; k < 3000; ++k) {
    SGlitterFlake flake = SeededFlake(seed);
    // Quarter turns, and turns a hair off them, where the slopes vanish.
    const float turns[] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f, 1e-7f, 1.5707963f};
    if (k % 3 == 0) {
      const float angle = turns[seed() % 6];
      flake.sine = std::sin(angle);
      flake.cosine = std::cos(angle);
    }
    if (k % 5 == 0) flake.sine = 0.0f, flake.cosine = k % 2 ? 1.0f : -1.0f;
    const SFlakeRowSpans spans = FlakeRowSpans(flake);
    const int count = 1 + static_cast<int>(seed() % kFlakeRun);
    const int y0 =
        static_cast<int>(flake.ry + flake.dy) - count / 2 + static_cast<int>(seed() % 41) - 20;
    const int left = static_cast<int>(flake.rx + flake.dx) - static_cast<int>(seed() % 60);
    const int right = left + static_cast<int>(seed() % 120);
    int32_t from[kFlakeRunRoom], to[kFlakeRunRoom], from8[kFlakeRunRoom], to8[kFlakeRunRoom];
    FlakeRowSpansOfRows(flake, spans, y0, count, left, right, from, to);
    FlakeRowSpansOfRowsAvx2(flake, spans, y0, count, left, right, from8, to8);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(from[i], from8[i]) << k << " row " << i;
      ASSERT_EQ(to[i], to8[i]) << k << " row " << i;
    }
  }
}

SFlakeLay SeededLay(std::mt19937& seed, int k) {
  SFlakeLay lay;
  const uint32_t alphas[] = {0xFFu, 0x80u, 0x00u, static_cast<uint32_t>(seed() & 0xFFu)};
  lay.colour = alphas[seed() % 4] << 24 | (seed() & 0xFFFFFFu);
  lay.metallic = seed() & 0xFFu;
  lay.grainStrength = static_cast<int>(seed() % 601) - 300;
  lay.invertsGrain = static_cast<int>(seed() & 1u);
  lay.keepsTransparency = k % 7 == 0;
  return lay;
}

// Cells bare, opaque and partly covered, with and without the flake's own
// colour rgb.
void SeedCells(std::mt19937& seed, const SFlakeLay& lay, CPaintCell* cells, int count) {
  const uint32_t alphas[] = {0xFFu, 0x80u, 0x00u, static_cast<uint32_t>(seed() & 0xFFu)};
  for (int i = 0; i < count; ++i) {
    const uint32_t a = alphas[seed() % 4];
    const uint32_t rgb = seed() % 3 == 0 ? lay.colour & 0xFFFFFFu : seed() & 0xFFFFFFu;
    cells[i] = CPaintCell{a << 24 | rgb, static_cast<uint16_t>(seed()),
                          static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
  }
}

// A flake's runs of a flat square or disc, their frame and coverage never
// leaving the lanes, over seeded flakes, cells bare, opaque and partly
// covered, with and without the flake's own colour, coats of every
// coverage along the ramps, and heights and grain beyond both ends of the
// depth.
TEST(GlitterFlakeLanesFormsTest, PaintingRunsInTheLanesGivesThePlainRunsCells) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(4109);
  constexpr int kRows = 6;
  for (int k = 0; k < 1000; ++k) {
    const SGlitterFlake flake = SeededFlake(seed);
    const SFlakeLay lay = SeededLay(seed, k);
    const int disc = static_cast<int>(seed() & 1u);
    std::vector<CPaintCell> cells[kRows], cells8[kRows];
    SFacetRow rows[kRows], rows8[kRows];
    uint8_t grain[kRows][kFlakeRunRoom];
    for (int r = 0; r < kRows; ++r) {
      SFacetRow& row = rows[r];
      row.count = 1 + static_cast<int>(seed() % kFlakeRun);
      // The row of cells ends with the run or some way past it, cells the
      // lanes must leave as they were; each row a block of its own, so that
      // a step past its end shows under the address sanitizer.
      const int room =
          row.count + static_cast<int>(seed() % 2 ? 0 : seed() % (kFlakeRun - row.count + 1));
      row.x = static_cast<int>(flake.rx) - row.count / 2 + static_cast<int>(seed() % 5) - 2;
      row.ly = static_cast<float>(static_cast<int>(seed() % 21) - 10) + 0.25f;
      for (uint8_t& g : grain[r]) g = static_cast<uint8_t>(seed());
      row.grain = grain[r];
      cells[r].resize(static_cast<size_t>(room));
      SeedCells(seed, lay, cells[r].data(), room);
      cells8[r] = cells[r];
      row.cells = cells[r].data();
      rows8[r] = row;
      rows8[r].cells = cells8[r].data();
    }
    PaintFacetRows(flake, disc, lay, rows, kRows);
    PaintFacetRowsAvx2(flake, disc, lay, rows8, kRows);
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(
          std::memcmp(cells[r].data(), cells8[r].data(), cells[r].size() * sizeof(CPaintCell)), 0)
          << k << " disc " << disc << " row " << r;
    }
  }
}

// A flake within one tile laid from the tile's rows, its cells gathered
// straight into the lanes, held to the plain rows' cells: seeded flakes of
// every size and turn over seeded paint, rows empty and full, grain
// images narrow enough that runs wrap across their rows' ends, no grain,
// and kept transparency.
TEST(GlitterFlakeLanesFormsTest, LayingATilesRowsInTheLanesGivesThePlainRowsCells) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(6109);
  constexpr int kShift = 7, kTileSide = 1 << kShift;
  std::vector<CPaintCell> cells(kFlakeRun * kTileSide), cells8(cells.size()), before;
  int laid = 0;
  for (int k = 0; k < 1500; ++k) {
    SGlitterFlake flake = SeededFlake(seed);
    const SFlakeLay lay = SeededLay(seed, k);
    const int disc = static_cast<int>(seed() & 1u);
    const int width = 1 + static_cast<int>(seed() % kFlakeRun);
    const int count = 1 + static_cast<int>(seed() % kFlakeRun);
    const int left = static_cast<int>(seed() % (kTileSide - width + 1));
    const int top = static_cast<int>(seed() % 300);
    // The flake's centre somewhere over its rectangle.
    flake.rx =
        static_cast<float>(left) + static_cast<float>(seed() % 100) / 100.0f * width - flake.dx;
    flake.ry =
        static_cast<float>(top) + static_cast<float>(seed() % 100) / 100.0f * count - flake.dy;
    int32_t from[kFlakeRunRoom], to[kFlakeRunRoom];
    FlakeRowSpansOfRows(flake, FlakeRowSpans(flake), top, count, left, left + width, from, to);
    const int gw = 1 + static_cast<int>(seed() % 80), gh = 1 + static_cast<int>(seed() % 9);
    std::vector<uint8_t> grain(static_cast<size_t>(gw * gh));
    for (uint8_t& g : grain) g = static_cast<uint8_t>(seed());
    SeedCells(seed, lay, cells.data(), static_cast<int>(cells.size()));
    cells8 = cells;
    before = cells;
    SFacetTile tile{cells.data() + left, left, top, count, from, to, kShift};
    if (seed() % 5 != 0) {
      tile.grain = grain.data();
      tile.rowBytes = gw;
      tile.gx = static_cast<int>(seed() % gw);
      tile.gy = static_cast<int>(seed() % gh);
      tile.gw = gw;
      tile.gh = gh;
    }
    SFacetTile tile8 = tile;
    tile8.corner = cells8.data() + left;
    PaintFacetTile(flake, disc, lay, tile);
    PaintFacetTileAvx2(flake, disc, lay, tile8);
    ASSERT_EQ(std::memcmp(cells.data(), cells8.data(), cells.size() * sizeof(CPaintCell)), 0)
        << k << " disc " << disc;
    if (std::memcmp(cells.data(), before.data(), cells.size() * sizeof(CPaintCell)) != 0) ++laid;
  }
  // Most flakes reach their cells.
  EXPECT_GT(laid, 1000);
}

// A flake's coat of every alpha over cells of every alpha, of its own
// colour and of others: the mix over the union alpha, whose quotients the
// lanes take by one reciprocal, and its linear values and bytes, which a
// coat over paint of its own colour mostly knows without the gamma table,
// held to the plain runs' cells.
TEST(GlitterFlakeLanesFormsTest, CoatsOfEveryAlphaOverCellsOfEveryAlphaMixAsThePlainRuns) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(2109);
  constexpr int kRows = 256 / kFlakeRun;
  SGlitterFlake flake;
  flake.size = 40.0f;
  flake.rx = kFlakeRun / 2;
  for (int& h : flake.height) h = static_cast<int>(seed() % 60000);
  for (uint32_t coat = 0; coat < 256; ++coat) {
    for (const bool own : {true, false}) {
      SFlakeLay lay;
      // Channels dark, middling and bright at every coat alpha, where the
      // mix's linear values fall apart in bytes.
      lay.colour = coat << 24 | coat << 16 | (coat * 97u & 0xFFu) << 8 | (255u - coat);
      lay.metallic = seed() & 0xFFu;
      lay.grainStrength = 256;
      CPaintCell cells[kRows][kFlakeRun], cells8[kRows][kFlakeRun];
      SFacetRow rows[kRows], rows8[kRows];
      uint8_t grain[kRows][kFlakeRunRoom];
      for (int r = 0; r < kRows; ++r) {
        SFacetRow& row = rows[r];
        row.count = kFlakeRun;
        row.x = 0;
        row.ly = static_cast<float>(r);
        for (uint8_t& g : grain[r]) g = static_cast<uint8_t>(seed());
        row.grain = grain[r];
        for (int i = 0; i < kFlakeRun; ++i) {
          // One group in three of a row of the flake's own colour holds a
          // cell of another, so that the lanes see both kinds of group.
          const bool other = !own || (i / 8 % 3 == 2 && i % 8 == 5);
          const uint32_t rgb = other ? seed() & 0xFFFFFFu : lay.colour & 0xFFFFFFu;
          const uint32_t alpha = static_cast<uint32_t>(r * kFlakeRun + i);
          cells[r][i] = CPaintCell{alpha << 24 | rgb, static_cast<uint16_t>(seed()),
                                   static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
        }
        std::copy(cells[r], cells[r] + kFlakeRun, cells8[r]);
        row.cells = cells[r];
        rows8[r] = row;
        rows8[r].cells = cells8[r];
      }
      PaintFacetRows(flake, 0, lay, rows, kRows);
      PaintFacetRowsAvx2(flake, 0, lay, rows8, kRows);
      ASSERT_EQ(std::memcmp(cells, cells8, sizeof(cells)), 0) << "coat " << coat << " own " << own;
    }
  }
}

}  // namespace
