#pragma once
#include <smmintrin.h>

#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/SineTable.h"

// Where a glitter flake's four corners fall on the canvas and the heights
// the burst's draws give them. The plain forms are the reference; the SSE
// forms, inline for the spray's loop, take the four corners at once, one
// lane each, every float step in the plain form's order, and leave a flake
// with a value beyond the lanes' rounding to the plain form.

// The square of half side F turned by phi about (rx, ry) from the nib
// box's top-left cell (left, top).
struct SFlakeCorners {
  // The cells under the corners (-F, -F), (F, -F), (F, F), (-F, F).
  int x[4], y[4];
  // The cells the square may touch, right and bottom exclusive.
  tCRect rect;
};
SFlakeCorners FlakeCorners(float F, SSineCosine phi, float rx, float ry, int left, int top);

// For each corner i whose bit is set in onCanvas, heights[i] is
// r F 55 + depths[i] rounded, r the draw that left the seeds s0[draw[i]]
// and s1[draw[i]]; 0 for the others, whose draw[i] still indexes the
// seeds. The corners take the sequence's draws in turn: where all four lie
// on the canvas, draw[i] is draw[0] + i.
void CornerHeights(float F, const uint32_t* s0, const uint32_t* s1, const int* draw,
                   const float* depths, int onCanvas, int* heights);

namespace glitter_corner_lanes {

// Lanes whose magnitude lies below limit, as a mask of four bits.
inline int Below(__m128 values, float limit) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), values);
  return _mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(limit)));
}

// Every lane holding the lowest or the highest of the four.
inline __m128 Lowest(__m128 v) {
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
}
inline __m128 Highest(__m128 v) {
  v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
}

// Below this every lane converts as the cell rounding does.
constexpr float kRoundable = 2147483648.0f;

}  // namespace glitter_corner_lanes

inline SFlakeCorners FlakeCornersSse(float F, SSineCosine phi, float rx, float ry, int left,
                                     int top) {
  using namespace glitter_corner_lanes;
  const __m128 cx = _mm_setr_ps(-F, F, F, -F), cy = _mm_setr_ps(-F, -F, F, F);
  const __m128 sine = _mm_set1_ps(phi.sine), cosine = _mm_set1_ps(phi.cosine);
  const __m128 x =
      _mm_add_ps(_mm_sub_ps(_mm_mul_ps(cx, cosine), _mm_mul_ps(cy, sine)), _mm_set1_ps(rx));
  const __m128 y =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(cx, sine), _mm_mul_ps(cy, cosine)), _mm_set1_ps(ry));
  const __m128 atX = _mm_add_ps(_mm_set1_ps(static_cast<float>(left)), x);
  const __m128 atY = _mm_add_ps(_mm_set1_ps(static_cast<float>(top)), y);
  // Held well inside the plain form's starting extremes, the corners'
  // extremes are also free of the order a not-a-number or a tie of zeros
  // would give them, and their rounding stays within the lanes'.
  if ((Below(x, 1000000.0f) & Below(y, 1000000.0f) & Below(atX, kRoundable) &
       Below(atY, kRoundable)) != 0xF) {
    return FlakeCorners(F, phi, rx, ry, left, top);
  }
  SFlakeCorners out;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x), _mm_cvtps_epi32(atX));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.y), _mm_cvtps_epi32(atY));
  // Left, top, right and bottom in one conversion.
  const __m128 lowest = _mm_unpacklo_ps(Lowest(x), Lowest(y));
  const __m128 highest = _mm_unpacklo_ps(Highest(x), Highest(y));
  const __m128 edges =
      _mm_add_ps(_mm_movelh_ps(lowest, highest), _mm_setr_ps(-0.5f, -0.5f, 0.5f, 0.5f));
  const __m128i rect = _mm_add_epi32(_mm_cvtps_epi32(edges), _mm_setr_epi32(left, top, left, top));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&out.rect), rect);
  return out;
}

inline void CornerHeightsSse(float F, const uint32_t* s0, const uint32_t* s1, const int* draw,
                             const float* depths, int onCanvas, int* heights) {
  using namespace glitter_corner_lanes;
  const auto seeds = [&](const uint32_t* s) {
    if (onCanvas == 0xF) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + draw[0]));
    return _mm_setr_epi32(static_cast<int>(s[draw[0]]), static_cast<int>(s[draw[1]]),
                          static_cast<int>(s[draw[2]]), static_cast<int>(s[draw[3]]));
  };
  const __m128i x = _mm_xor_si128(seeds(s0), seeds(s1));
  const __m128i v =
      _mm_and_si128(_mm_xor_si128(_mm_slli_epi32(x, 16), x), _mm_set1_epi32(0x0FFFFFFF));
  // v / 2^28 is exact in doubles: its float is v's rounded, scaled.
  const __m128 r = _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(0x1p-28f));
  const __m128 height = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(r, _mm_set1_ps(F)), _mm_set1_ps(55.0f)),
                                   _mm_loadu_ps(depths));
  if (Below(height, kRoundable) != 0xF) {
    CornerHeights(F, s0, s1, draw, depths, onCanvas, heights);
    return;
  }
  const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i kept = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(onCanvas), lanes), lanes);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(heights),
                   _mm_and_si128(_mm_cvtps_epi32(height), kept));
}
