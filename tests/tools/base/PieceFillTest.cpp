#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "paint/LayerBase.h"
#include "tests/tools/base/FillTesting.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

// A tool whose dab paints every pixel it is handed with what it was told:
// the coverage in the blue channel, and it notes every band, dab and pickup.
class CDabTool : public CToolBase {
 public:
  struct SDab {
    int x, y, grain, coverage;
    float along, across;
  };
  struct SBand {
    int first, end;
    std::thread::id thread;
  };
  struct SPick {
    bool hasCell;
    CPaintCell cell;
    int index;
    int sample;
  };

  CDabTool() : CToolBase(4901) { BuildStrokeFalloffTable(); }

  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.0f; }
  float GetMaxNibSize() override { return 20.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int PicksUpPaint() override { return 1; }
  int ComputeDab(CPaintCell* cell, int grain, const float aa[2], float, int coverage) override {
    std::lock_guard<std::mutex> guard(lock);
    dabs.push_back({-1, -1, grain, coverage, aa[0], aa[1]});
    if (!onlyOne || dabs.size() == 1) {
      cell->colour = dabColour ? dabColour : 0xFF000000u | static_cast<uint32_t>(coverage);
    }
    return 0;
  }
  int FillSegmentRows(const SStrokeTarget& target, int crossing, tCPointF r, int first,
                      int end) override {
    {
      std::lock_guard<std::mutex> guard(lock);
      bands.push_back({first, end, std::this_thread::get_id()});
    }
    return CToolBase::FillSegmentRows(target, crossing, r, first, end);
  }
  void PickUpPaint(CPaintCell* cell, SPaintSample* sample, int index) override {
    picks.push_back({cell != nullptr, cell ? *cell : CPaintCell{}, index,
                     static_cast<int>(sample - NewHd.paint)});
  }

  // A piece from the old cross-section to the new one, the nib's centre at
  // the new one's middle, moving along dir.
  void Place(CStrokeCanvas* on, tCPointF oldL, tCPointF oldR, tCPointF newL, tCPointF newR,
             tCPointF dir) {
    canvas = on;
    OldHd.leftEdge = oldL;
    OldHd.rightEdge = oldR;
    NewHd.leftEdge = newL;
    NewHd.rightEdge = newR;
    NewHd.point = PenAt((newL.x + newR.x) / 2, (newL.y + newR.y) / 2, 1.0f);
    OldHd.dir = NewHd.dir = dir;
    NewHd.perp = Normalised(newR - newL);
  }
  SStrokeInputState& Head(bool newer) { return newer ? NewHd : OldHd; }
  void Reverse(int on) { nibReversed = on; }

  std::mutex lock;
  std::vector<SDab> dabs;
  std::vector<SBand> bands;
  std::vector<SPick> picks;
  PixelARGB dabColour = 0;
  bool onlyOne = false;
};

class PieceFillTest : public ::testing::Test {
 protected:
  // A square piece from (x, y) to (x + side, y + side), moving down.
  void Square(float x, float y, float side) {
    tool.Place(&canvas, {x, y}, {x + side, y}, {x, y + side}, {x + side, y + side}, {0, 1});
  }
  int Fill() {
    tCRect dirty;
    return tool.FillDabsParallel(bed.target, &dirty);
  }
  // Sweeps the nib's new cross-section from left to right and checks that
  // every sample picks up the bilinear blend of the four cells around it,
  // where they lie on the canvas (its place truncated toward zero), and no
  // cell elsewhere; the number of samples that picked up a cell.
  int SweepPicksTheBlendUnderEachSample(tCPointF left, tCPointF right, bool reversed) {
    tool.picks.clear();
    tool.Reverse(reversed);
    tool.Place(&canvas, {}, {}, left, right, {0, 1});
    tool.SweepNib(bed.target);
    EXPECT_EQ(tool.picks.size(), 120u);
    int picked = 0;
    for (const auto& pick : tool.picks) {
      const int sample = reversed ? 119 - pick.index : pick.index;
      const tCPointF p = left + (right - left) * (static_cast<float>(sample) / 120);
      const int px = TruncateToInt(p.x), py = TruncateToInt(p.y);
      const bool inside = px >= 0 && py >= 0 && px < 299 && py < 299;
      EXPECT_EQ(pick.hasCell, inside) << reversed << " " << p.x << "," << p.y;
      if (!inside || !pick.hasCell) continue;
      ++picked;
      CPaintCell expected;
      expected.Bilerp(bed.Cell(px, py), bed.Cell(px + 1, py), bed.Cell(px, py + 1),
                      bed.Cell(px + 1, py + 1), TruncateToInt(p.x * 256.0f) & 255,
                      TruncateToInt(p.y * 256.0f) & 255);
      EXPECT_EQ(pick.cell.colour, expected.colour) << reversed << " " << p.x << "," << p.y;
      EXPECT_EQ(pick.cell.GetSecondWord(), expected.GetSecondWord())
          << reversed << " " << p.x << "," << p.y;
    }
    return picked;
  }

  platform::headless::HeadlessPlatform headless;
  CDabTool tool;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
};

TEST_F(PieceFillTest, TheSweepPicksUpUnderTheNewCrossSectionOnlyWhereThereIsPaint) {
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  mask.GetRow(10)[10] = 0x00FF;  // fully masked by a stencil
  bed.SetCell(20, 10, CPaintCell{0xFF102030u, 7, 0, 0});
  bed.target.mask = &mask;
  tool.Head(true).paint[5].colour = 0x80112233u;

  // A cross-section of one pixel copies the samples and picks nothing up.
  tool.Place(&canvas, {}, {}, {10, 10}, {11, 10}, {0, 1});
  tool.SweepNib(bed.target);
  EXPECT_TRUE(tool.picks.empty());
  EXPECT_EQ(tool.Head(false).paint[5].colour, 0x80112233u);

  // From x = 10 (masked) over the painted cell at 20 to the last column.
  tool.Place(&canvas, {}, {}, {10.0f, 10.0f}, {310.0f, 10.0f}, {0, 1});
  tool.SweepNib(bed.target);
  ASSERT_EQ(tool.picks.size(), 120u);
  EXPECT_FALSE(tool.picks[0].hasCell);  // masked
  EXPECT_TRUE(tool.picks[4].hasCell);   // x = 20
  EXPECT_EQ(tool.picks[4].cell.colour, 0xFF102030u);
  EXPECT_EQ(tool.picks[4].cell.depth, 7);
  EXPECT_TRUE(tool.picks[5].hasCell);  // no tile there reads as empty
  EXPECT_EQ(tool.picks[5].cell.colour, 0u);
  EXPECT_FALSE(tool.picks[116].hasCell);  // x = 300 - 1 and beyond
  for (const auto& pick : tool.picks) EXPECT_EQ(pick.index, pick.sample);

  // The reversed nib: sample 119 picks up at the left edge.
  tool.picks.clear();
  tool.Reverse(1);
  tool.SweepNib(bed.target);
  EXPECT_EQ(tool.picks[0].index, 119);
  EXPECT_EQ(tool.picks[4].index, 115);
  EXPECT_TRUE(tool.picks[4].hasCell);
}

// Cross-sections whose samples the processor cannot truncate (beyond the
// int range, not a number) or that start just left of the canvas pick up
// as truncation toward zero places each sample: on the canvas only, a
// position that is not a number counting as 0.
TEST_F(PieceFillTest, TheSweepPlacesSamplesByTruncationAlsoWhereTheProcessorCannot) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bed.SetCell(x, y, CPaintCell{0xFF000000u | static_cast<uint32_t>(x * 0x1F3D + y * 0x2B),
                                   static_cast<uint16_t>(x * 40 + y * 7), 0, 0});
    }
  }
  constexpr float kFar = 137438953472.0f;  // 2^37: the middle sample lands on 0 exactly
  const float nan = std::nanf("");
  const struct {
    tCPointF left, right;
  } crossings[] = {
      {{-kFar, 0.0f}, {kFar, 0.0f}},
      {{kFar, 3.5f}, {-kFar, 3.5f}},
      {{2.25f, -kFar}, {2.25f, kFar}},
      {{nan, 2.7f}, {nan, 2.7f}},
      {{-0.9f, 1.3f}, {5.1f, 6.2f}},
  };
  for (const auto& crossing : crossings) {
    EXPECT_GT(SweepPicksTheBlendUnderEachSample(crossing.left, crossing.right, false), 0);
  }
}

// Every sample gets the bilinear blend of the four cells around it, also
// where they lie in up to four tiles (some of them missing) and where they
// are all alike, transparent colours included.
TEST_F(PieceFillTest, TheSweepBlendsTheFourCellsAroundEachSampleAcrossTileEdges) {
  std::mt19937 random(11);
  for (int y = 110; y < 140; ++y) {
    for (int x = 100; x < 250; ++x) {
      if (x >= 128 && x < 256 && y < 128) continue;  // that tile stays missing
      // Runs of equal cells, some transparent with a colour left over.
      const uint32_t r = random();
      const uint32_t run = static_cast<uint32_t>(x / 6 + y / 5);
      CPaintCell cell{run % 3 == 0 ? 0x00445566u : (run * 0x01030507u) | 0x10000000u,
                      static_cast<uint16_t>(run * 37 % 5000), static_cast<uint8_t>(run % 7),
                      static_cast<uint8_t>(run % 200)};
      if (r % 4 == 0) cell = CPaintCell{r, static_cast<uint16_t>(r >> 7), static_cast<uint8_t>(r >> 3), static_cast<uint8_t>(r >> 11)};
      bed.SetCell(x, y, cell);
    }
  }
  int blended = 0;
  for (float y0 = 115.0f; y0 < 135.0f; y0 += 0.37f) {
    const tCPointF left{101.3f, y0}, right{247.9f, y0 + 11.1f};
    tool.picks.clear();
    tool.Place(&canvas, {}, {}, left, right, {0, 1});
    tool.SweepNib(bed.target);
    ASSERT_EQ(tool.picks.size(), 120u);
    for (const auto& pick : tool.picks) {
      const tCPointF p = left + (right - left) * (static_cast<float>(pick.index) / 120);
      const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
      CPaintCell expected;
      expected.Bilerp(bed.Cell(px, py), bed.Cell(px + 1, py), bed.Cell(px, py + 1),
                      bed.Cell(px + 1, py + 1), static_cast<int>(p.x * 256.0f) & 255,
                      static_cast<int>(p.y * 256.0f) & 255);
      ASSERT_TRUE(pick.hasCell);
      ASSERT_EQ(pick.cell.colour, expected.colour) << p.x << "," << p.y;
      ASSERT_EQ(pick.cell.GetSecondWord(), expected.GetSecondWord()) << p.x << "," << p.y;
      blended += expected.colour != 0;
    }
  }
  EXPECT_GT(blended, 1000);
}

// Short cross-sections put many samples on one cell: each sample still gets
// the blend at its own place, in either order of the nib, over paint laid
// evenly or not, and none past the canvas's edge.
TEST_F(PieceFillTest, TheSweepGivesEachOfManySamplesOnOneCellItsOwnBlend) {
  for (int y = 10; y < 30; ++y) {
    for (int x = 40; x < 70; ++x) {
      // Two even paints side by side, a transparent one with a colour left
      // over, and a patch of cells that all differ.
      CPaintCell cell{x < 52 ? 0xFF336699u : 0xC0102030u, 900, 3, 40};
      if (y >= 20) cell = CPaintCell{0x00445566u, 120, 1, 2};
      if (x >= 60 && y < 20) {
        cell = CPaintCell{0xFF000000u | static_cast<uint32_t>(x * 0x10307 + y * 0x2B),
                          static_cast<uint16_t>(x * 40 + y * 7), 0, 0};
      }
      bed.SetCell(x, y, cell);
    }
  }
  for (int y = 0; y < 300; ++y) bed.SetCell(298, y, CPaintCell{0xFF204060u, 500, 2, 9});
  const struct {
    tCPointF left, right;
  } crossings[] = {
      {{41.2f, 12.1f}, {44.9f, 13.4f}},    // one even paint: runs of some thirty samples
      {{50.3f, 14.6f}, {53.8f, 15.2f}},    // across the two paints' edge
      {{58.1f, 18.7f}, {61.6f, 21.3f}},    // into the transparent paint and the patch
      {{297.1f, 40.2f}, {301.6f, 40.9f}},  // past the right edge
      {{-3.4f, 25.5f}, {41.5f, 25.9f}},    // from left of the canvas
      {{45.0f, 15.0f}, {47.01f, 15.1f}},   // two cells, sixty samples each
  };
  for (const int reversed : {0, 1}) {
    for (const auto& crossing : crossings) {
      SweepPicksTheBlendUnderEachSample(crossing.left, crossing.right, reversed);
    }
  }
}

// Cross-sections whose blocks all lie in one tile read it once and place
// runs over even paint a stretch at a time: each sample still gets its own
// blend, whether the blocks reach a tile's last column or row or just pass
// it, the paint changes along the cross-section and comes back, the tile is
// missing, or the nib runs off the canvas or backwards.
TEST_F(PieceFillTest, TheSweepGivesEachSampleItsBlendInOneTileAndAcrossTiles) {
  const CPaintCell evenA{0xFF336699u, 900, 3, 40}, evenB{0xC0102030u, 40, 0, 7};
  const CPaintCell transparent{0x00445566u, 120, 1, 2};
  for (int y = 96; y < 300; ++y) {
    for (int x = 96; x < 256; ++x) {
      CPaintCell cell = x < 120 || x >= 170 ? evenA : x < 135 ? evenB : transparent;
      if (x >= 150 && x < 170) {  // a patch of cells that all differ
        cell = CPaintCell{0xFF000000u | static_cast<uint32_t>(x * 0x10307 + y * 0x2B),
                          static_cast<uint16_t>(x * 40 + y * 7), static_cast<uint8_t>(x & 1), 0};
      }
      bed.SetCell(x, y, cell);
    }
  }
  for (int x = 256; x < 300; ++x) bed.SetCell(x, 150, evenB);  // tile (2, 0) stays missing
  const struct {
    tCPointF left, right;
  } crossings[] = {
      {{101.2f, 110.3f}, {126.1f, 111.0f}},  // one tile, two even paints: its last column but one
      {{101.2f, 110.3f}, {127.5f, 111.0f}},  // the blocks pass the tile's last column
      {{110.4f, 100.2f}, {112.9f, 126.7f}},  // down to the tile's last row but one
      {{110.4f, 100.2f}, {112.9f, 127.1f}},  // and past it
      {{130.4f, 140.2f}, {148.9f, 129.3f}},  // rising, into the transparent paint
      {{140.2f, 101.0f}, {185.7f, 126.2f}},  // even, the patch, even again
      {{175.5f, 100.2f}, {175.5f, 126.9f}},  // one even paint throughout
      {{168.1f, 180.0f}, {171.3f, 180.4f}},  // many samples a cell, out of the patch
      {{10.5f, 140.5f}, {100.2f, 126.1f}},   // over empty cells, then paint
      {{260.5f, 10.5f}, {290.1f, 100.2f}},   // wholly in a missing tile
      {{280.2f, 120.5f}, {250.1f, 140.3f}},  // out of a missing tile onto paint
      {{-5.2f, 120.0f}, {20.3f, 125.0f}},    // from left of the canvas
      {{250.3f, 140.2f}, {298.4f, 151.1f}},  // into tile (2, 1), to the last block's column
      {{280.1f, 297.2f}, {299.7f, 298.9f}},  // past the last column and row
  };
  int picked = 0;
  for (const int reversed : {0, 1}) {
    for (const auto& crossing : crossings) {
      picked += SweepPicksTheBlendUnderEachSample(crossing.left, crossing.right, reversed);
      picked += SweepPicksTheBlendUnderEachSample(crossing.right, crossing.left, reversed);
    }
  }
  EXPECT_GT(picked, 5000);
}

// Bands pay only for a piece both tall and large: a short one, or a tall
// one over fewer cells than a group costs, fills here.
TEST_F(PieceFillTest, TallLargePiecesAreFilledInBandsOnTheJobGroupAndOthersHere) {
  const CJobSettings jobs(1, 4);
  struct SCase {
    int rows;
    float width;
    bool banded;
  };
  const float wide = static_cast<float>(CToolBase::kLeastBandedPieceCells) / 12.0f + 1.0f;
  for (const SCase& c : {SCase{11, 275.0f, false}, SCase{12, 12.0f, false},
                         SCase{12, wide - 2.0f, false}, SCase{12, wide, true}}) {
    tool.bands.clear();
    tool.Place(&canvas, {20.3f, 19.5f}, {20.3f + c.width, 19.5f},
               {20.3f, 19.5f + static_cast<float>(c.rows)},
               {20.3f + c.width, 19.5f + static_cast<float>(c.rows)}, {0, 1});
    ASSERT_EQ(Fill(), 0);
    if (!c.banded) {
      ASSERT_EQ(tool.bands.size(), 1u) << c.rows << " " << c.width;
      EXPECT_EQ(tool.bands[0].thread, std::this_thread::get_id());
    } else {
      std::set<std::tuple<int, int>> bands;
      for (const auto& band : tool.bands) bands.insert({band.first, band.end});
      EXPECT_EQ(bands, (std::set<std::tuple<int, int>>{{20, 24}, {24, 28}, {28, 32}}));
    }
  }
}

TEST_F(PieceFillTest, BandsGiveTheSameCellsAsOneThread) {
  bed.Checkerboard(300);
  std::vector<uint64_t> serial;
  for (int multithreading : {0, 1}) {
    const CJobSettings jobs(multithreading, 4);
    SPaintBed fresh(300, 300);
    fresh.Checkerboard(300);
    tool.Place(&canvas, {100.2f, 90.7f}, {160.9f, 120.1f}, {80.4f, 150.3f}, {150.6f, 190.8f},
               Normalised({-0.2f, 1.0f}));
    tCRect dirty;
    ASSERT_EQ(tool.FillDabsParallel(fresh.target, &dirty), 0);
    if (multithreading == 0) {
      serial = fresh.Snapshot();
    } else {
      EXPECT_GT(tool.bands.size(), 2u);
      EXPECT_EQ(fresh.Snapshot(), serial);
    }
  }
}

TEST_F(PieceFillTest, TheFirstStepGivesBothHeadsItsGrainRange) {
  bed.FillGrain(200, 256);
  tool.Head(false).grainMin = tool.Head(false).grainMax = -1;
  Square(40, 40, 10);
  ASSERT_EQ(Fill(), 0);
  EXPECT_EQ(tool.Head(true).grainMax, 200);
  EXPECT_EQ(tool.Head(true).grainMin, 200);
  EXPECT_EQ(tool.Head(false).grainMax, 200);
  EXPECT_EQ(tool.Head(false).grainMin, 200);
  // The grain under the dab reaches the engine, kept to the probe's range.
  ASSERT_FALSE(tool.dabs.empty());
  EXPECT_EQ(tool.dabs[0].grain, 200);
}

TEST_F(PieceFillTest, GrainValuesFollowTheStrengthAndItsSign) {
  struct {
    uint8_t grain;
    int strength;
    int expected;
  } cases[] = {{255, 0, 0}, {255, -128, 0}, {0, -128, (-255 * -128) >> 8}, {128, 64, 32}};
  for (const auto& c : cases) {
    tool.dabs.clear();
    bed.FillGrain(c.grain, c.strength);
    tool.Head(true).grainMin = tool.Head(false).grainMin = -100000;
    tool.Head(true).grainMax = tool.Head(false).grainMax = 100000;
    Square(40, 40, 4);
    ASSERT_EQ(tool.FillSegmentRows(bed.target, CToolBase::kQuadPlain, {}, 40, 44), 0);
    ASSERT_FALSE(tool.dabs.empty());
    EXPECT_EQ(tool.dabs[0].grain, c.expected) << int(c.grain) << " " << c.strength;
  }
}

// A dab that writes the grain it is handed into the cell's colour.
class CGrainDabTool : public CDabTool {
 public:
  int ComputeDab(CPaintCell* cell, int grain, const float[2], float, int) override {
    cell->colour = 0xFF000000u | (static_cast<uint32_t>(grain) & 0xFFFFFFu);
    return 0;
  }
};

// Every pixel of a row gets the grain under its own column and row phase,
// whatever the step: whole columns forwards and backwards, more columns
// than the grain is wide, and fractions, on grains narrower and wider than
// a run of eight cells, with strengths of either sign, one beyond a word.
TEST_F(PieceFillTest, EveryPixelGetsTheGrainUnderItsPhases) {
  const int steps[] = {65536, 2 * 65536, 5 * 65536, -3 * 65536, 9 * 65536, 98304, -40000};
  for (const auto& [size, strength] : {std::pair{7, 256}, std::pair{7, -300}, std::pair{64, 300},
                                      std::pair{64, -256}, std::pair{64, 40000}}) {
    for (int step : steps) {
      SPaintBed on(300, 300, size);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
          on.grainNav.GetRow(y)[x] = static_cast<uint8_t>((x * 37 + y * 91) & 255);
      }
      on.target.grainStrength = strength;
      on.target.grainStep = step;
      CGrainDabTool grainTool;
      grainTool.Place(&canvas, {100, 20}, {200, 20}, {100, 30}, {200, 30}, {0, 1});
      ASSERT_EQ(grainTool.FillSegmentRows(on.target, CToolBase::kQuadPlain, {}, 20, 30), 0);
      int painted = 0;
      for (int y = 20; y < 30; ++y) {
        for (int x = 90; x < 210; ++x) {
          const CPaintCell cell = on.Cell(x, y);
          if ((cell.colour >> 24) == 0) continue;
          ++painted;
          const int g =
              SampleGrain(on.grainNav, CGrainPhase(x, step, size), CGrainPhase(y, step, size));
          const int expected = strength < 0 ? ((g - 255) * strength) >> 8 : (g * strength) >> 8;
          const int got = static_cast<int>(cell.colour << 8) >> 8;
          ASSERT_EQ(got, expected)
              << "step " << step << " strength " << strength << " at " << x << ", " << y;
        }
      }
      EXPECT_GT(painted, 500) << step;
    }
  }
}

// A dab that writes a digest of everything it is handed into the cell.
class CInputsDabTool : public CDabTool {
 public:
  int ComputeDab(CPaintCell* cell, int grain, const float aa[2], float width,
                 int coverage) override {
    uint32_t words[5] = {static_cast<uint32_t>(grain), static_cast<uint32_t>(coverage)};
    std::memcpy(&words[2], aa, 2 * sizeof(float));
    std::memcpy(&words[4], &width, sizeof(float));
    uint32_t digest = 2166136261u;
    for (uint32_t w : words) digest = (digest ^ w) * 16777619u;
    cell->colour = 0xFF000000u | (digest & 0xFFFFFFu);
    cell->depth = static_cast<uint16_t>(digest >> 24);
    return 0;
  }
};

// Short rows are handed to the engine together; each cell still gets the
// values of its own row, as when every row is filled alone, and its row's
// dirty span takes it in: slanted pieces of a few cells a row, across a
// tile edge, narrowing and widening, with a grain step of whole pixels
// and one of a fraction.
TEST_F(PieceFillTest, RowsFilledTogetherGiveTheCellsOfRowsFilledAlone) {
  const struct {
    tCPointF oldL, oldR, newL, newR;
    int step;
  } cases[] = {
      {{100, 100}, {140, 140}, {104, 96}, {140, 132}, 65536},
      {{110, 150}, {150, 110}, {116, 156}, {156, 116}, 98304},
      {{120, 60}, {124, 180}, {135, 50}, {139, 190}, 2 * 65536},
      // Rows longer than a run.
      {{40, 100}, {150, 110}, {40, 104}, {150, 114}, 65536},
  };
  for (const auto& c : cases) {
    std::vector<uint64_t> cells[2];
    for (int alone = 0; alone < 2; ++alone) {
      SPaintBed on(300, 300, 64);
      on.Slope(300);
      on.target.grainStep = c.step;
      CCellCanvas spans(300, 300);
      CInputsDabTool inputs;
      inputs.Place(&spans, c.oldL, c.oldR, c.newL, c.newR, {1, 0});
      if (alone) {
        for (int y = 40; y < 200; ++y) {
          ASSERT_EQ(inputs.FillSegmentRows(on.target, CToolBase::kQuadPlain, {}, y, y + 1), 0);
        }
      } else {
        ASSERT_EQ(inputs.FillSegmentRows(on.target, CToolBase::kQuadPlain, {}, 40, 200), 0);
        // Every cell handed changes: a row's span is its cells and one
        // more on each side, widened by the rows next to it.
        std::vector<int> least(300, INT_MAX), most(300, -1);
        for (int y = 40; y < 200; ++y) {
          for (int x = 0; x < 300; ++x) {
            if (on.Cell(x, y).colour == 0) continue;
            least[y] = std::min(least[y], x - 1);
            most[y] = std::max(most[y], x + 1);
          }
        }
        const int top = spans.rowFirst + 1, bottom = spans.rowLast - 1;
        ASSERT_LT(top + 8, bottom);
        for (int y = top; y <= bottom; ++y) {
          const int above = std::max(top, y - 1), below = std::min(bottom, y + 1);
          EXPECT_EQ(spans.first[y], std::min({least[above], least[y], least[below]})) << y;
          EXPECT_EQ(spans.last[y], std::max({most[above], most[y], most[below]})) << y;
        }
      }
      cells[alone] = on.Snapshot();
    }
    EXPECT_EQ(cells[0], cells[1]) << c.oldL.x << ", " << c.oldL.y;
  }
}

// Short rows are laid out in one go where their cells lie in one tile and
// their grain pixels in order; every cell is handed what the pixel-by-pixel
// lay-out under a mask that hides nothing hands it, and the dirty spans
// come out alike: rows of a few cells with ramps at both ends, rows of up
// to four, of nine to sixteen and of seventeen to thirty-two, rows ending
// at a tile edge or cut by the map's, rows whose grain runs past the grain
// row's end, grains narrower than the lay-out's four or eight pixels,
// without grain, with strengths of both signs and one beyond a word, and
// steps of whole columns, of whole widths and a column, and fractions;
// four rows laid out together across a tile's bottom edge, rows in a
// tile's last columns and across its right edge, and four rows in two
// tile columns; fours holding rows the pass leaves out: grazed rows, rows
// above the map and past the pass's end, with the rows near the corners,
// whose ends lie on side edges, among them; the triangles of crossing
// cross-sections.
TEST_F(PieceFillTest, ShortRowsLaidOutInOneGoGetTheValuesOfThePixelByPixelLayOut) {
  const struct {
    tCPointF oldL, oldR, newL, newR;
    int grainSize, strength, step;
    // Rows are taken four at a time from here, up to the end row.
    int firstRow = 40;
    int endRow = 200;
    // Where the cross-sections cross at r, the triangle filled.
    int crossing = CToolBase::kQuadPlain;
    tCPointF r = {};
  } cases[] = {
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 300, 65536},
      {{110, 150}, {150, 110}, {113, 153}, {153, 113}, 64, -256, 65536},
      {{110, 150}, {150, 110}, {113, 153}, {153, 113}, 64, 0, 65536},
      {{110, 150}, {150, 110}, {113, 153}, {153, 113}, 64, 40000, 65536},
      // Across the tile edge at column 128.
      {{118, 60}, {134, 180}, {121, 58}, {137, 178}, 64, 256, 65536},
      {{118, 60}, {134, 180}, {121, 58}, {137, 178}, 7, 256, 65536},
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 256, 2 * 65536},
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 256, 98304},
      // Grain rows ending at column 100 of the canvas; one shorter than
      // the rows, wrapping in mid-row once or twice.
      {{90, 100}, {130, 140}, {94, 96}, {134, 136}, 50, 300, 65536},
      {{90, 100}, {130, 140}, {94, 96}, {134, 136}, 10, -256, 65536},
      {{20, 100}, {60, 140}, {24, 96}, {64, 136}, 7, 256, 65536},
      // Rows of nine to sixteen cells, over a grain row's end too.
      {{90, 100}, {130, 140}, {97, 93}, {137, 133}, 64, 300, 65536},
      {{90, 100}, {130, 140}, {97, 93}, {137, 133}, 50, -256, 65536},
      {{90, 100}, {130, 140}, {97, 93}, {137, 133}, 64, 0, 65536},
      // Steps of one column more than whole grain widths.
      {{90, 100}, {130, 140}, {94, 96}, {134, 136}, 64, 300, 65 * 65536},
      {{90, 100}, {130, 140}, {94, 96}, {134, 136}, 7, 300, 8 * 65536},
      // Rows cut by the map's left and right edges.
      {{-12, 100}, {28, 140}, {-5, 93}, {35, 133}, 64, 300, 65536},
      {{270, 100}, {310, 140}, {277, 93}, {317, 133}, 50, 300, 65536},
      // Rows wholly left of the map above rows that reach into it.
      {{-30, 100}, {10, 140}, {-23, 93}, {17, 133}, 64, 300, 65536},
      // Fours of rows 125..128, across the tile edge at row 128, of up
      // to eight cells and of nine to sixteen.
      {{60, 100}, {100, 140}, {64, 96}, {104, 136}, 64, 300, 65536, 41},
      {{50, 100}, {90, 140}, {57, 93}, {97, 133}, 50, -256, 65536, 41},
      {{60, 60}, {76, 180}, {63, 58}, {79, 178}, 64, 256, 65536, 43},
      // Rows of seven cells ten columns apart, a four of them in two tile
      // columns: 150, 140, 130 and 120.
      {{30, 120}, {230, 100}, {30, 120.7f}, {230, 100.7f}, 64, 300, 65536},
      // Rows ending within a tile's last eight columns, and rows across
      // its end, of up to eight cells and of nine to sixteen.
      {{113, 100}, {125, 140}, {115, 98}, {127, 138}, 64, 300, 65536},
      {{110, 100}, {122, 140}, {120, 90}, {132, 130}, 50, -256, 65536},
      // Flat top and bottom rows, grazed.
      {{100, 100}, {100, 121}, {106, 100}, {106, 121}, 64, 300, 65536},
      {{100, 100.5f}, {100, 113.5f}, {112, 100.5f}, {112, 113.5f}, 50, 300, 65536},
      // Rows above the map.
      {{20, -6}, {44, 18}, {24, -10}, {48, 14}, 64, 300, 65536, -9},
      // Passes ending within a four, the rows near the corners in it.
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 300, 65536, 41, 117},
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 300, 65536, 41, 118},
      {{100, 100}, {140, 140}, {104, 96}, {144, 136}, 64, 300, 65536, 41, 136},
      // Rows of nine to sixteen cells ending on side edges.
      {{90, 100}, {130, 140}, {101, 89}, {141, 129}, 64, 300, 65536},
      // Rows of seventeen to thirty-two cells: over a grain row's end, on
      // a grain narrower than they are, without grain, across the tile
      // edge at column 128 and ending within a tile's last columns, also
      // on side edges.
      {{90, 100}, {130, 140}, {102, 88}, {142, 128}, 64, 300, 65536},
      {{90, 100}, {130, 140}, {102, 88}, {142, 128}, 50, -256, 65536},
      {{90, 100}, {130, 140}, {102, 88}, {142, 128}, 7, 256, 65536},
      {{90, 100}, {130, 140}, {102, 88}, {142, 128}, 64, 0, 65536},
      {{110, 100}, {150, 140}, {122, 88}, {162, 128}, 64, 300, 65536},
      {{96, 100}, {100, 140}, {120, 96}, {124, 136}, 50, 300, 65536},
      {{90, 100}, {130, 140}, {115, 75}, {155, 115}, 64, 300, 65536},
      // Cross-sections crossing at (100, 100) and (110, 110): either
      // triangle.
      {{80, 80}, {120, 120}, {80, 110}, {120, 90}, 64, 300, 65536, 40, 200,
       CToolBase::kQuadRightTriangle, {100, 100}},
      {{80, 80}, {120, 120}, {80, 110}, {120, 90}, 64, 300, 65536, 40, 200,
       CToolBase::kQuadLeftTriangle, {100, 100}},
      {{90, 90}, {130, 130}, {90, 120}, {130, 100}, 50, -256, 65536, 41, 200,
       CToolBase::kQuadRightTriangle, {110, 110}},
      {{90, 90}, {130, 130}, {90, 120}, {130, 100}, 50, -256, 65536, 41, 200,
       CToolBase::kQuadLeftTriangle, {110, 110}},
      // Rows of nine to twelve cells, as a narrow nib's diagonal pieces
      // have: over a grain row's end, without grain, in fours across the
      // tile edge at row 128 and across the one at column 128.
      {{90, 100}, {130, 140}, {95, 95}, {135, 135}, 64, 300, 65536},
      {{90, 100}, {130, 140}, {95, 95}, {135, 135}, 50, -256, 65536},
      {{90, 100}, {130, 140}, {95, 95}, {135, 135}, 64, 0, 65536},
      {{60, 100}, {100, 140}, {65, 95}, {105, 135}, 64, 300, 65536, 41},
      {{110, 100}, {150, 140}, {115, 95}, {155, 135}, 50, 300, 65536},
      // Rows of up to four cells, as a thin piece across a slanted nib
      // has: over a grain row's end, on grains of seven and of three
      // pixels, without grain, in fours across the tile edges at row 128
      // and at column 128, and cut by the map's left edge.
      {{110, 150}, {150, 110}, {112, 152}, {152, 112}, 64, 300, 65536},
      {{90, 100}, {130, 140}, {92, 98}, {132, 138}, 50, -256, 65536},
      {{90, 100}, {130, 140}, {92, 98}, {132, 138}, 7, 256, 65536},
      {{90, 100}, {130, 140}, {92, 98}, {132, 138}, 3, 300, 65536},
      {{90, 100}, {130, 140}, {92, 98}, {132, 138}, 64, 0, 65536},
      {{60, 100}, {100, 140}, {62, 98}, {102, 138}, 64, 300, 65536, 41},
      {{110, 100}, {150, 140}, {112, 98}, {152, 138}, 50, 300, 65536},
      {{-12, 100}, {28, 140}, {-10, 98}, {30, 138}, 64, 300, 65536},
      // Narrow triangles, rows of up to twelve cells, crossing at (108, 110).
      {{100, 60}, {116, 160}, {112, 60}, {104, 160}, 64, 300, 65536, 41, 200,
       CToolBase::kQuadRightTriangle, {108, 110}},
      {{100, 60}, {116, 160}, {112, 60}, {104, 160}, 64, 300, 65536, 41, 200,
       CToolBase::kQuadLeftTriangle, {108, 110}},
  };
  for (const auto& c : cases) {
    std::vector<uint64_t> cells[2];
    std::vector<int> spanEnds[2];
    for (int masked = 0; masked < 2; ++masked) {
      SPaintBed on(300, 300, c.grainSize);
      on.Slope(c.strength);
      on.target.grainStep = c.step;
      CImage16 maskImage(300, 300);
      CImNav16 mask(&maskImage);
      mask.Fill(0);
      CPaintCellMap scratch(300, 300);
      if (masked) {
        on.target.mask = &mask;
        on.target.scratchCells = &scratch;
      }
      CCellCanvas spans(300, 300);
      CInputsDabTool inputs;
      inputs.Place(&spans, c.oldL, c.oldR, c.newL, c.newR, {1, 0});
      ASSERT_EQ(inputs.FillSegmentRows(on.target, c.crossing, c.r, c.firstRow, c.endRow), 0);
      cells[masked] = on.Snapshot();
      spanEnds[masked] = spans.first;
      spanEnds[masked].insert(spanEnds[masked].end(), spans.last.begin(), spans.last.end());
    }
    EXPECT_EQ(spanEnds[0], spanEnds[1]) << c.oldL.x << ", " << c.oldL.y;
    EXPECT_EQ(cells[0], cells[1]) << c.oldL.x << ", " << c.oldL.y << " grain " << c.grainSize
                                  << " strength " << c.strength << " step " << c.step;
    EXPECT_GT(std::count_if(cells[0].begin(), cells[0].end(), [](uint64_t v) { return v != 0; }),
              100);
  }
}

TEST_F(PieceFillTest, MissingCellsOrGrainFailAndRowsOffTheMapPaintNothing) {
  Square(40, 40, 4);
  SStrokeTarget noGrain = bed.target;
  noGrain.grain = nullptr;
  EXPECT_EQ(tool.FillSegmentQuad(noGrain, CToolBase::kQuadPlain, {}), 5);
  SStrokeTarget noCells = bed.target;
  noCells.paintCells = nullptr;
  EXPECT_EQ(tool.FillSegmentRows(noCells, CToolBase::kQuadPlain, {}, 40, 44), 5);

  Square(40, 400, 4);
  EXPECT_EQ(tool.FillSegmentQuad(bed.target, CToolBase::kQuadPlain, {}), 0);
  EXPECT_TRUE(tool.dabs.empty());
}

TEST_F(PieceFillTest, CrossingCrossSectionsFillOnlyTheOuterTriangle) {
  // A sharp bend: the new cross-section crosses the old one at (50, 50).
  tool.Place(&canvas, {40, 50}, {60, 50}, {50, 40}, {50, 60}, {1, 0});
  ASSERT_EQ(Fill(), 0);
  // The plain quad would also cover the lower right triangle.
  int inside = 0, outside = 0;
  for (int y = 35; y < 65; ++y) {
    for (int x = 35; x < 65; ++x) {
      if (bed.Cell(x, y).colour == 0) continue;
      (x >= 52 || y >= 52 ? outside : inside) += 1;
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(PieceFillTest, FlatTopAndBottomRowsAreLeftOutAndCoverageStaysInRange) {
  // Moving right: the side edges lie flat along rows 40 and 46.
  tool.Place(&canvas, {40, 40}, {40, 46}, {46, 40}, {46, 46}, {1, 0});
  ASSERT_EQ(Fill(), 0);
  for (int x = 35; x < 50; ++x) {
    EXPECT_EQ(bed.Cell(x, 40).colour, 0u) << x;
    EXPECT_EQ(bed.Cell(x, 46).colour, 0u) << x;
  }
  EXPECT_NE(bed.Cell(43, 41).colour, 0u);
  EXPECT_NE(bed.Cell(43, 45).colour, 0u);

  // Steep and shallow sides alike.
  for (float skew : {0.01f, 0.7f, 25.0f}) {
    tool.dabs.clear();
    tool.Place(&canvas, {100, 100}, {110, 100}, {100 + skew, 130}, {110 + skew, 130}, {0, 1});
    ASSERT_EQ(Fill(), 0);
    for (const auto& dab : tool.dabs) {
      EXPECT_GE(dab.coverage, 0);
      EXPECT_LE(dab.coverage, 256);
      EXPECT_GE(dab.along, 0.0f);
      EXPECT_LE(dab.across, 1.0f);
    }
  }
}

TEST_F(PieceFillTest, MaskedPixelsAreSkippedAndPartlyMaskedTilesKeptInTheScratchMap) {
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  for (int y = 40; y < 50; ++y) {
    for (int x = 40; x < 45; ++x) mask.GetRow(y)[x] = 0xFF00;  // unselected
    for (int x = 45; x < 50; ++x) mask.GetRow(y)[x] = 0x0080;  // (128, 0)
  }
  CPaintCellMap scratch(300, 300);
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch;
  bed.SetCell(47, 44, CPaintCell{0x7F123456u, 3, 0, 0});
  tool.dabColour = 0xFFABCDEFu;
  Square(40.2f, 40.0f, 9.6f);
  ASSERT_EQ(Fill(), 0);
  EXPECT_EQ(bed.Cell(42, 44).colour, 0u);
  EXPECT_EQ(bed.Cell(46, 44).colour, 0xFFABCDEFu);
  // The tile as it was before its first partly masked pixel was painted.
  CPaintCellMap::CPaintCellTile* kept = scratch.GetTile(0, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetCells()[(44 << 7) | 47].colour, 0x7F123456u);
  EXPECT_EQ(kept->GetCells()[(44 << 7) | 46].colour, 0u);
  EXPECT_EQ(scratch.GetTile(1, 1), nullptr);
}

TEST_F(PieceFillTest, AScratchCopyInMidRowHoldsTheCellsPaintedBeforeIt) {
  // Only column 47 is partly masked, from row 44 on: the tile is copied
  // when row 44 reaches it, after the rows above and row 44's first cells.
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  for (int y = 44; y < 50; ++y) mask.GetRow(y)[47] = 0x0080;
  CPaintCellMap scratch(300, 300);
  bed.target.mask = &mask;
  bed.target.scratchCells = &scratch;
  bed.SetCell(47, 44, CPaintCell{0x7F123456u, 3, 0, 0});
  tool.dabColour = 0xFFABCDEFu;
  Square(40.2f, 40.0f, 9.6f);
  ASSERT_EQ(Fill(), 0);
  CPaintCellMap::CPaintCellTile* kept = scratch.GetTile(0, 1);
  ASSERT_NE(kept, nullptr);
  const CPaintCell* cells = kept->GetCells();
  EXPECT_EQ(cells[(43 << 7) | 45].colour, 0xFFABCDEFu);
  EXPECT_EQ(cells[(44 << 7) | 46].colour, 0xFFABCDEFu);
  EXPECT_EQ(cells[(44 << 7) | 47].colour, 0x7F123456u);
  EXPECT_EQ(cells[(44 << 7) | 48].colour, 0u);
  EXPECT_EQ(cells[(45 << 7) | 46].colour, 0u);
  EXPECT_EQ(bed.Cell(47, 44).colour, 0xFFABCDEFu);
}

TEST_F(PieceFillTest, BandsKeepTheSameScratchCopiesAsOneThread) {
  // Partly masked from row 110 on, in both tile rows the piece crosses.
  CImage16 maskImage(300, 300);
  CImNav16 mask(&maskImage);
  mask.Fill(0);
  for (int y = 110; y < 190; ++y) {
    for (int x = 0; x < 300; x += 3) mask.GetRow(y)[x] = 0x0080;
  }
  auto tilesOf = [](CPaintCellMap& map) {
    std::vector<bool> present;
    for (int i = 0; i < map.GetTileCount(); ++i) present.push_back(map.GetTile(i, 1) != nullptr);
    return present;
  };
  std::vector<uint64_t> serial;
  std::vector<bool> serialTiles;
  for (int multithreading : {0, 1}) {
    const CJobSettings jobs(multithreading, 4);
    SPaintBed layer(300, 300), scratch(300, 300);
    layer.target.mask = &mask;
    layer.target.scratchCells = &scratch.cells;
    layer.SetCell(120, 115, CPaintCell{0x7F123456u, 3, 0, 0});
    tool.dabColour = 0xFFABCDEFu;
    tool.bands.clear();
    tool.Place(&canvas, {90.2f, 100.3f}, {170.9f, 100.1f}, {80.4f, 180.3f}, {160.6f, 180.8f},
               Normalised({-0.1f, 1.0f}));
    tCRect dirty;
    ASSERT_EQ(tool.FillDabsParallel(layer.target, &dirty), 0);
    if (multithreading == 0) {
      serial = scratch.Snapshot();
      serialTiles = tilesOf(scratch.cells);
      // Painted before the tile's first partly masked pixel, and after.
      EXPECT_EQ(scratch.Cell(100, 105).colour, 0xFFABCDEFu);
      EXPECT_EQ(scratch.Cell(120, 115).colour, 0x7F123456u);
      EXPECT_EQ(scratch.Cell(100, 150).colour, 0u);
      EXPECT_EQ(layer.Cell(100, 150).colour, 0xFFABCDEFu);
    } else {
      EXPECT_GT(tool.bands.size(), 2u);
      EXPECT_EQ(tilesOf(scratch.cells), serialTiles);
      EXPECT_EQ(scratch.Snapshot(), serial);
    }
  }
}

TEST_F(PieceFillTest, AnAlphaLockKeepsAlphaAndShowsLostPaintAsPaper) {
  CLayerBase layer;
  layer.SetTransparencyLock(1);
  bed.target.layer = &layer;
  struct {
    PixelARGB before, dab, expected;
  } cases[] = {
      {0x64000000u, 0xB4102030u, 0x64102030u},  // 100 to 180 keeps 100
      {0xC8000000u, 0x64000000u, 0xC87F7F7Fu},  // 200 to 100: paper at f = 164
  };
  for (const auto& c : cases) {
    bed.SetCell(43, 43, CPaintCell{c.before, 0, 0, 0});
    tool.dabColour = c.dab;
    Square(40, 40, 6);
    ASSERT_EQ(Fill(), 0);
    EXPECT_EQ(bed.Cell(43, 43).colour, c.expected);
  }
}

TEST_F(PieceFillTest, OneChangedPixelDilatesTheDirtySpansByOne) {
  tool.onlyOne = true;
  Square(40, 40, 6);
  ASSERT_EQ(Fill(), 0);
  int cx = -1, cy = -1;
  for (int y = 38; y < 48 && cx < 0; ++y) {
    for (int x = 38; x < 48; ++x) {
      if (bed.Cell(x, y).colour != 0) {
        cx = x;
        cy = y;
        break;
      }
    }
  }
  ASSERT_GE(cx, 0);
  for (int y : {cy - 1, cy, cy + 1}) {
    EXPECT_EQ(canvas.first[y], cx - 1) << y;
    EXPECT_EQ(canvas.last[y], cx + 1) << y;
  }
  EXPECT_EQ(canvas.first[cy - 2], INT_MAX);
  EXPECT_EQ(canvas.rowFirst, cy - 1);
  EXPECT_EQ(canvas.rowLast, cy + 1);
  EXPECT_LE(canvas.columnFirst, cx - 1);
  EXPECT_GE(canvas.columnLast, cx + 1);
  EXPECT_TRUE(canvas.IsSavedForUndo(cx, cy));
}

// Each row's dirty span is its own and its neighbours' changed columns, a
// column more on each side, on one thread and in bands, where a pass keeps
// its rows for the end. The wide piece's rows are longer than a run, so
// noted in parts; the tall one's bands have more rows than a pass keeps at
// hand.
TEST_F(PieceFillTest, EachRowsDirtySpanHoldsItsAndItsNeighboursChangedColumnsAndOneMore) {
  struct SCase {
    float x, y, width, height;
    int multithreading;
  };
  constexpr int kWidth = 300, kHeight = 1400;
  for (const SCase& c : {SCase{40.0f, 40.0f, 6.0f, 6.0f, 0}, SCase{9.5f, 10.25f, 281.0f, 281.0f, 0},
                         SCase{9.5f, 10.25f, 281.0f, 281.0f, 1},
                         SCase{100.5f, 20.5f, 20.0f, 1340.0f, 1}}) {
    const CJobSettings jobs(c.multithreading, 2);
    CCellCanvas fresh(kWidth, kHeight);
    SPaintBed cells(kWidth, kHeight);
    tool.Place(&fresh, {c.x, c.y}, {c.x + c.width, c.y}, {c.x, c.y + c.height},
               {c.x + c.width, c.y + c.height}, {0, 1});
    tool.bands.clear();
    tCRect dirty;
    ASSERT_EQ(tool.FillDabsParallel(cells.target, &dirty), 0);
    if (c.multithreading) {
      EXPECT_GT(tool.bands.size(), 2u) << c.height;
    }
    std::vector<int> first(kHeight, INT_MAX), last(kHeight, -1);
    int top = INT_MAX, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (cells.Cell(x, y).colour == 0) continue;
        first[y] = std::min(first[y], std::max(x - 1, 0));
        last[y] = std::max(last[y], std::min(x + 1, kWidth - 1));
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_LE(top, bottom);
    for (int y = 0; y < kHeight; ++y) {
      int wantFirst = INT_MAX, wantLast = -1;
      for (int n = std::max(y - 1, 0); n <= std::min(y + 1, kHeight - 1); ++n) {
        wantFirst = std::min(wantFirst, first[n]);
        wantLast = std::max(wantLast, last[n]);
      }
      EXPECT_EQ(fresh.first[y], wantFirst) << c.height << " row " << y;
      EXPECT_EQ(fresh.last[y], wantLast) << c.height << " row " << y;
    }
    EXPECT_EQ(fresh.rowFirst, std::max(top - 1, 0)) << c.height;
    EXPECT_EQ(fresh.rowLast, std::min(bottom + 1, kHeight - 1)) << c.height;
    EXPECT_EQ(fresh.columnFirst, *std::min_element(first.begin(), first.end())) << c.height;
    EXPECT_EQ(fresh.columnLast, *std::max_element(last.begin(), last.end())) << c.height;
  }
}

}  // namespace
