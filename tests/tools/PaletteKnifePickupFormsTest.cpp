// The palette knife blade's eight-sample pickup against the single calls,
// as a blade dragged through its own paint meets it: samples of one paint
// at every alpha, reserve and depth over cells of that paint, wet and dry,
// thin and opaque, deep and shallow, with now and then bare paper, no cell
// or another paint, at pressures either way, give the same samples byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/PaletteKnifeNew.h"

namespace {

class CKnifePickupForms : public CPaletteKnifeNew {
 public:
  explicit CKnifePickupForms(float pressure) {
    SettingsChanged();
    NewHd.point.pressure = pressure;
  }

  // Samples and cells of the seed's kind, picked up both ways; the samples
  // that differ.
  int Differing(std::mt19937& random) {
    auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    constexpr uint32_t kPaint = 0x00406080u;
    // Thin to opaque, walls among them, and bare.
    static constexpr uint32_t kAlphas[] = {0, 1, 2, 60, 128, 200, 251, 252, 254, 255};
    static constexpr uint32_t kLoads[] = {0, 1, 19, 20, 477, 5000, 65535};
    static constexpr uint16_t kDepths[] = {0, 1, 3, 500, 20000, 65535};
    static constexpr uint32_t kOtherPaints[] = {0x00000000u, 0x00406081u, 0x00FFFFFFu};
    std::vector<CPaintCell> cells(SStrokeInputState::kPaintSamples);
    CPaintCell* under[SStrokeInputState::kPaintSamples];
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      SPaintSample& sample = NewHd.paint[g];
      sample.colour = (pick(kAlphas) << 24) | kPaint;
      sample.depthLoad = (pick(kLoads) << 16) | (random() & 0xFFFFu);
      sample.value6 = random() & 0xFEu;
      sample.value7 = random() & 0xFFu;
      const int kind = static_cast<int>(random() % 16);
      const uint32_t paint = kind == 0 ? pick(kOtherPaints) : kPaint;
      CPaintCell& cell = cells[static_cast<size_t>(g)];
      cell = CPaintCell{(pick(kAlphas) << 24) | paint, pick(kDepths),
                        static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
      if (kind == 1) cell = CPaintCell{};
      under[g] = kind == 2 ? nullptr : &cell;
    }
    SPaintSample single[SStrokeInputState::kPaintSamples];
    std::memcpy(single, NewHd.paint, sizeof(single));
    const std::vector<CPaintCell> cellsBefore = cells;
    CToolBase::PickUpPaintAcross(under);
    std::swap_ranges(single, single + SStrokeInputState::kPaintSamples, NewHd.paint);
    PickUpPaintAcross(under);
    EXPECT_EQ(std::memcmp(cells.data(), cellsBefore.data(), cells.size() * sizeof(CPaintCell)), 0);
    int differing = 0;
    for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
      differing += std::memcmp(&single[g], &NewHd.paint[g], sizeof(SPaintSample)) != 0;
    }
    return differing;
  }
};

TEST(PaletteKnifePickupFormsTest, ABladeThroughItsOwnPaintTakesUpWhatTheSingleCallsTakeUp) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 random(7);
  for (float pressure : {0.0f, 0.02f, 0.5f, 1.0f, 1.224f}) {
    for (int round = 0; round < 40; ++round) {
      // A blade of its own for each sweep: the last sweep's samples steer
      // the next one's form.
      CKnifePickupForms knife(pressure);
      EXPECT_EQ(knife.Differing(random), 0) << "pressure " << pressure << ", round " << round;
    }
  }
}

}  // namespace
