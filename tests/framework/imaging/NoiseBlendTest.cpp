/*
 * Checks the blend functions that SelectNoiseBlend returns for a mode number. Such a function
 * changes a 16-bit value in place, given a second value and a weight in which 65536 is full
 * strength. A table of worked cases fixes the arithmetic, and a sweep over edge values checks the
 * bounds and the effect of a zero weight.
 */
#include "framework/imaging/NoiseBlend.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct SBlendCase {
  int32_t mode;
  uint32_t d, a, b;
  uint32_t expected;
};

// Calls the selected function without a null check, so it must not be given the two modes that
// have none.
uint32_t Blend(int32_t mode, uint32_t d, uint32_t a, uint32_t b) {
  uint16_t value = static_cast<uint16_t>(d);
  SelectNoiseBlend(mode)(&value, a, b);
  return value;
}

TEST(NoiseBlend, EachModeAtFullHalfAndNoWeight) {
  // A partial weight moves from the old value towards the full result: adding 3000 to 1000 gives
  // 4000, and half weight stops at 2500. Sums clamp at 65535 and differences at 0.
  const SBlendCase cases[] = {
      {kNoiseBlendMix, 1000, 3000, 65536, 3000},
      {kNoiseBlendMix, 1000, 3000, 32768, 2000},
      {kNoiseBlendMix, 1000, 3000, 0, 1000},
      {kNoiseBlendAdd, 60000, 10000, 65536, 65535},
      {kNoiseBlendAdd, 1000, 3000, 32768, 2500},
      {kNoiseBlendSubtract, 1000, 3000, 65536, 0},
      {kNoiseBlendSubtract, 5000, 3000, 65536, 2000},
      {kNoiseBlendMultiply, 32768, 32768, 65536, 16384},
      {kNoiseBlendDifference, 1000, 3000, 65536, 2000},
      {kNoiseBlendInvertedDifference, 1000, 3000, 65536, 63535},
      {kNoiseBlendInvertedDifference, 1000, 3000, 0, 1000},
      // Each half shifted on its own loses the odd unit.
      {kNoiseBlendAverage, 1001, 3000, 32768, 1500},
      {kNoiseBlendLighten, 1000, 3000, 65536, 3000},
      {kNoiseBlendLighten, 5000, 3000, 65536, 5000},
      {kNoiseBlendDarken, 1000, 3000, 65536, 1000},
      {kNoiseBlendDarken, 5000, 3000, 32768, 4000},
      {kNoiseBlendOverlay, 0x4000, 0x8000, 65536, 0x4000},
      // The bright half combines by exclusive or: t >> 15 is 2, not 1.
      {kNoiseBlendOverlay, 0x8000, 0, 65536, 2},
      {kNoiseBlendOverlay, 0xFFFF, 0xFFFF, 65536, 0xFFFF},
      // Replace, for every mode beyond the table and below it.
      {12, 1000, 3000, 0, 3000},
      {-1, 1000, 3000, 12345, 3000},
  };
  for (const SBlendCase& c : cases)
    EXPECT_EQ(Blend(c.mode, c.d, c.a, c.b), c.expected)
        << "mode " << c.mode << " d " << c.d << " a " << c.a << " b " << c.b;
}

TEST(NoiseBlend, ModesTenAndElevenHaveNoFunction) {
  EXPECT_EQ(SelectNoiseBlend(kNoiseBlendNone), nullptr);
  EXPECT_EQ(SelectNoiseBlend(kNoiseBlendRandomKind), nullptr);
}

TEST(NoiseBlend, ResultsStayIn16BitsForEveryInput) {
  for (int32_t mode = 0; mode <= 12; ++mode) {
    // These modes select a null pointer, which Blend would call.
    if (mode == kNoiseBlendNone || mode == kNoiseBlendRandomKind) continue;
    // The values sit at both ends of the range and on either side of its middle, where overlay
    // changes its formula.
    for (uint32_t d : {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu}) {
      for (uint32_t a : {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu}) {
        const uint32_t lo = d < a ? d : a, hi = d < a ? a : d;
        // Mix and lighten/darken never leave the span of their inputs.
        if (mode == kNoiseBlendMix || mode == kNoiseBlendLighten || mode == kNoiseBlendDarken) {
          // 40000 is a partial weight, so rounding in the blend is tested too.
          const uint32_t v = Blend(mode, d, a, 40000);
          EXPECT_GE(v, lo);
          EXPECT_LE(v, hi);
        }
        // Mode 12 replaces and ignores the weight, so even zero gives the new value.
        EXPECT_EQ(Blend(mode, d, a, 0), mode == 12 ? a : d)
            << "a zero weight keeps d in mode " << mode;
      }
    }
  }
}

}  // namespace
