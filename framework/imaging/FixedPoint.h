#pragma once
#include <cstdint>

// Sample positions and scale steps are 16.16 fixed point in an int32. The
// pixel index is the value shifted right arithmetically (-0.5 lies in pixel
// -1); the 8-bit weight is bits 8 to 15; the low 8 bits are ignored.
constexpr int FixedIndex(int32_t value) { return value >> 16; }
constexpr uint32_t FixedWeight(int32_t value) { return (static_cast<uint32_t>(value) >> 8) & 0xFFu; }

// Moves p toward q by the weight t (0..255) out of 256. The step is rounded
// the same way whichever of the two is larger, so the result depends on the
// direction: LerpByWeight(0, 255, 128) is 127, LerpByWeight(255, 0, 128) is 128.
constexpr uint32_t LerpByWeight(uint32_t p, uint32_t q, uint32_t t) {
  return q >= p ? p + (((q - p) * t + 127u) >> 8) : p - (((p - q) * t + 127u) >> 8);
}

// The bilinear step of four values: top row, bottom row, then between them.
constexpr uint32_t BilinearByWeights(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                                     uint32_t fx, uint32_t fy) {
  return LerpByWeight(LerpByWeight(tl, tr, fx), LerpByWeight(bl, br, fx), fy);
}

// An 8-bit weight or alpha stretched from 0..255 to 0..256 (255 -> 256,
// 128 -> 129, 0 -> 0), for blends that divide by 256 with a shift.
constexpr uint32_t StretchWeight(uint32_t w) { return (w * 0x40807Fu) >> 22; }

// BilinearByWeights on each byte of a value (the four channels of a pixel,
// or one 8-bit value), with no special treatment of transparent pixels.
template <class Value>
constexpr Value BilinearEachByte(Value tl, Value tr, Value bl, Value br, uint32_t fx, uint32_t fy) {
  uint32_t result = 0;
  for (unsigned shift = 0; shift < 8 * sizeof(Value); shift += 8) {
    const auto byte = [shift](Value v) { return (static_cast<uint32_t>(v) >> shift) & 0xFFu; };
    result |= BilinearByWeights(byte(tl), byte(tr), byte(bl), byte(br), fx, fy) << shift;
  }
  return static_cast<Value>(result);
}
