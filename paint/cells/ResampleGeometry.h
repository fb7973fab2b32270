#pragma once
#include <algorithm>
#include <cstdint>

// The geometry the cell and image resamplers share: a 16.16 step per
// destination cell on each axis, boxes when shrinking by two or more,
// otherwise interpolation positions whose border cells repeat outward.
// Steps and positions are 64-bit: a side of 32768 cells times 65536 passes
// 32 bits.
namespace resample_geometry {

constexpr int64_t kOne = 0x10000;

// Source cells per destination cell, in 16.16.
inline int64_t Step(int sourceSide, int destinationSide) {
  return (int64_t{sourceSide} * kOne) / destinationSide;
}

inline bool UsesBoxes(int64_t sx, int64_t sy) { return sx >= 2 * kOne || sy >= 2 * kOne; }

// The source cells [begin, end) that destination cell index averages.
struct SSpan {
  int64_t begin;
  int64_t end;
};
inline SSpan BoxSpan(int64_t step, int64_t index, int sourceSide) {
  const int64_t begin = (step * index) >> 16;
  return {begin, std::min<int64_t>(std::max(begin + 1, ((index + 1) * step) >> 16), sourceSide)};
}

// Where interpolation starts: half a cell in when enlarging by two or
// more, easing to 0 at scale 1 and below it when shrinking.
inline int64_t InterpolationOffset(int64_t step) {
  return 0x8000 - (step >= 0x8000 ? step - 0x8000 : 0);
}

// An interpolation position on one axis: the source cell, the 16-bit
// fraction toward the next one, and whether the position lies before the
// first cell (it then reads cell 0).
struct SAxis {
  int64_t cell;
  uint32_t fraction;
  bool before;
};
inline SAxis Position(int64_t step, int64_t index, int64_t offset) {
  const int64_t t = step * index - offset;
  return {t < 0 ? 0 : t >> 16, static_cast<uint32_t>(t) & 0xFFFFu, t < 0};
}

inline int LinearWeight(uint32_t fraction) { return static_cast<int>((fraction >> 8) & 0xFF); }

// 3f^2 - 2f^3 of a 16-bit fraction, as an 8-bit weight.
inline int SmoothWeight(uint32_t f) {
  const uint64_t square = (uint64_t{f} * f) >> 16;
  return static_cast<int>(std::min<uint64_t>(((square * (0x30000u - 2 * f)) >> 16) >> 8, 255));
}

}  // namespace resample_geometry
