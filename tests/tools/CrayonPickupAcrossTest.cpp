// The crayon's pickup across the whole tip in eight-sample lanes against
// the sample-by-sample form: the same samples byte for byte, whether the
// cells crossed change the tip's colour or not, whether the samples hold
// the paint colour or not, at pressures whose weights round anywhere from
// the least to beyond the most.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "tests/tools/DryStickTesting.h"
#include "tools/CrayonNew.h"

namespace {

class CCrayonPickups : public CDryStickForTest<CCrayonNew> {
 public:
  using CCrayonNew::EPickupForm;
  using CCrayonNew::PickUpAcross;
};

constexpr PixelARGB kPaint = 0xFF2040C0u;

// Under a sample: nothing, a bare cell, a faint one whose smeared alpha
// rounds to none, or a painted one, often of the paint's own RGB, as the
// crayon's own strokes leave it.
CPaintCell AnyCell(std::mt19937& random, int kind) {
  std::uniform_int_distribution<uint32_t> word;
  const uint32_t alphas[] = {0u, 1u, 1u + word(random) % 255u};
  const uint32_t alpha = alphas[static_cast<size_t>(kind) % 3];
  const uint32_t rgb = word(random) % 2 == 0 ? kPaint & 0xFFFFFFu : word(random) & 0xFFFFFFu;
  return CPaintCell{(alpha << 24) | rgb,
                    static_cast<uint16_t>(word(random)), static_cast<uint8_t>(word(random)),
                    static_cast<uint8_t>(word(random))};
}

// Samples holding the paint colour opaque (most, as on bare paper), a
// translucent or other colour, or none; shines and metallic values of any
// word, a few beyond a byte.
SPaintSample AnySample(std::mt19937& random) {
  std::uniform_int_distribution<uint32_t> word;
  const uint32_t pick = word(random) % 5;
  const PixelARGB colour = pick <= 1   ? kPaint
                           : pick == 2 ? (kPaint & 0xFFFFFFu) | ((word(random) & 255u) << 24)
                           : pick == 3 ? word(random)
                                       : 0u;
  auto value = [&] { return word(random) % 9 == 0 ? word(random) : word(random) & 255u; };
  return {colour, word(random), value(), value()};
}

TEST(CrayonPickupAcrossTest, TheLanesPickUpAsTheSampleBySampleFormDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  platform::headless::HeadlessPlatform headless;
  CColourSource paint{kPaint};
  const struct {
    float pressure;
    int kind;
    PixelARGB paint;
  } cases[] = {
      {0.8f, kSegmentBody, kPaint},
      {0.3f, kSegmentStartCap, kPaint},
      {1.0f, kSegmentBody, kPaint},
      {0.0f, kSegmentBody, kPaint},
      {1.224f, kSegmentBody, kPaint},  // the mouse table's most: weights beyond 255
      {0.9f, kSegmentBody, 0x00102030u},  // paint without alpha refreshes nothing
      {0.7f, kSegmentBody, 0x80FFFFFFu},
      {std::nanf(""), kSegmentBody, kPaint},  // a weight that rounds unlike the lanes
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    paint.colour = c.paint;
    CCrayonPickups lanes, single;
    lanes.Prepare(c.pressure, c.kind, 0, 255);
    single.Prepare(c.pressure, c.kind, 0, 255);
    for (int round = 0; round < 40; ++round) {
      constexpr int kSamples = SStrokeInputState::kPaintSamples;
      CPaintCell cells[kSamples];
      CPaintCell* under[kSamples];
      // Most rounds cross mainly bare cells, as on fresh paper; some
      // stretches of samples share one cell.
      const int mostly = round % 4;
      for (int i = 0; i < kSamples; ++i) {
        const int kind = random() % 4 == 0 ? static_cast<int>(random() % 4) : mostly;
        cells[i] = AnyCell(random, kind);
        under[i] = kind == 3 ? nullptr : &cells[i];
        if (i > 0 && random() % 3 == 0) under[i] = under[i - 1];
        lanes.Head(true).paint[i] = single.Head(true).paint[i] = AnySample(random);
      }
      lanes.PickUpAcross(under, CCrayonPickups::EPickupForm::kAvx2);
      single.PickUpAcross(under, CCrayonPickups::EPickupForm::kSampleBySample);
      for (int i = 0; i < kSamples; ++i) {
        const SPaintSample& a = lanes.Head(true).paint[i];
        const SPaintSample& b = single.Head(true).paint[i];
        ASSERT_EQ(a.colour, b.colour) << c.pressure << " " << round << " " << i;
        ASSERT_EQ(a.depthLoad, b.depthLoad) << c.pressure << " " << round << " " << i;
        ASSERT_EQ(a.value6, b.value6) << c.pressure << " " << round << " " << i;
        ASSERT_EQ(a.value7, b.value7) << c.pressure << " " << round << " " << i;
      }
    }
  }
}

}  // namespace
