// The painting engines through whole strokes on a 300 x 300 map, with the
// grain off and as a checkerboard: what a stroke changes is inside what it
// reports, bands and one thread agree, and a stroke laid again from the
// same seed lays the same cells.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GlitterGun.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/TubeNew.h"

namespace {

// Bands every piece tall enough, however small, for the bands test.
template <class Tool>
class CBandedTool : public Tool {
 public:
  CBandedTool() {
    BuildStrokeFalloffTable();
    this->SettingsChanged();
    this->leastBandedPieceCells = 0;
  }
};

struct SEngineCase {
  const char* name;
  std::function<std::unique_ptr<CToolBase>()> make;
};

template <class Tool>
std::function<std::unique_ptr<CToolBase>()> Maker() {
  return [] { return std::unique_ptr<CToolBase>(std::make_unique<CBandedTool<Tool>>()); };
}

// The knife in one of its modes, its blade loaded so that it lays paint too.
std::function<std::unique_ptr<CToolBase>()> KnifeMaker(float mode) {
  return [mode] {
    auto knife = std::make_unique<CBandedTool<CPaletteKnifeNew>>();
    knife->SetProperty(CPaletteKnifeNew::kModeId, mode);
    knife->SetProperty(CPaletteKnifeNew::kLoadingId, 0.6f);
    return std::unique_ptr<CToolBase>(std::move(knife));
  };
}

const SEngineCase kEngines[] = {
    {"roller", Maker<CPaintRoller>()},
    {"tube", Maker<CTubeNew>()},
    {"knife_across", KnifeMaker(0.0f)},
    {"knife_from_one_edge", KnifeMaker(1.0f)},
    {"knife_drag", KnifeMaker(2.0f)},
    {"knife_blur", KnifeMaker(3.0f)},
    {"glitter", Maker<CGlitterGun>()},
};

constexpr int kGrainStrengths[] = {0, 300};

class PaintEngineHarnessTest : public ::testing::TestWithParam<SEngineCase> {
 protected:
  static void LayWetPaint(SPaintBed& bed) {
    CPaintCell wet{0xFFE02020u, 2500, 0, 40};
    wet.SetWet(1);
    for (int y = 120; y < 180; ++y) {
      for (int x = 100; x < 200; ++x) bed.SetCell(x, y, wet);
    }
  }

  // Wet paint for the stroke to press and pick up, then two drags across
  // it and a tap.
  void Paint(CToolBase& tool, SPaintBed& bed, CCellCanvas& canvas, int grainStrength) {
    bed.Checkerboard(grainStrength);
    LayWetPaint(bed);
    DragStroke(headless, tool, canvas, bed.target, {30, 100}, {270, 210}, {0.9f});
    DragStroke(headless, tool, canvas, bed.target, {250, 40}, {60, 260}, {0.4f});
    headless.GetClock().AdvanceMilliseconds(40);
    ASSERT_EQ(tool.StrokeStart(&canvas, bed.target, PenAt(150, 60, 0.7f)), 0);
    ASSERT_EQ(tool.StrokeEnd(&canvas, bed.target, PenAt(150, 60, 0.7f)), 0);
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource colour{0xFF3080C0u};
};

TEST_P(PaintEngineHarnessTest, ChangedCellsLieInsideTheDirtySpansAndTheUndoBlocks) {
  for (const int strength : kGrainStrengths) {
    std::unique_ptr<CToolBase> tool = GetParam().make();
    SPaintBed bed(300, 300);
    CCellCanvas canvas(300, 300);
    Paint(*tool, bed, canvas, strength);
    // The map as it was before the strokes.
    SPaintBed before(300, 300);
    LayWetPaint(before);
    const std::vector<uint64_t> was = before.Snapshot(), is = bed.Snapshot();
    int changed = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        const size_t i = static_cast<size_t>(y * 300 + x);
        if (was[i] == is[i]) continue;
        ++changed;
        ASSERT_TRUE(canvas.IsDirty(x, y)) << strength << " at " << x << "," << y;
        ASSERT_TRUE(canvas.IsSavedForUndo(x, y)) << strength << " at " << x << "," << y;
      }
    }
    EXPECT_GT(changed, 1000) << strength;
  }
}

TEST_P(PaintEngineHarnessTest, BandsAndOneThreadPaintTheSameCells) {
  for (const int strength : kGrainStrengths) {
    std::vector<uint64_t> first;
    for (const int multithreading : {0, 1}) {
      const CJobSettings jobs(multithreading, 4);
      std::unique_ptr<CToolBase> tool = GetParam().make();
      SPaintBed bed(300, 300);
      CCellCanvas canvas(300, 300);
      Paint(*tool, bed, canvas, strength);
      if (multithreading == 0) {
        first = bed.Snapshot();
      } else {
        EXPECT_EQ(bed.Snapshot(), first) << strength;
      }
    }
  }
}

TEST_P(PaintEngineHarnessTest, AStrokeLaidAgainFromTheSameSeedLaysTheSameCells) {
  for (const int strength : kGrainStrengths) {
    std::vector<uint64_t> first;
    for (int run = 0; run < 2; ++run) {
      std::unique_ptr<CToolBase> tool = GetParam().make();
      SPaintBed bed(300, 300);
      CCellCanvas canvas(300, 300);
      Paint(*tool, bed, canvas, strength);
      if (run == 0) {
        first = bed.Snapshot();
      } else {
        EXPECT_EQ(bed.Snapshot(), first) << strength;
      }
    }
  }
}

// After many strokes the counters the noise follows near their ends: the
// noise positions wrap as unsigned words (the sanitizers report any signed
// overflow).
TEST_P(PaintEngineHarnessTest, CountersNearTheirEndsWrapTheNoiseWithoutOverflow) {
  std::unique_ptr<CToolBase> tool = GetParam().make();
  tool->SetNoiseOffset(0x7FFFFFF0u);
  tool->SetStrokeCount(0x7FFFFFF0u);
  SPaintBed bed(300, 300);
  CCellCanvas canvas(300, 300);
  Paint(*tool, bed, canvas, 300);
  SPaintBed before(300, 300);
  LayWetPaint(before);
  EXPECT_NE(bed.Snapshot(), before.Snapshot());
}

INSTANTIATE_TEST_SUITE_P(Engines, PaintEngineHarnessTest, ::testing::ValuesIn(kEngines),
                         [](const ::testing::TestParamInfo<SEngineCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
