#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "framework/base/RowBands.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tests/tools/base/FillTesting.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kNoRangeYet = 999999999;

// A tool whose next dab lies at centre, its grain range as the bands
// before left it (none by default).
class CProbeTool : public CToolBase {
 public:
  explicit CProbeTool(tCPointF centre, int low = kNoRangeYet, int high = 0) : CToolBase(4901) {
    BuildStrokeFalloffTable();
    NewHd.point.x = centre.x;
    NewHd.point.y = centre.y;
    NewHd.grainMin = low;
    NewHd.grainMax = high;
  }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.0f; }
  float GetMaxNibSize() override { return 20.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  SStrokeInputState& Head() { return NewHd; }
};

// a moved toward b by f / 256, rounded.
int Toward(int a, int b, int f) {
  return a > b ? a - (((a - b) * f + 127) >> 8) : a + (((b - a) * f + 127) >> 8);
}

// A stroke target over grain at the given strength and step.
SStrokeTarget GrainTarget(CImNav8* grain, int strength, int step) {
  SStrokeTarget target;
  target.grain = grain;
  target.grainStrength = strength;
  target.grainStep = step;
  return target;
}

struct SRange {
  int low = 0, high = 0;
};

// The probe as its rules read, every column of every row of the band in
// turn, the grain read and wrapped pixel by pixel.
SRange ReferenceProbe(const CImNav8& grain, int strength, int step, const tCRect& rect,
                      float nibSize, int firstRow, int rowCount, int scale, tCPointF centre) {
  const float radius = std::max(1.0f, nibSize / 2.0f);
  const float k = 100.0f / radius;
  const int64_t wrapX = int64_t{grain.GetWidth()} * 65536,
                wrapY = int64_t{grain.GetHeight()} * 65536;
  int64_t rowPhase = (int64_t{rect.top + firstRow} * step) % wrapY;
  SRange range;
  for (int y = rect.top + firstRow; y < rect.top + firstRow + rowCount; ++y) {
    int64_t columnPhase = (int64_t{rect.left} * step) % wrapX;
    for (int x = rect.left; x < rect.right; ++x) {
      const float dy = (static_cast<float>(y) - centre.y) * k;
      const float dx = (static_cast<float>(x) - centre.x) * k;
      const int index = RoundCellValue(dy * dy + dx * dx);
      if (index < kStrokeFalloffEntries) {
        const int i0 = static_cast<int>(columnPhase >> 16), j0 = static_cast<int>(rowPhase >> 16);
        const int i1 = i0 == grain.GetWidth() - 1 ? 0 : i0 + 1;
        const int j1 = j0 == grain.GetHeight() - 1 ? 0 : j0 + 1;
        const int fx = static_cast<int>((columnPhase & 0xFFFF) >> 8);
        const int fy = static_cast<int>((rowPhase & 0xFFFF) >> 8);
        int g = Toward(Toward(grain.GetRow(j0)[i0], grain.GetRow(j0)[i1], fx),
                       Toward(grain.GetRow(j1)[i0], grain.GetRow(j1)[i1], fx), fy);
        if (strength < 0) g -= 255;
        g *= strength;
        if (scale) g >>= 8;
        const int w = StrokeFalloffWeights[index];
        if (range.high == 0) {
          range.low = range.high = g;
        } else if (g > range.high) {
          range.high += ((g - range.high) * w + 127) >> 8;
        } else if (g < range.low) {
          range.low -= ((range.low - g) * w + 127) >> 8;
        }
      }
      // A step may pass more than the grain's whole width.
      columnPhase = (columnPhase + step) % wrapX;
    }
    rowPhase = (rowPhase + step) % wrapY;
  }
  return range;
}

// The plain walk of every band a probe over all of rect's rows cuts it
// into, merged.
SRange EveryBandMerged(const CImNav8& grain, int strength, int step, const tCRect& rect,
                       float nibSize, tCPointF centre, int scale = 1) {
  const int rows = rect.bottom - rect.top;
  const int bands = SRowBands::BandCount(rows, 8);
  SRange merged{kNoRangeYet, 0};
  for (int b = 0; b < bands; ++b) {
    const int first = SRowBands::BandStart(rows, bands, b);
    const SRange band =
        ReferenceProbe(grain, strength, step, rect, nibSize, first,
                       SRowBands::BandStart(rows, bands, b + 1) - first, scale, centre);
    merged.high = std::max(merged.high, band.high);
    merged.low = std::min(merged.low, band.low);
  }
  return merged;
}

// The probe skips rows and columns that cannot move the range and scans
// the rest in runs, but ends where the plain walk ends: whole and
// fractional grain steps, both signs of strength, with and without the
// scaling, narrow and wide dabs (their columns within one run of the row
// scan, or more), grains narrower than a load, a run wide and wider, with
// only rare extremes (so the range moves late), and bands of a dab.
TEST(GrainProbe, TheRangeIsThatOfThePlainWalkOverEveryPixel) {
  const struct {
    const char* name;
    int grainSide, strength, step, scale;
    float nibSize;
    tCPointF centre;
    int firstRow, rowCount;
    bool rareExtremes;
  } cases[] = {
      {"whole step", 64, 256, 65536, 1, 40.0f, {100.3f, 90.7f}, 0, -1, false},
      {"whole step, rare extremes", 64, 256, 65536, 1, 40.0f, {100.3f, 90.7f}, 0, -1, true},
      {"wide dab", 50, 256, 65536, 1, 150.0f, {200.5f, 180.25f}, 0, -1, true},
      {"chords many grain widths long", 16, 256, 65536, 1, 540.0f, {300.5f, 290.25f}, 0, -1, true},
      {"two pixels a cell", 33, 200, 131072, 1, 24.0f, {60.0f, 61.5f}, 0, -1, true},
      {"fractional step", 64, 256, 50000, 1, 40.0f, {80.6f, 75.1f}, 0, -1, true},
      {"negative strength", 64, -256, 98304, 1, 30.0f, {70.2f, 66.6f}, 0, -1, false},
      {"weak, unscaled", 16, 77, 65536, 0, 20.0f, {30.9f, 30.1f}, 0, -1, true},
      {"a band of the dab", 64, 256, 65536, 1, 60.0f, {90.5f, 90.5f}, 11, 9, true},
      {"a tiny dab", 8, 256, 65536, 1, 1.0f, {10.5f, 10.5f}, 0, -1, false},
      {"fractional, unscaled", 16, 77, 40000, 0, 20.0f, {30.9f, 30.1f}, 0, -1, true},
      {"a tiny dab, fractional", 8, 256, 98304, 1, 1.0f, {10.5f, 10.5f}, 0, -1, false},
      {"negative strength, whole step", 64, -256, 65536, 1, 30.0f, {70.2f, 66.6f}, 0, -1, true},
      {"negative, unscaled, grain a load wide", 17, -77, 65536, 0, 20.0f, {30.9f, 30.1f}, 0, -1,
       true},
      {"grain narrower than a load", 12, 256, 65536, 1, 40.0f, {100.3f, 90.7f}, 0, -1, true},
      {"grain wider than a run", 100, 256, 65536, 1, 40.0f, {100.3f, 90.7f}, 0, -1, true},
      {"wide grain, dab wider than a run", 200, -200, 65536, 1, 150.0f, {200.5f, 180.25f}, 0, -1,
       true},
      {"grain a run wide, dab wider", 64, 77, 65536, 0, 90.0f, {60.2f, 70.6f}, 0, -1, false},
      {"a step past the grain's whole size", 1, 256, 98304, 1, 20.0f, {30.9f, 30.1f}, 0, -1, false},
      {"steps of more than the grain", 3, -200, 262144 + 1000, 1, 24.0f, {40.2f, 35.6f}, 0, -1,
       false},
  };
  std::mt19937 random(5);
  for (const auto& c : cases) {
    CImage8 image(c.grainSide, c.grainSide);
    CImNav8 grain(&image);
    for (int round = 0; round < 20; ++round) {
      for (int y = 0; y < c.grainSide; ++y) {
        for (int x = 0; x < c.grainSide; ++x) {
          const uint32_t v = random();
          uint8_t g = static_cast<uint8_t>(v & 255);
          if (c.rareExtremes) g = (v >> 8) % 97 == 0 ? (v & 1 ? 255 : 0) : 100 + (v & 63);
          grain.GetRow(y)[x] = g;
        }
      }
      const SStrokeTarget target = GrainTarget(&grain, c.strength, c.step);
      const tCPointF centre{c.centre.x + 0.05f * round, c.centre.y - 0.03f * round};
      const float h = c.nibSize / 2.0f + 1.5f;
      const tCRect rect{std::max(0, static_cast<int>(centre.x - h)),
                        std::max(0, static_cast<int>(centre.y - h)),
                        static_cast<int>(centre.x + h) + 1, static_cast<int>(centre.y + h) + 1};
      const int rows = c.rowCount < 0 ? rect.bottom - rect.top : c.rowCount;
      CProbeTool tool(centre);
      tool.ProbeGrain(target, rect, c.nibSize, c.firstRow, rows, c.scale);
      const SRange expected = ReferenceProbe(grain, c.strength, c.step, rect, c.nibSize, c.firstRow,
                                             rows, c.scale, centre);
      ASSERT_EQ(tool.Head().grainMin, std::min(kNoRangeYet, expected.low)) << c.name << " " << round;
      ASSERT_EQ(tool.Head().grainMax, expected.high) << c.name << " " << round;
    }
  }
}

// A band probed after others that already took an end of the range to its
// extreme (an empty band gives the lowest) follows only the other end, yet
// the range it leaves is the one the plain walk merges: the low end held,
// the high end held, both, and neither, for each sign of strength and for
// whole and fractional steps.
TEST(GrainProbe, AnEndAlreadyAtItsExtremeLeavesTheOtherAsThePlainWalk) {
  const struct {
    int strength, step;
  } grains[] = {{256, 65536}, {-256, 65536}, {256, 50000}, {200, 98304}};
  const struct {
    const char* name;
    bool lowHeld, highHeld;
  } priors[] = {{"low held", true, false},
                {"high held", false, true},
                {"both held", true, true},
                {"neither", false, false}};
  std::mt19937 random(11);
  CImage8 image(64, 64);
  CImNav8 grain(&image);
  for (const auto& g : grains) {
    // The extremes a scaled sample can take.
    const int bias = g.strength < 0 ? 255 : 0;
    const int a = ((0 - bias) * g.strength) >> 8, b = ((255 - bias) * g.strength) >> 8;
    const int lowest = std::min(a, b), highest = std::max(a, b);
    for (const auto& prior : priors) {
      for (int round = 0; round < 10; ++round) {
        for (int y = 0; y < 64; ++y) {
          for (int x = 0; x < 64; ++x) {
            const uint32_t v = random();
            // Mostly middling grain with rare extremes: the open end moves
            // late and far, the held one would too.
            grain.GetRow(y)[x] =
                static_cast<uint8_t>((v >> 8) % 61 == 0 ? (v & 1 ? 255 : 0) : 90 + (v & 63));
          }
        }
        const SStrokeTarget target = GrainTarget(&grain, g.strength, g.step);
        const tCPointF centre{100.3f + 0.07f * round, 90.7f - 0.05f * round};
        const float nibSize = 40.0f;
        const tCRect rect{78, 68, 124, 114};
        CProbeTool tool(centre, prior.lowHeld ? lowest : kNoRangeYet, prior.highHeld ? highest : 0);
        tool.ProbeGrain(target, rect, nibSize, 5, 30, 1);
        const SRange walk =
            ReferenceProbe(grain, g.strength, g.step, rect, nibSize, 5, 30, 1, centre);
        const int expectedMin = prior.lowHeld ? lowest : std::min(kNoRangeYet, walk.low);
        const int expectedMax = prior.highHeld ? highest : walk.high;
        ASSERT_EQ(tool.Head().grainMin, expectedMin) << prior.name << " " << g.step << " " << round;
        ASSERT_EQ(tool.Head().grainMax, expectedMax) << prior.name << " " << g.step << " " << round;
      }
    }
  }
}

// A sample near the rim, of the least weight whose step from the range
// still rounds to 1, moves it: the probe leaves out only the samples too
// light for that. The gap of the open end decides the least weight: 129
// (weight 1) with both ends open, 43 (weight 3) with the low end held.
TEST(GrainProbe, TheLightestSampleThatStillMovesTheRangeCounts) {
  const struct {
    const char* name;
    uint8_t grainValue;
    int weight;
    bool lowHeld;
  } cases[] = {{"both ends open", 126, 1, false}, {"low end held", 212, 3, true}};
  const tCPointF centre{100.3f, 90.7f};
  const float nibSize = 40.0f, k = 100.0f / 20.0f;
  const tCRect rect{78, 68, 124, 114};
  BuildStrokeFalloffTable();  // the weights are read before any tool exists
  for (const auto& c : cases) {
    CImage8 image(64, 64);
    CImNav8 grain(&image);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) grain.GetRow(y)[x] = c.grainValue;
    }
    // The first pixel of the lower half, right of the centre, whose sample
    // weighs exactly the case's weight: its row comes after the range is set.
    bool placed = false;
    for (int y = 91; y < rect.bottom && !placed; ++y) {
      for (int x = 101; x < rect.right && !placed; ++x) {
        const float dy = (static_cast<float>(y) - centre.y) * k;
        const float dx = (static_cast<float>(x) - centre.x) * k;
        const int index = RoundCellValue(dy * dy + dx * dx);
        if (index < kStrokeFalloffEntries && StrokeFalloffWeights[index] == c.weight) {
          grain.GetRow(y % 64)[x % 64] = 255;
          placed = true;
        }
      }
    }
    ASSERT_TRUE(placed) << c.name;
    const SStrokeTarget target = GrainTarget(&grain, 256, 65536);
    CProbeTool tool(centre, c.lowHeld ? 0 : kNoRangeYet, 0);
    const int rows = rect.bottom - rect.top;
    tool.ProbeGrain(target, rect, nibSize, 0, rows, 1);
    const SRange walk = ReferenceProbe(grain, 256, 65536, rect, nibSize, 0, rows, 1, centre);
    ASSERT_EQ(walk.high, c.grainValue + 1) << c.name;
    EXPECT_EQ(tool.Head().grainMax, walk.high) << c.name;
    EXPECT_EQ(tool.Head().grainMin, c.lowHeld ? 0 : walk.low) << c.name;
  }
}

// On one thread the bands are probed from the dab's centre outward, each
// holding the ends that cannot pass the range merged before it, and stop
// once the range spans every value a sample can take: the range is still
// that of every band probed from its own first row, merged. Grains
// whose range fills at the first band, late, never or at one end only,
// centres in the middle, near an end and beyond the rectangle, both signs
// of strength, whole and fractional grain steps, grains narrower than a
// load and wider than a run of the row scan.
TEST(GrainProbe, BandsTakenOnOneThreadMergeToTheRangeOfEveryBand) {
  enum EGrain { kNoise, kCheckerboard, kRareExtremes, kNoBlack };
  // The least square whose probe runs in bands with multithreading on.
  const int banded =
      static_cast<int>(std::ceil(std::sqrt(static_cast<double>(CToolBase::kLeastBandedProbeCells))));
  const float middle = static_cast<float>(banded) / 2.0f;
  const struct {
    const char* name;
    EGrain kind;
    int strength;
    float nibSize;
    tCPointF centre;
    tCRect rect;
    int step = 65536;
    int grainSide = 64;
  } cases[] = {
      {"noise", kNoise, 256, 40.0f, {60.3f, 60.7f}, {30, 30, 91, 91}},
      {"checkerboard", kCheckerboard, 256, 40.0f, {60.3f, 60.7f}, {30, 30, 91, 91}},
      {"rare extremes", kRareExtremes, 256, 150.0f, {100.5f, 100.25f}, {20, 20, 181, 181}},
      {"negative strength", kCheckerboard, -200, 40.0f, {60.3f, 60.7f}, {30, 30, 91, 91}},
      {"centre near the top", kNoise, 256, 40.0f, {60.3f, 3.2f}, {30, 0, 91, 34}},
      {"centre near the bottom", kCheckerboard, 256, 60.0f, {60.3f, 95.5f}, {20, 60, 101, 99}},
      {"centre above the rectangle", kCheckerboard, 256, 40.0f, {60.3f, -5.0f}, {30, 0, 91, 16}},
      {"the high end settles alone", kNoBlack, 256, 40.0f, {60.3f, 60.7f}, {39, 39, 82, 82}},
      {"fractional step", kRareExtremes, 256, 60.0f, {60.3f, 60.7f}, {20, 20, 101, 101}, 50000},
      {"two pixels a cell", kRareExtremes, 256, 60.0f, {60.3f, 60.7f}, {20, 20, 101, 101}, 131072},
      {"weak strength", kNoise, 77, 40.0f, {60.3f, 60.7f}, {30, 30, 91, 91}},
      {"weak negative strength", kRareExtremes, -99, 60.0f, {60.3f, 60.7f}, {20, 20, 101, 101}},
      {"large enough for bands", kRareExtremes, 256, static_cast<float>(banded) - 4.0f,
       {middle + 0.3f, middle + 0.7f}, {0, 0, banded, banded}},
      {"grain wider than a run", kRareExtremes, 256, 60.0f, {60.3f, 60.7f}, {20, 20, 101, 101},
       65536, 100},
      {"grain narrower than a load", kNoise, -150, 40.0f, {60.3f, 60.7f}, {30, 30, 91, 91},
       65536, 13},
  };
  // The reference walk reads the falloff before any tool is made.
  BuildStrokeFalloffTable();
  std::mt19937 random(11);
  for (const auto& c : cases) {
    CImage8 image(c.grainSide, c.grainSide);
    CImNav8 grain(&image);
    for (int round = 0; round < 10; ++round) {
      for (int y = 0; y < c.grainSide; ++y) {
        for (int x = 0; x < c.grainSide; ++x) {
          const uint32_t v = random();
          uint8_t g = static_cast<uint8_t>(v & 255);
          if (c.kind == kCheckerboard) g = ((x + y + round) & 1) ? 255 : 0;
          if (c.kind == kRareExtremes) g = (v >> 8) % 97 == 0 ? (v & 1 ? 255 : 0) : 100 + (v & 63);
          if (c.kind == kNoBlack) g = (v >> 8) & 1 ? 255 : static_cast<uint8_t>(100 + (v & 63));
          grain.GetRow(y)[x] = g;
        }
      }
      const SStrokeTarget target = GrainTarget(&grain, c.strength, c.step);
      const tCPointF centre{c.centre.x + 0.05f * round, c.centre.y - 0.03f * round};
      const SRange expected =
          EveryBandMerged(grain, c.strength, c.step, c.rect, c.nibSize, centre);
      for (const int multithreading : {0, 1}) {
        const CJobSettings jobs(multithreading, 4);
        CProbeTool tool(centre);
        ASSERT_EQ(tool.ProbeGrainInBands(target, c.rect, c.nibSize, 1), 0);
        ASSERT_EQ(tool.Head().grainMin, expected.low) << c.name << " " << round << " " << multithreading;
        ASSERT_EQ(tool.Head().grainMax, expected.high) << c.name << " " << round << " " << multithreading;
      }
    }
  }
}

// A dab whose columns fit one run of the row scan looks at the same run of
// every grain row, from wherever the dab's first column falls in the
// grain: the run ending short of the grain row's end, just at it, and
// wrapping past it once or, on grains narrower than the run, many times.
// On one thread the bands after the centre's are mostly left out, and
// those with a sample that could pass the range merged from the centre's
// band are probed; the range is still that of every band merged. Stroke
// dabs in a rectangle wider than the circle (the bands beyond it hold the
// low end at 0) and dabs filling theirs, noise and rare extremes, both
// signs of strength.
TEST(GrainProbe, DabsWithinOneRunGiveTheRangeOfEveryBandWhereverTheRunLies) {
  BuildStrokeFalloffTable();
  const struct {
    int grainSide, strength;
    float nibSize;
    float spare;  // the rectangle's half side over the dab's radius
    bool rareExtremes;
  } cases[] = {
      {13, 256, 40.0f, 1.45f, false}, {16, -200, 36.0f, 1.0f, true}, {40, 256, 40.0f, 1.45f, true},
      {63, 256, 40.0f, 1.45f, false}, {64, 256, 40.0f, 1.45f, false}, {64, 256, 60.0f, 1.05f, true},
      {65, -256, 40.0f, 1.45f, false}, {130, 77, 30.0f, 1.45f, true},
  };
  std::mt19937 random(17);
  for (const auto& c : cases) {
    CImage8 image(c.grainSide, c.grainSide);
    CImNav8 grain(&image);
    for (int y = 0; y < c.grainSide; ++y) {
      for (int x = 0; x < c.grainSide; ++x) {
        const uint32_t v = random();
        grain.GetRow(y)[x] = static_cast<uint8_t>(
            c.rareExtremes ? ((v >> 8) % 97 == 0 ? (v & 1 ? 255 : 0) : 100 + (v & 63)) : v & 255);
      }
    }
    const SStrokeTarget target = GrainTarget(&grain, c.strength, 65536);
    const float h = c.nibSize / 2.0f * c.spare + 1.0f;
    // The dab's first column at every place of a grain row, and a fraction
    // of a cell each way.
    for (int shift = 0; shift < std::max(c.grainSide, 20); ++shift) {
      const tCPointF centre{200.0f + static_cast<float>(shift) + 0.07f * static_cast<float>(shift % 5),
                            150.6f - 0.11f * static_cast<float>(shift % 7)};
      const tCRect rect{static_cast<int>(centre.x - h), static_cast<int>(centre.y - h),
                        static_cast<int>(centre.x + h) + 1, static_cast<int>(centre.y + h) + 1};
      const SRange expected = EveryBandMerged(grain, c.strength, 65536, rect, c.nibSize, centre);
      CProbeTool tool(centre);
      ASSERT_EQ(tool.ProbeGrainInBands(target, rect, c.nibSize, 1), 0);
      ASSERT_EQ(tool.Head().grainMin, expected.low) << c.grainSide << " " << shift;
      ASSERT_EQ(tool.Head().grainMax, expected.high) << c.grainSide << " " << shift;
    }
  }
}

// A stamp's rectangle wherever it meets the grain's tile and the canvas:
// the run of its columns ending at the tile's edge, just past it and
// wrapping, rows wrapping at the tile's bottom, the rectangle cut by the
// canvas's left, top, right and bottom edges (only part of the circle's
// chords inside), for dabs narrow and as wide as a run fits, scaled and
// not, both signs of strength, on one thread and in bands; and a lone
// pixel that moves the range from the last column of a row that still
// weighs anything, on the right or the left. The range is that of the
// plain walk of every band, merged.
TEST(GrainProbe, StampsAtTheTilesAndTheCanvassEdgesGiveTheRangeOfEveryBand) {
  BuildStrokeFalloffTable();
  constexpr int kCanvas = 300;
  enum EGrain { kNoise, kRareExtremes, kStripes, kLoneFarMover };
  const struct {
    const char* name;
    EGrain kind;
    int grainSide, strength, scale;
    float nibSize;
    tCPointF centre;
  } cases[] = {
      {"run ending at the tile's edge", kNoise, 64, 256, 0, 40.0f, {43.6f, 100.4f}},
      {"run wrapping at the tile's edge", kNoise, 64, 256, 0, 40.0f, {63.7f, 100.4f}},
      {"run a column past the tile's edge", kRareExtremes, 64, 256, 0, 40.0f, {85.2f, 31.9f}},
      {"rows wrapping at the tile's bottom", kStripes, 64, 256, 0, 40.0f, {150.5f, 127.8f}},
      {"as wide as a run fits", kNoise, 64, 256, 0, 61.0f, {127.9f, 63.5f}},
      {"a narrow dab on the tile's corner", kRareExtremes, 64, 256, 0, 6.0f, {64.1f, 63.9f}},
      {"scaled", kNoise, 64, 256, 1, 40.0f, {63.7f, 64.2f}},
      {"negative strength", kRareExtremes, 64, -200, 0, 40.0f, {191.3f, 128.6f}},
      {"grain narrower than the dab", kNoise, 24, 256, 0, 50.0f, {47.8f, 71.2f}},
      {"cut by the canvas's left and top", kNoise, 64, 256, 0, 40.0f, {6.3f, 4.6f}},
      {"centre beside the canvas's left", kRareExtremes, 64, 256, 0, 40.0f, {-3.4f, 150.2f}},
      {"cut at the canvas's far corner", kNoise, 64, -256, 0, 40.0f, {kCanvas - 5.4f, 297.3f}},
      {"centre beside the canvas's bottom", kStripes, 64, 256, 1, 30.0f, {150.5f, kCanvas + 4.2f}},
      {"a lone mover at a row's end", kLoneFarMover, 64, 256, 0, 40.0f, {100.3f, 90.7f}},
      {"a lone mover at a row's end, scaled", kLoneFarMover, 64, 256, 1, 50.0f, {60.6f, 63.2f}},
      {"a lone mover at a row's end, narrow", kLoneFarMover, 64, 256, 0, 12.0f, {33.1f, 20.4f}},
  };
  std::mt19937 random(23);
  for (const auto& c : cases) {
    CImage8 image(c.grainSide, c.grainSide);
    CImNav8 grain(&image);
    for (int round = 0; round < 12; ++round) {
      for (int y = 0; y < c.grainSide; ++y) {
        for (int x = 0; x < c.grainSide; ++x) {
          const uint32_t v = random();
          uint8_t g = static_cast<uint8_t>(v & 255);
          if (c.kind == kRareExtremes) g = (v >> 8) % 97 == 0 ? (v & 1 ? 255 : 0) : 100 + (v & 63);
          if (c.kind == kStripes) g = static_cast<uint8_t>((x * 37 + y * 91 + round) & 255);
          grain.GetRow(y)[x] = g;
        }
      }
      const SStrokeTarget target = GrainTarget(&grain, c.strength, 65536);
      const tCPointF centre{c.centre.x + 0.09f * round, c.centre.y - 0.07f * round};
      const float h = c.nibSize / 2.0f + 1.5f;
      const tCRect rect{std::max(0, static_cast<int>(std::floor(centre.x - h))),
                        std::max(0, static_cast<int>(std::floor(centre.y - h))),
                        std::min(kCanvas, static_cast<int>(centre.x + h) + 1),
                        std::min(kCanvas, static_cast<int>(centre.y + h) + 1)};
      if (c.kind == kLoneFarMover) {
        // Even grey, and on a row below the centre's the farthest pixel, on
        // the right in even rounds and on the left in odd ones, that weighs
        // something: even the least weight moves the range by a step there.
        for (int y = 0; y < c.grainSide; ++y) {
          std::fill_n(grain.GetRow(y), c.grainSide, uint8_t{126});
        }
        const float k = 100.0f / (c.nibSize / 2.0f);
        const int y = static_cast<int>(std::floor(centre.y)) + 1 + round % 3;
        const bool right = round % 2 == 0;
        for (int x = right ? rect.right - 1 : rect.left; x >= rect.left && x < rect.right;
             x += right ? -1 : 1) {
          const float dy = (static_cast<float>(y) - centre.y) * k;
          const float dx = (static_cast<float>(x) - centre.x) * k;
          const int index = RoundCellValue(dy * dy + dx * dx);
          if (index < kStrokeFalloffEntries && StrokeFalloffWeights[index] > 0) {
            grain.GetRow(y % c.grainSide)[x % c.grainSide] = 255;
            break;
          }
        }
      }
      const SRange expected =
          EveryBandMerged(grain, c.strength, 65536, rect, c.nibSize, centre, c.scale);
      CProbeTool here(centre);
      ASSERT_EQ(here.ProbeGrainInBands(target, rect, c.nibSize, c.scale), 0);
      EXPECT_EQ(here.Head().grainMin, expected.low) << c.name << " " << round;
      EXPECT_EQ(here.Head().grainMax, expected.high) << c.name << " " << round;
      // Each band on its own, as the workers take a large stamp's.
      CProbeTool banded(centre);
      const int rows = rect.bottom - rect.top;
      const int bands = SRowBands::BandCount(rows, CToolBase::kProbeBands);
      for (int b = 0; b < bands; ++b) {
        const int first = SRowBands::BandStart(rows, bands, b);
        banded.ProbeGrain(target, rect, c.nibSize, first,
                          SRowBands::BandStart(rows, bands, b + 1) - first, c.scale);
      }
      EXPECT_EQ(banded.Head().grainMin, expected.low) << c.name << " " << round << " banded";
      ASSERT_EQ(banded.Head().grainMax, expected.high) << c.name << " " << round << " banded";
    }
  }
}

// A band above the centre starts far out, where samples weigh little, and
// climbs on the way in: its rows nearest the centre carry it past the
// range the centre's bands found, so it may not be held at the weight of
// its first rows.
TEST(GrainProbe, ABandClimbingTowardTheCentrePassesTheCentresRange) {
  BuildStrokeFalloffTable();
  CImage8 image(64, 64);
  CImNav8 grain(&image);
  for (int y = 0; y < 64; ++y) {
    const uint8_t g = y < 8 || y >= 16 ? 240 : y < 10 ? 100 : 255;
    for (int x = 0; x < 64; ++x) grain.GetRow(y)[x] = g;
  }
  const SStrokeTarget target = GrainTarget(&grain, 256, 65536);
  const tCRect rect{0, 0, 64, 64};
  const tCPointF centre{32.3f, 32.6f};
  int expectedHigh = 0;
  for (int b = 0; b < 8; ++b) {
    expectedHigh = std::max(expectedHigh,
                            ReferenceProbe(grain, 256, 65536, rect, 60.0f, 8 * b, 8, 1, centre).high);
  }
  ASSERT_GT(expectedHigh, 240);
  for (const int multithreading : {0, 1}) {
    const CJobSettings jobs(multithreading, 4);
    CProbeTool tool(centre);
    ASSERT_EQ(tool.ProbeGrainInBands(target, rect, 60.0f, 1), 0);
    EXPECT_EQ(tool.Head().grainMax, expectedHigh) << multithreading;
  }
}

}  // namespace

namespace {

// A dab over an even grain, whose every sample has one value: a test lays
// a few samples apart and compares the probe with every band's plain walk
// merged.
struct SEvenGrainDab {
  static constexpr uint8_t kEven = 128;
  const tCRect rect{0, 0, 64, 64};
  tCPointF centre{32.3f, 32.6f};
  const float nibSize = 60.0f, k = 100.0f / 30.0f;
  CImage8 image{64, 64};
  CImNav8 grain{&image};
  const SStrokeTarget target = GrainTarget(&grain, 256, 65536);

  SEvenGrainDab() { BuildStrokeFalloffTable(); }
  void MakeEven(uint8_t value = kEven) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) grain.GetRow(y)[x] = value;
    }
  }
  int FalloffIndexAt(int x, int y) const {
    const float dy = (static_cast<float>(y) - centre.y) * k;
    const float dx = (static_cast<float>(x) - centre.x) * k;
    return RoundCellValue(dy * dy + dx * dx);
  }
  // The bands are rows 8 b .. 8 b + 7; the centre lies in band 4 unless a
  // test moves it.
  SRange EveryBandMerged() {
    SRange merged{kNoRangeYet, 0};
    for (int b = 0; b < 8; ++b) {
      const SRange band = ReferenceProbe(grain, 256, 65536, rect, nibSize, 8 * b, 8, 1, centre);
      merged.low = std::min(merged.low, band.low);
      merged.high = std::max(merged.high, band.high);
    }
    return merged;
  }
  SRange Probed(int multithreading) {
    const CJobSettings jobs(multithreading, 4);
    CProbeTool tool(centre);
    EXPECT_EQ(tool.ProbeGrainInBands(target, rect, nibSize, 1), 0);
    return {tool.Head().grainMin, tool.Head().grainMax};
  }
};

}  // namespace

// On one thread a band is left out once no later sample of it can move the
// range merged before it; a lone sample that can still counts wherever it
// lies in its band, and a band's first sample sets its range whatever it
// weighs (after black ones, which leave it unset). On an even grain the
// range of the centre's band is that one value, so the lone sample alone
// decides the merged end.
TEST(GrainProbe, OnOneThreadALoneSampleThatPassesTheMergedRangeCounts) {
  SEvenGrainDab dab;
  // The first column of row y inside the dab's circle.
  auto firstInside = [&](int y) {
    for (int x = dab.rect.left; x < dab.rect.right; ++x) {
      if (dab.FalloffIndexAt(x, y) < kStrokeFalloffEntries) return x;
    }
    return -1;
  };
  const struct {
    const char* name;
    int row;
    bool atFirstInside;  // at the row's first column inside, else column 32
    std::vector<uint8_t> values;  // from that column on
  } cases[] = {
      {"bright, in a lower band's last row", 47, false, {255}},
      {"dark, in a lower band's last row", 47, false, {0}},
      {"bright, in an upper band's first row", 24, false, {255}},
      {"bright, in an upper band's last row", 31, false, {255}},
      {"bright, a far band's first sample", 56, true, {255}},
      {"dark, a far band's first sample", 56, true, {1}},
      {"bright after black first samples", 56, true, {0, 0, 255}},
  };
  for (const auto& c : cases) {
    dab.MakeEven();
    const int column = c.atFirstInside ? firstInside(c.row) : 32;
    ASSERT_GE(column, 0) << c.name;
    for (size_t i = 0; i < c.values.size(); ++i) {
      dab.grain.GetRow(c.row)[column + static_cast<int>(i)] = c.values[i];
    }
    const SRange expected = dab.EveryBandMerged();
    ASSERT_TRUE(expected.low != SEvenGrainDab::kEven || expected.high != SEvenGrainDab::kEven)
        << c.name;
    for (const int multithreading : {0, 1}) {
      const SRange probed = dab.Probed(multithreading);
      EXPECT_EQ(probed.low, expected.low) << c.name << " " << multithreading;
      EXPECT_EQ(probed.high, expected.high) << c.name << " " << multithreading;
    }
  }
}

// On one thread a band is left out after a look at only the rows near
// enough the centre for their heaviest sample to move the merged range:
// the farthest row whose sample nearest the centre still weighs enough is
// among them, above the centre and below it.
TEST(GrainProbe, OnOneThreadTheFarthestRowThatCanMoveTheMergedRangeCounts) {
  SEvenGrainDab dab;
  // From the even range, a bright sample steps the high end by 1 at a
  // weight of ceil(129 / 127) = 2.
  constexpr int kLeastWeight = 2;
  auto weightAt = [&](int x, int y) {
    const int index = dab.FalloffIndexAt(x, y);
    return index < kStrokeFalloffEntries ? StrokeFalloffWeights[index] : 0;
  };
  for (const int side : {-1, 1}) {
    dab.MakeEven();
    int row = side < 0 ? dab.rect.top : dab.rect.bottom - 1;
    while (weightAt(32, row) < kLeastWeight) row -= side;
    dab.grain.GetRow(row)[32] = 255;
    const int expectedHigh = dab.EveryBandMerged().high;
    ASSERT_GT(expectedHigh, SEvenGrainDab::kEven) << side;
    for (const int multithreading : {0, 1}) {
      const SRange probed = dab.Probed(multithreading);
      EXPECT_EQ(probed.high, expectedHigh) << side << " " << multithreading;
      EXPECT_EQ(probed.low, SEvenGrainDab::kEven) << side << " " << multithreading;
    }
  }
}

// On one thread a band's end is held once no later sample of the band can
// take it past the merged end. A lone sample at the farthest falloff index
// that still steps the even range's end by 1 lies exactly where that stops:
// the dab's centre is placed so that the sample's row, at the centre's
// column, has that index. It counts on a lower band's first, middle and
// last row (the rows there are looked at one by one) and on an upper band's
// last row (the band's row nearest the centre stands for all its rows), for
// either end, from grains whose gap to the extreme puts that index near the
// rim or halfway in. Random dabs all but never meet this: the one row and
// column of that index must carry an extreme sample while the band's end
// still sits at the merged one.
TEST(GrainProbe, OnOneThreadASampleAtTheLastIndexThatMovesAnEndCounts) {
  SEvenGrainDab dab;
  const struct {
    const char* name;
    uint8_t even, lone;
  } grains[] = {
      {"bright on grey, near the rim", 128, 255},
      {"dark on grey, near the rim", 128, 0},
      {"bright on light, halfway", 250, 255},
      {"dark on dark, halfway", 5, 0},
  };
  const struct {
    const char* name;
    int side;  // 1 below the centre, -1 above
    int rowInBand;
  } places[] = {
      {"a lower band's first row", 1, 0},
      {"a lower band's middle row", 1, 3},
      {"a lower band's last row", 1, 7},
      {"an upper band's last row", -1, 7},
  };
  const int column = 32;
  for (const auto& g : grains) {
    int lastIndex = -1;
    for (int i = 0; i < kStrokeFalloffEntries; ++i) {
      if (Toward(g.even, g.lone, StrokeFalloffWeights[i]) != g.even) lastIndex = i;
    }
    ASSERT_GT(lastIndex, 0) << g.name;
    const float reach = std::sqrt(static_cast<float>(lastIndex)) / dab.k;
    for (const auto& p : places) {
      const std::string name = std::string(g.name) + ", " + p.name;
      const int row = 8 * static_cast<int>((32.6f + p.side * reach) / 8.0f) + p.rowInBand;
      // The centre's row, a hundred-thousandth of a cell at a time, until
      // the sample's index is the last one.
      bool placed = false;
      for (int step = -5000; step <= 5000 && !placed; ++step) {
        dab.centre = {static_cast<float>(column),
                      static_cast<float>(row) - p.side * reach + 1e-5f * static_cast<float>(step)};
        placed = dab.FalloffIndexAt(column, row) == lastIndex;
      }
      ASSERT_TRUE(placed) << name;
      ASSERT_GE(std::abs(row / 8 - static_cast<int>(dab.centre.y) / 8), 1) << name;
      dab.MakeEven(g.even);
      dab.grain.GetRow(row)[column] = g.lone;
      const SRange expected = dab.EveryBandMerged();
      ASSERT_TRUE(expected.low != g.even || expected.high != g.even) << name;
      for (const int multithreading : {0, 1}) {
        const SRange probed = dab.Probed(multithreading);
        EXPECT_EQ(probed.low, expected.low) << name << " " << multithreading;
        EXPECT_EQ(probed.high, expected.high) << name << " " << multithreading;
      }
    }
  }
}

// Dabs drawn at random, as strokes bring them: grains of every width from
// one pixel to wider than a run, strengths of both signs up to the
// largest, whole, fractional and the extreme grain steps, scaled and not,
// nibs from below one cell to wider than a run, rectangles of one row to
// many bands cut anywhere by the canvas, centres at the grain's wrap, and
// grains of noise, rare extremes, one value, or black and white only (so
// that bands start unset). On one thread and band by band, the range is
// that of every band's plain walk, merged.
TEST(GrainProbe, RandomDabsGiveTheRangeOfEveryBand) {
  BuildStrokeFalloffTable();
  const int sides[] = {1, 3, 12, 16, 17, 33, 63, 64, 65, 100};
  const int strengths[] = {1, 77, 200, 256, 512, -1, -77, -256, -512};
  const int steps[] = {65536, 65536, 65536, 16384, 50000, 98304, 131072};
  enum EGrain { kNoise, kRareExtremes, kOneValue, kBlackAndWhite, kGrainKinds };
  std::mt19937 random(29);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  auto between = [&](float a, float b) {
    return a + (b - a) * static_cast<float>(random() % 10001) / 10000.0f;
  };
  for (int round = 0; round < 400; ++round) {
    const int side = sides[below(std::size(sides))];
    const int strength = strengths[below(std::size(strengths))];
    const int step = steps[below(std::size(steps))];
    const int scale = below(2);
    const auto kind = static_cast<EGrain>(below(kGrainKinds));
    CImage8 image(side, side);
    CImNav8 grain(&image);
    const uint8_t one = static_cast<uint8_t>(below(256));
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const uint32_t v = random();
        uint8_t g = static_cast<uint8_t>(v & 255);
        if (kind == kRareExtremes) g = (v >> 8) % 97 == 0 ? (v & 1 ? 255 : 0) : 100 + (v & 63);
        if (kind == kOneValue) g = one;
        if (kind == kBlackAndWhite) g = (v >> 8) % 5 == 0 ? 255 : 0;
        grain.GetRow(y)[x] = g;
      }
    }
    const SStrokeTarget target = GrainTarget(&grain, strength, step);
    const float nibSize = below(8) == 0 ? between(0.2f, 2.5f) : between(2.5f, 160.0f);
    // Half the time the dab's first column lies near a multiple of the
    // grain's width, where its run wraps.
    const float x = below(2) ? static_cast<float>(side * (1 + below(6))) + between(-3.0f, 3.0f)
                             : between(0.0f, 400.0f);
    const tCPointF centre{x, between(-5.0f, 400.0f)};
    const float h = nibSize / 2.0f + between(0.5f, 6.0f);
    tCRect rect{std::max(0, static_cast<int>(std::floor(centre.x - h))),
                std::max(0, static_cast<int>(std::floor(centre.y - h))),
                std::min(400, static_cast<int>(centre.x + h) + 1),
                std::min(400, static_cast<int>(centre.y + h) + 1)};
    // A nib of one row: the rectangle cut to the centre's row.
    if (below(8) == 0) {
      rect.top = std::clamp(static_cast<int>(centre.y), 0, 399);
      rect.bottom = rect.top + 1;
    }
    if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
    const SRange expected =
        EveryBandMerged(grain, strength, step, rect, nibSize, centre, scale);
    const std::string name = "round " + std::to_string(round);
    CProbeTool here(centre);
    ASSERT_EQ(here.ProbeGrainInBands(target, rect, nibSize, scale), 0) << name;
    EXPECT_EQ(here.Head().grainMin, expected.low) << name;
    EXPECT_EQ(here.Head().grainMax, expected.high) << name;
    CProbeTool banded(centre);
    const int rows = rect.bottom - rect.top;
    const int bands = SRowBands::BandCount(rows, CToolBase::kProbeBands);
    for (int b = 0; b < bands; ++b) {
      const int first = SRowBands::BandStart(rows, bands, b);
      banded.ProbeGrain(target, rect, nibSize, first,
                        SRowBands::BandStart(rows, bands, b + 1) - first, scale);
    }
    EXPECT_EQ(banded.Head().grainMin, expected.low) << name << " banded";
    ASSERT_EQ(banded.Head().grainMax, expected.high) << name << " banded";
  }
}
