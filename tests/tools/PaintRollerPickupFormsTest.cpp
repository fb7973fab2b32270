// The paint roller's eight-sample pickup against the single calls: nib
// samples of every kind of paint and reserve over no cell, bare paper, dry
// paint and wet paint, in a rolling piece and in a click's dab, at
// pressures and thinners either way, give the same samples byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/PaintRoller.h"
#include "tools/base/ToolProperty.h"

namespace {

class CPickupForms : public CPaintRoller {
 public:
  CPickupForms() { SettingsChanged(); }

  // Heads and cells of the seed's kind, picked up both ways; the samples
  // that differ.
  int Differing(std::mt19937& random) {
    auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    static constexpr uint32_t kColours[] = {0x00000000u, 0x00A0B0C0u, 0x01FFFFFFu,
                                            0x80406080u, 0xFE102030u, 0xFF2050C0u};
    static constexpr uint32_t kLoads[] = {0, 1, 19, 20, 477, 5000, 65535};
    static constexpr uint16_t kDepths[] = {0, 1, 3, 500, 65535};
    static constexpr float kPressures[] = {0.0f, 0.3f, 0.8f, 1.0f, 1.224f};
    // A property is stored as given, NaN thinners too: the most laid is
    // then the least, in both forms.
    static constexpr float kThinners[] = {0.0f, 0.5f, 1.0f,
                                          std::numeric_limits<float>::quiet_NaN()};
    NewHd.point.pressure = pick(kPressures);
    SetProperty(kThinnersId, pick(kThinners));
    segmentKind = random() % 4 == 0 ? kSegmentDot : kSegmentBody;

    std::vector<CPaintCell> cells(SStrokeInputState::kPaintSamples);
    CPaintCell* under[SStrokeInputState::kPaintSamples];
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      SPaintSample& sample = NewHd.paint[g];
      sample.colour = pick(kColours);
      sample.depthLoad = (pick(kLoads) << 16) | (random() & 0xFFFFu);
      sample.value6 = random() & 0xFEu;
      sample.value7 = random() & 0xFFu;
      // No cell, bare paper, dry paint or wet paint under the sample.
      const int kind = static_cast<int>(random() % 4);
      CPaintCell& cell = cells[static_cast<size_t>(g)];
      if (kind == 1) {
        cell = CPaintCell{};
      } else if (kind >= 2) {
        cell = CPaintCell{pick(kColours), pick(kDepths), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random())};
        cell.SetWet(kind == 3 ? 1 : 0);
      }
      under[g] = kind == 0 ? nullptr : &cell;
    }
    SPaintSample single[SStrokeInputState::kPaintSamples];
    std::memcpy(single, NewHd.paint, sizeof(single));
    const std::vector<CPaintCell> cellsBefore = cells;
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      PickUpPaint(under[g], &single[g], g);
    }
    EXPECT_EQ(std::memcmp(cells.data(), cellsBefore.data(), cells.size() * sizeof(CPaintCell)), 0);
    PickUpPaintAcross(under);
    int differing = 0;
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      differing += std::memcmp(&single[g], &NewHd.paint[g], sizeof(SPaintSample)) != 0;
    }
    return differing;
  }
};

TEST(PaintRollerPickupFormsTest, TheEightSamplePickupTakesUpWhatTheSingleCallsTakeUp) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 random(5);
  for (float size : {0.05f, 0.5f, 1.5f}) {
    CPickupForms roller;
    roller.SetProperty(CToolProperty::kSizeId, size);
    for (int round = 0; round < 40; ++round) {
      EXPECT_EQ(roller.Differing(random), 0) << "size " << size << ", round " << round;
    }
  }
}

}  // namespace
