#pragma once

// A look at a row of grain pixels as they lie, before its scan: whether any
// of them can move the range at all. Most rows of a dab hold none, and a
// look at their bytes, sixteen at a time, costs less than the scan.
#include <emmintrin.h>
#include <smmintrin.h>

#include <algorithm>
#include <cstdint>

// The grain pixels that move neither end of a range: those whose scaled
// value, (v - bias) x strength >> shift, lies between the ends' thresholds.
// Turned the right way up (v, or 255 - v for a negative strength, which
// scales with bias 255) a pixel scales as v x |strength| >> shift, rising
// with v, so those pixels are the ones from first to first + span.
struct SGrainQuietBytes {
  uint8_t flip = 0;
  uint8_t first = 0;
  uint8_t span = 0;
  // No pixel is quiet: every one must be scanned.
  bool none = true;
};

// Of the pixels scaled with the given strength and shift, those whose
// scaled value g satisfies low <= g <= high.
inline SGrainQuietBytes GrainQuietBytes(int strength, int shift, int64_t low, int64_t high) {
  SGrainQuietBytes quiet;
  if (strength == 0 || high < low) return quiet;
  const int64_t s = strength < 0 ? -int64_t{strength} : int64_t{strength};
  const int64_t unit = int64_t{1} << shift;
  // The least v with v x s >> shift >= n: v x s >= n x 2^shift.
  auto leastReaching = [&](int64_t n) -> int64_t {
    if (n <= 0) return 0;
    const int64_t product = n * unit;
    return s == unit ? n : (product + s - 1) / s;
  };
  const int64_t first = leastReaching(low);
  const int64_t end = std::min<int64_t>(leastReaching(high + 1), 256);
  if (first >= end) return quiet;
  quiet.flip = strength < 0 ? 0xFF : 0;
  quiet.first = static_cast<uint8_t>(first);
  quiet.span = static_cast<uint8_t>(end - 1 - first);
  quiet.none = false;
  return quiet;
}

// Whether any of count pixels of a grain row of width pixels, from pixel
// from on and wrapping at the row's end, lies outside the quiet ones. Reads
// only within the row, which is sixteen pixels wide or more.
inline bool AnyGrainByteLoud(const uint8_t* row, int width, int from, int count,
                             const SGrainQuietBytes& quiet) {
  const __m128i flip = _mm_set1_epi8(static_cast<char>(quiet.flip));
  const __m128i first = _mm_set1_epi8(static_cast<char>(quiet.first));
  const __m128i span = _mm_set1_epi8(static_cast<char>(quiet.span));
  unsigned loud = 0;
  while (count > 0) {
    const int piece = std::min(count, width - from);
    const int end = from + piece;
    for (int k = from; k < end; k += 16) {
      // The sixteen pixels from at, moved back to end at the row's end.
      const int at = std::min(k, width - 16);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
      const __m128i d = _mm_sub_epi8(_mm_xor_si128(v, flip), first);
      const unsigned quietLanes =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, span), d)));
      const int lastLane = std::min(end, at + 16) - at;
      const unsigned lanes = ((1u << lastLane) - 1u) & ~((1u << (k - at)) - 1u);
      loud |= ~quietLanes & lanes;
    }
    count -= piece;
    from = 0;
  }
  return loud != 0;
}
