// Seeded watercolour strokes whose cells, scratch copies, brush tile and
// transit coverage are hashed and held to the values the engine gave when
// it was first built: a change made for speed must leave every byte as it
// was, on one thread and in eight bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/WaterColour.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

class CHashedWater : public CWaterColour {
 public:
  CHashedWater() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
};

// Wet paint in seeded stripes over the left half, dry paint below it, bare
// paper elsewhere.
void LayUnderPaint(SPaintBed& bed, std::mt19937& seed) {
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (x < 150 && y < 200) {
        const uint32_t colour = (0x60u + (seed() & 0x9Fu)) << 24 | (seed() & 0xFFFFFFu);
        bed.SetCell(x, y, CPaintCell{colour, static_cast<uint8_t>(seed() & 0xFFu), 1, 0});
      } else if (y >= 200 && x < 200) {
        bed.SetCell(x, y, CPaintCell{0xFF3070A0u, 0, 0, 0});
      }
    }
  }
}

struct SHashCase {
  const char* name;
  float size;
  float pressure;  // the nib is 3 + 117 x size x pressure cells
  bool underPaint;
  bool masked;
  bool keepAlpha;
  int grain;  // grain strength, 0 for none
  int coverage;
  int hardNib;
  float dilution;
  uint64_t hash;
  float loading = 1.0f;
  // Where not 0, the pressure each stroke ends at, moving evenly from
  // pressure at its start.
  float pressureTo = 0.0f;
};

// A drag whose pressure moves evenly from one value to another.
void RampStroke(platform::headless::HeadlessPlatform& headless, CToolBase& tool,
                CStrokeCanvas& canvas, const SStrokeTarget& target, tCPointF a, tCPointF b,
                float from, float to) {
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = std::max(1, static_cast<int>(length / 2.5f));
  ASSERT_EQ(tool.StrokeStart(&canvas, target, PenAt(a.x, a.y, from)), 0);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    headless.GetClock().AdvanceMilliseconds(8);
    SStrokePoint p = PenAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, from + (to - from) * t);
    ASSERT_EQ(tool.StrokePoint(&canvas, target, &p, 1), 0);
  }
  ASSERT_EQ(tool.StrokeEnd(&canvas, target, PenAt(b.x, b.y, to)), 0);
}

uint64_t PaintAndHash(const SHashCase& c, int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed scratch(kSide, kSide);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  CLayerBase layer;
  std::mt19937 seed(103);
  if (c.underPaint) LayUnderPaint(bed, seed);
  if (c.masked) {
    // Open, half masked and fully masked bands across the diagonal.
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int d = (x - y + kSide) / 60 % 3;
        mask.GetRow(y)[x] = d == 0 ? 0 : (d == 1 ? 0x6060 : 0xFF00);
      }
    }
    bed.target.mask = &mask;
    bed.target.scratchCells = &scratch.cells;
  }
  if (c.keepAlpha) {
    layer.SetTransparencyLock(1);
    bed.target.layer = &layer;
  }
  bed.Slope(c.grain);
  CHashedWater water;
  water.SetProperty(CToolProperty::kSizeId, c.size);
  water.SetProperty(CWaterColour::kCoverageModeId, static_cast<float>(c.coverage));
  water.SetProperty(CWaterColour::kHardNibId, static_cast<float>(c.hardNib));
  water.SetProperty(CWaterColour::kDilutionId, c.dilution);
  water.SetProperty(CWaterColour::kLoadingId, c.loading);
  water.SetProperty(CWaterColour::kAutoCleanId, 0.0f);
  CColourSource colour(0xFF2050C0u);
  for (int stroke = 0; stroke < 6; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 2600) / 10.0f + 20.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    pose.pressure = c.pressure;
    colour.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    water.SettingsChanged();
    if (c.pressureTo != 0.0f) {
      RampStroke(headless, water, canvas, bed.target, a, b, c.pressure, c.pressureTo);
    } else {
      DragStroke(headless, water, canvas, bed.target, a, b, pose);
    }
  }

  CFnv hash;
  hash.Add(bed.Snapshot());
  hash.Add(scratch.Snapshot());
  CPaintCellMap::CPaintCellTileNav brush(&water.GetBrushTile());
  for (int y = 0; y < brush.GetHeight(); ++y) {
    for (int x = 0; x < brush.GetWidth(); ++x) {
      const CPaintCell cell = brush.GetRow(y)[x];
      hash.Add(uint64_t{cell.colour} | (uint64_t{cell.GetSecondWord()} << 32));
    }
  }
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) hash.Add(static_cast<uint64_t>(TransitAt(bed.cells, x, y)));
  }
  return hash.value;
}

// Nibs of 10, 40, 76 (the largest one to one), 77 (the least scaled), 150
// and the largest the size allows.
const SHashCase kCases[] = {
    {"nib10-dry", 0.0748f, 0.8f, false, false, false, 0, 0, 0, 0.5f, 0xC947D545061454E1ull},
    {"nib40-wet-grain", 0.3953f, 0.8f, true, false, false, 300, 0, 0, 0.5f, 0x724D02687477B06Cull},
    {"nib76-wet-masked", 0.6239f, 1.0f, true, true, false, 0, 0, 0, 0.2f, 0x8E7ECF559C759295ull},
    {"nib77-mask-grain", 0.6330f, 1.0f, true, true, false, 256, 0, 0, 0.8f, 0xF4E1AE727023C797ull},
    {"nib150-wet-kept", 1.5705f, 0.8f, true, false, true, 0, 0, 0, 0.5f, 0x6E90C2551DC34CA5ull},
    {"largest-wet-grain", 10.0f, 1.0f, true, false, false, -200, 0, 0, 0.5f, 0x8B981A6C1F41A45Eull},
    {"nib40-coverage", 0.3953f, 0.8f, true, false, false, 0, 1, 0, 0.5f, 0xB0866A43ABF70C1Bull},
    {"nib77-coverage", 0.6330f, 1.0f, true, true, false, 300, 1, 0, 0.5f, 0xEEB5843E8E592FE8ull},
    {"nib40-hard-kept", 0.3953f, 0.8f, true, true, true, 0, 0, 1, 0.0f, 0xB5E3525B03A17AF3ull},
    {"nib20-dilute-kept", 0.1816f, 0.8f, false, false, true, 0, 0, 0, 1.0f, 0x10C6102AEBF4E283ull},
    // Brushes that run dry, their coverage falling segment by segment, one
    // to one and scaled, the scaled one also in coverage mode.
    {"nib40-running-dry", 0.3953f, 0.8f, true, false, false, 256, 0, 0, 0.3f, 0xD13B117808BAF003ull, 0.02f},
    {"nib150-running-dry", 1.5705f, 0.8f, true, false, false, 256, 0, 0, 0.5f, 0x8E92126C79B15BC1ull, 0.05f},
    {"nib150-running-dry-coverage", 1.5705f, 0.8f, true, false, false, 0, 1, 0, 0.5f, 0xE97109930EDA6FB0ull, 0.05f},
    {"nib100-hard-grain", 0.9829f, 0.8f, true, false, false, 300, 0, 1, 0.5f, 0x6DDEE5CE1BF9C63Aull, 0.4f},
    // Nibs growing and shrinking along each stroke, across the largest one
    // to one and the least scaled.
    {"nib50-to-110-grain", 1.0f, 0.4f, true, false, false, 256, 0, 0, 0.5f, 0xFB1C2BD93380DE22ull, 1.0f, 0.92f},
    {"nib120-to-20-masked-coverage", 1.0f, 1.0f, true, true, false, 0, 1, 0, 0.5f, 0x6510353A5B13E6F4ull, 1.0f, 0.15f},
    {"nib70-to-85-hard-kept", 1.0f, 0.58f, true, false, true, 300, 0, 1, 0.3f, 0xE1B78C0FF5E80781ull, 1.0f, 0.7f},
};

TEST(WaterColourCellHashTest, SeededStrokesKeepTheirCellsBrushAndTransit) {
  for (const SHashCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      EXPECT_EQ(PaintAndHash(c, multithreading), c.hash)
          << c.name << (multithreading ? " in bands" : " on one thread");
    }
  }
}

}  // namespace
