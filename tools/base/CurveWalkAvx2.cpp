// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Eight points of the walk and the chords between them
// at a time, every float step in the plain form's order; the sum of the
// chords stays one at a time, as the plain form rounds it.
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "tools/base/CurveWalk.h"

namespace {

using Floats = __m256;
using Ints = __m256i;

constexpr int kLanes = 8;

Floats All(float value) { return _mm256_set1_ps(value); }

// The parameters of eight steps from s on, each the one before plus ds as
// the plain walk rounds the sum. Between two powers of two floats lie
// evenly, so a sum that stays between them adds the same number of
// spacings each time: ds over the spacing, rounded, unless ds lies half-way
// between two counts, where the rounding to even would alternate. There
// the eight come from the bits of s at once; elsewhere one sum at a time.
class CParameters {
 public:
  explicit CParameters(float ds) : ds(ds) {}

  // The eight from s on, and the one after them.
  [[gnu::always_inline]] Floats From(float s, float* after) {
    const int32_t bits = std::bit_cast<int32_t>(s);
    if ((bits >> 23) != exponent) Spacing(bits >> 23);
    // The sums are kept a spacing clear of the next power of two.
    if (step > 0 && int64_t{bits} + int64_t{kLanes + 1} * step < end - 1) {
      *after = std::bit_cast<float>(bits + kLanes * step);
      return _mm256_castsi256_ps(_mm256_add_epi32(_mm256_set1_epi32(bits), lanes));
    }
    alignas(32) float at[kLanes];
    for (float& lane : at) {
      lane = s;
      s += ds;
    }
    *after = s;
    return _mm256_load_ps(at);
  }

 private:
  // The step in bits between the powers of two around a positive float of
  // this exponent field, 0 where none is even.
  void Spacing(int32_t field) {
    exponent = field;
    step = 0;
    // Positive and normal, and the spacing itself normal.
    if (field <= 23 || field >= 255 || !(ds > 0.0f)) return;
    const double count = static_cast<double>(ds) / std::ldexp(1.0, field - 127 - 23);
    if (count - std::floor(count) == 0.5 || !(count < 8388608.0)) return;
    step = static_cast<int32_t>(std::nearbyint(count));
    end = (field + 1) << 23;
    lanes = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step));
  }

  float ds;
  int32_t exponent = -1;
  int32_t step = 0;
  int32_t end = 0;
  Ints lanes = _mm256_setzero_si256();
};

// One coordinate of the points at the parameters s.
[[gnu::always_inline]] inline Floats Coordinate(float k1, float k2, float k3, float base, Floats s) {
  const Floats inner = _mm256_mul_ps(_mm256_add_ps(All(k2), _mm256_mul_ps(All(k3), s)), s);
  const Floats outer = _mm256_mul_ps(_mm256_add_ps(All(k1), inner), s);
  return _mm256_mul_ps(_mm256_add_ps(All(base), outer), All(0.5f));
}

// Each lane's predecessor: the lane before it, and for the first the point
// before the eight.
[[gnu::always_inline]] inline Floats Before(Floats v, float first) {
  const Floats shifted = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
  return _mm256_blend_ps(shifted, All(first), 1);
}

[[gnu::always_inline]] inline float LastLane(Floats v) {
  return _mm256_cvtss_f32(_mm256_permutevar8x32_ps(v, _mm256_set1_epi32(kLanes - 1)));
}

}  // namespace

SCurveWalk WalkCurveAvx2(const SCatmullRom& curve, float s, float ds, float length,
                         float spacing) {
  const SCatmullRom::STerms t = curve.Terms();
  tCPointF previous = curve.At(s);
  alignas(32) float at[kLanes];
  alignas(32) float chords[kLanes];
  alignas(32) float sums[kLanes];
  CParameters parameters(ds);
  while (s < 1.0f) {
    float next;
    const Floats params = parameters.From(s, &next);
    const Floats x = Coordinate(t.k1.x, t.k2.x, t.k3.x, t.base.x, params);
    const Floats y = Coordinate(t.k1.y, t.k2.y, t.k3.y, t.base.y, params);
    const Floats dx = _mm256_sub_ps(x, Before(x, previous.x));
    const Floats dy = _mm256_sub_ps(y, Before(y, previous.y));
    _mm256_store_ps(chords, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy))));
    // The running sums one chord at a time, then the first step that ends
    // the walk: one at or past the end, or one that reaches the spacing.
    float total = length;
    for (int i = 0; i < kLanes; ++i) {
      total += chords[i];
      sums[i] = total;
    }
    const Floats reached = _mm256_cmp_ps(All(spacing), _mm256_load_ps(sums), _CMP_LE_OQ);
    const int past = _mm256_movemask_ps(_mm256_cmp_ps(params, All(1.0f), _CMP_NLT_UQ));
    const int ends = past | _mm256_movemask_ps(reached);
    if (ends != 0) {
      _mm256_store_ps(at, params);
      const int i = std::countr_zero(static_cast<unsigned>(ends));
      if (past & (1 << i)) return {at[i], i == 0 ? length : sums[i - 1], false};
      return {at[i], sums[i], true};
    }
    length = total;
    previous = {LastLane(x), LastLane(y)};
    s = next;
  }
  return {s, length, false};
}
