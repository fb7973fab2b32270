/*
 * Holds the packed four-byte interpolation routines to a plain model that works on one byte at a
 * time. Agreement with the model shows that no byte of the tested pixels carries into or borrows
 * from its neighbour.
 */
#include <gtest/gtest.h>

#include <random>

#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/PackedLerp.h"

namespace {

uint32_t EachByte(uint32_t p, uint32_t q, uint32_t t, bool rounded) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (p >> shift) & 0xFF;
    const uint32_t b = (q >> shift) & 0xFF;
    // The distance is taken without sign and truncated, so an unrounded step falls short on the
    // side of p whichever way it moves: at t 128, 0 towards 255 gives 127, while 255 towards 0
    // gives 128.
    const uint32_t step = ((b >= a ? b - a : a - b) * t) >> 8;
    out |= (rounded ? LerpByWeight(a, b, t) : (b >= a ? a + step : a - step)) << shift;
  }
  return out;
}

TEST(LerpBytesPacked, EveryByteMovesAsItsOwnStepWould) {
  std::mt19937 random(41);
  std::vector<uint32_t> pixels = {0u, 0xFFFFFFFFu, 0x00FF00FFu, 0xFF00FF00u, 0x7F80017Eu};
  for (int i = 0; i < 200; ++i) pixels.push_back(random());
  for (const uint32_t p : pixels)
    for (const uint32_t q : pixels) {
      for (uint32_t t = 0; t <= 255; t += 3)
        ASSERT_EQ(LerpBytesPacked(p, q, t, 127), EachByte(p, q, t, true)) << p << " " << q;
      // Weight 256 must land on q exactly, since the step is then the whole distance.
      for (const uint32_t t : {0u, 1u, 128u, 255u, 256u})
        ASSERT_EQ(LerpBytesPacked(p, q, t, 0), EachByte(p, q, t, false)) << p << " " << q;
    }
}

TEST(BilinearBytesPacked, IsTheTwoRowStepsOfEveryByte) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t tl = random(), tr = random(), bl = random(), br = random();
    const uint32_t fx = random() & 0xFF, fy = random() & 0xFF;
    ASSERT_EQ(BilinearBytesPacked(tl, tr, bl, br, fx, fy),
              EachByte(EachByte(tl, tr, fx, true), EachByte(bl, br, fx, true), fy, true));
  }
}

}  // namespace
