#pragma once

// A look at a row of grain pixels as they lie: which of them can move the
// range at all. Most rows of a dab hold none or a few, and a look at their
// bytes, sixteen at a time, costs less than working out each sample's
// distance.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

// The grain pixels that move neither end of a range: those whose scaled
// value, (v - bias) x strength >> shift, lies between the ends' thresholds.
// Turned the right way up (u = v, or 255 - v for a negative strength, which
// scales with bias 255) a pixel scales as u x |strength| >> shift, rising
// with u, so those pixels are the ones of a run of values, from first to
// first + span.
struct SGrainQuietBytes {
  uint8_t first = 0;
  uint8_t span = 0;
  // No pixel is quiet: every one must be scanned.
  bool none = true;
  // Whether any pixel lies below low, or above high, at all.
  bool anyBelow = true;
  bool anyAbove = true;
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
  // Of u: u from first up to end.
  const int64_t first = leastReaching(low);
  const int64_t end = std::min<int64_t>(leastReaching(high + 1), 256);
  if (first >= end) return quiet;
  quiet.anyBelow = first > 0;
  quiet.anyAbove = end < 256;
  quiet.first = static_cast<uint8_t>(strength < 0 ? 256 - end : first);
  quiet.span = static_cast<uint8_t>(end - 1 - first);
  quiet.none = false;
  return quiet;
}

// The same for the bounds of a range's samples that move it not at all.
struct SGrainStillBounds {
  int under;
  int over;
};
inline SGrainQuietBytes GrainQuietBytes(int strength, int shift, const SGrainStillBounds& still) {
  return GrainQuietBytes(strength, shift, still.under, still.over);
}

namespace grain_bytes {

// Bit i for each of the sixteen pixels from at that is not quiet.
inline uint64_t LoudOfSixteen(const uint8_t* at, const SGrainQuietBytes& quiet) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(quiet.first)));
  const __m128i span = _mm_set1_epi8(static_cast<char>(quiet.span));
  return ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, span), d))) &
         0xFFFF;
}

// Of the 64 pixels from at.
inline uint64_t LoudOfSixtyFour(const uint8_t* at, const SGrainQuietBytes& quiet) {
  const __m128i first = _mm_set1_epi8(static_cast<char>(quiet.first));
  const __m128i span = _mm_set1_epi8(static_cast<char>(quiet.span));
  auto quietOf = [&](int k) {
    const __m128i d =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k)), first);
    return static_cast<uint64_t>(
               static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, span), d))))
           << k;
  };
  return ~(quietOf(0) | quietOf(16) | quietOf(32) | quietOf(48));
}

// Of all the pixels of a row narrower than 64.
inline uint64_t LoudOfRow(const uint8_t* row, int width, const SGrainQuietBytes& quiet) {
  uint64_t loud = 0;
  if (width < 16) {
    for (int i = 0; i < width; ++i) {
      loud |= uint64_t{static_cast<uint8_t>(row[i] - quiet.first) > quiet.span} << i;
    }
    return loud;
  }
  // The last sixteen moved back to end at the row's end.
  for (int k = 0; k < width; k += 16) {
    const int at = std::min(k, width - 16);
    loud |= LoudOfSixteen(row + at, quiet) >> (k - at) << k;
  }
  return loud;
}

}  // namespace grain_bytes

// Where a run of count <= 64 pixels of grain rows width pixels wide, from
// pixel from (below width) on and wrapping at the row's end, lies, worked
// out once for all the rows a dab looks at the same run of.
class CGrainRunLook {
 public:
  CGrainRunLook(int width, int from, int count)
      : m_width(width), m_from(from), m_count(count),
        // A dab wholly beside the painting has no columns to look at.
        m_run(count >= 64 ? ~uint64_t{0} : count <= 0 ? 0 : (uint64_t{1} << count) - 1),
        m_window(width >= 64 ? std::min(from, width - 64) : 0) {}

  // Whether the run goes on from the row's start after its end.
  bool Wraps() const { return m_count > m_width - m_from; }

  // Bit i for the run's i-th pixel of the row that is not quiet. Reads
  // only within the row.
  [[gnu::always_inline]] uint64_t Loud(const uint8_t* row, const SGrainQuietBytes& quiet) const {
    using namespace grain_bytes;
    if (quiet.none) return m_run;
    const int toEnd = m_width - m_from;
    uint64_t loud;
    if (m_width >= 64) {
      // A window of 64 within the row that holds the run up to the row's
      // end, and the rest from the row's start.
      const uint64_t held = LoudOfSixtyFour(row + m_window, quiet);
      loud = held >> (m_from - m_window);
      if (m_count > toEnd) loud |= (m_window == 0 ? held : LoudOfSixtyFour(row, quiet)) << toEnd;
    } else {
      // The row's pixels, laid once from the run's start and again after
      // every wrap.
      const uint64_t whole = LoudOfRow(row, m_width, quiet);
      loud = whole >> m_from;
      for (int at = toEnd; at < m_count; at += m_width) loud |= whole << at;
    }
    return loud & m_run;
  }

 private:
  int m_width;
  int m_from;
  int m_count;
  uint64_t m_run;
  int m_window;
};

// Bit i for the i-th of count <= 64 pixels of a grain row width pixels
// wide, from pixel from (below width) on and wrapping at the row's end,
// that is not quiet. Reads only within the row.
[[gnu::always_inline]] inline uint64_t GrainLoudBits(const uint8_t* row, int width, int from,
                                                     int count, const SGrainQuietBytes& quiet) {
  return CGrainRunLook(width, from, count).Loud(row, quiet);
}
