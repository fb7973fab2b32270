#pragma once
// Include only in files compiled with AVX2 enabled (see LanesAvx2.h).
// The steps the crayon's and the chalk's eight-cell dabs share, each as
// their single cell's form takes it.
#include <algorithm>

#include "tools/DryStick.h"
#include "tools/base/DabRun.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/NibSpanLanesAvx2.h"
#include "tools/base/StrokeInputState.h"

namespace {

// dry_stick::ShapeCap in lanes 0..lanes - 1 of a piece of a kind that is
// not a body piece, lane by lane: the bell's exponential has no lane form
// that gives the single cell's values.
[[maybe_unused]] Floats ShapeCaps(int kind, Floats amount, Floats along, Floats across,
                                  int lanes) {
  alignas(32) float amounts[8], alongs[8], acrosses[8];
  _mm256_store_ps(amounts, amount);
  _mm256_store_ps(alongs, along);
  _mm256_store_ps(acrosses, across);
  for (int k = 0; k < lanes; ++k) {
    amounts[k] = dry_stick::ShapeCap(kind, amounts[k], alongs[k], acrosses[k]);
  }
  return _mm256_load_ps(amounts);
}

// Where the cell rounding and the lanes' rounding agree.
[[maybe_unused]] Ints RoundsAsACell(Floats v) {
  const Floats magnitude = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_castps_si256(_mm256_cmp_ps(magnitude, All(2147483648.0f), _CMP_LT_OQ));
}

// GrainStep from a toward b by f, the piece's a and b alike in every lane.
[[maybe_unused]] Ints GrainSteps(int a, int b, Ints f) {
  const Ints step = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(All(a > b ? a - b : b - a), f), All(127)), 8);
  return a > b ? _mm256_sub_epi32(All(a), step) : _mm256_add_epi32(All(a), step);
}

// Lerp8 (LerpByWeight) in lanes, in the same unsigned 32-bit steps.
[[maybe_unused]] Ints Lerp8Lanes(Ints p, Ints q, Ints t) {
  const Ints high = _mm256_max_epu32(p, q);
  const Ints step = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(high, _mm256_min_epu32(p, q)), t),
                       All(127)),
      8);
  return Select(_mm256_cmpeq_epi32(high, q), _mm256_add_epi32(p, step), _mm256_sub_epi32(p, step));
}

// The lowest and the highest of the eight.
[[maybe_unused]] int LeastOf(Ints v) {
  v = _mm256_min_epi32(v, _mm256_permute2x128_si256(v, v, 1));
  v = _mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm256_cvtsi256_si32(_mm256_min_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}
[[maybe_unused]] int MostOf(Ints v) {
  v = _mm256_max_epi32(v, _mm256_permute2x128_si256(v, v, 1));
  v = _mm256_max_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm256_cvtsi256_si32(_mm256_max_epi32(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))));
}

// The heights of the profile's samples from..from + 7, in order, out of
// their pairs.
[[maybe_unused]] Floats EightHeights(const float* firsts, int from) {
  const Floats low = _mm256_loadu_ps(firsts + 2 * from);
  const Floats high = _mm256_loadu_ps(firsts + 2 * from + 8);
  return _mm256_castpd_ps(_mm256_permute4x64_pd(
      _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
      _MM_SHUFFLE(3, 1, 2, 0)));
}

// The profile's heights at samples base..base + 31, loaded at once: where
// the lanes' places all lie among them, as eight cells of a nib of three
// samples a cell and more do, they are read from here, which a gather of
// them would only slow down.
struct SProfileWindow {
  static constexpr int kSamples = 32;
  SProfileWindow(const float* firsts, int base) : base(base) {
    for (int part = 0; part < 4; ++part) parts[part] = EightHeights(firsts, base + 8 * part);
  }
  // The heights at the indices, each within the window: the part by bits 3
  // and 4 of the place, moved to the sign bit that picks.
  Floats At(Ints index) const {
    const Ints place = _mm256_sub_epi32(index, All(base));
    const Floats byEight = _mm256_castsi256_ps(_mm256_slli_epi32(place, 28));
    const Floats lower = Select(byEight, _mm256_permutevar8x32_ps(parts[1], place),
                                _mm256_permutevar8x32_ps(parts[0], place));
    const Floats upper = Select(byEight, _mm256_permutevar8x32_ps(parts[3], place),
                                _mm256_permutevar8x32_ps(parts[2], place));
    return Select(_mm256_castsi256_ps(_mm256_slli_epi32(place, 27)), upper, lower);
  }
  Floats parts[4];
  int base;
};

// The first sample of a window that holds samples least..most of the
// profile (least <= most), if there is one.
[[maybe_unused]] bool WindowOver(int least, int most, int* base) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  *base = std::min(least, kLast + 1 - SProfileWindow::kSamples);
  return most - *base < SProfileWindow::kSamples;
}

// The profile's heights at samples index and index + 1 in the lanes of
// mask, read from a window where the places allow, else gathered.
[[maybe_unused]] void PointHeights(const SNibProfileSample* profile, Ints index, Ints mask,
                                   Floats* a0, Floats* a1) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  static_assert(sizeof(SNibProfileSample) == 2 * sizeof(float));
  const float* firsts = &profile[0].first;
  const int least = LeastOf(Select(mask, index, All(kLast)));
  const int most = MostOf(Select(mask, index, All(0)));
  // Eight samples hold the places of a point read a cell or less apart.
  const int base = std::min(least, kLast - 8);
  if (most - base > 7) {
    auto firstAt = [firsts](Ints i) {
      return _mm256_i32gather_ps(firsts, _mm256_slli_epi32(i, 1), 4);
    };
    *a0 = firstAt(index);
    *a1 = firstAt(_mm256_add_epi32(index, All(1)));
    return;
  }
  const Ints place = _mm256_sub_epi32(index, All(base));
  *a0 = _mm256_permutevar8x32_ps(EightHeights(firsts, base), place);
  *a1 = _mm256_permutevar8x32_ps(EightHeights(firsts, base + 1), place);
}

// The run's cells from..from + lanes - 1 in lanes 0..lanes - 1, and the
// profile's height at each: a point read up to pointLimit samples per pixel
// (the span's test), else the average of the samples its span covers, each
// added as the single cell's read adds it; inRange clear in the lanes that
// round unlike a cell.
struct SDryStickLanes {
  [[gnu::always_inline]] SDryStickLanes(const SDabRun& run, int from, int lanes,
                                        const SNibProfileSample* profile,
                                        int reversed, float pointLimit) {
    constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
    valid = _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    // The pairs of the lanes in use, 0 in the others, taken apart into
    // alongs and acrosses.
    const float* at = run.alongAcross[from];
    const Ints pairLanes = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const Floats low =
        _mm256_maskload_ps(at, _mm256_cmpgt_epi32(All(lanes), pairLanes));
    const Floats high =
        _mm256_maskload_ps(at + 8, _mm256_cmpgt_epi32(All(lanes - 4), pairLanes));
    constexpr int kInOrder = _MM_SHUFFLE(3, 1, 2, 0);
    u = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))), kInOrder));
    v = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))), kInOrder));
    const Floats widths =
        _mm256_blendv_ps(All(1.0f), _mm256_loadu_ps(run.widths + from), _mm256_castsi256_ps(valid));
    grain = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.grain + from));
    coverage = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.coverage + from));
    across = reversed ? _mm256_sub_ps(All(1.0f), v) : v;
    const Floats perPixel =
        _mm256_div_ps(All(static_cast<float>(SStrokeInputState::kPaintSamples)), widths);
    const Floats point = _mm256_cmp_ps(perPixel, All(pointLimit), _CMP_LE_OQ);
    const Floats centre = _mm256_mul_ps(across, All(static_cast<float>(kLast)));
    const Floats place = _mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f));
    inRange = _mm256_or_si256(_mm256_andnot_si256(_mm256_castps_si256(point), valid),
                              RoundsAsACell(place));
    const Ints g = Clamp(Round(place), 0, kLast * 256 - 1);
    pointAt = g;
    points = _mm256_movemask_ps(_mm256_and_ps(point, _mm256_castsi256_ps(valid)));
    const float* firsts = &profile[0].first;
    static_assert(sizeof(SNibProfileSample) == 2 * sizeof(float));
    // The point reads' heights only where some lane reads a point.
    amount = _mm256_setzero_ps();
    if (points != 0) {
      // The floats of kShareOf255, which the division gives.
      const Floats fraction = _mm256_div_ps(ToFloat(_mm256_and_si256(g, All(255))), All(255.0f));
      Floats a0, a1;
      PointHeights(profile, _mm256_srli_epi32(g, 8),
                   _mm256_and_si256(_mm256_castps_si256(point), valid), &a0, &a1);
      amount = _mm256_add_ps(a0, _mm256_mul_ps(fraction, _mm256_sub_ps(a1, a0)));
    }
    if (_mm256_testc_si256(_mm256_castps_si256(point), valid)) return;

    const SNibSpanLanes span = NibSpanLanes(centre, perPixel);
    const Ints last = Clamp(span.end, 0, kLast);
    spanLow = _mm256_min_epi32(span.before, last);
    spanHigh = _mm256_max_epi32(span.before, last);
    spanBefore = span.before;
    spanFirst = span.first;
    spanEnd = span.end;
    spanLast = last;
    beforeShare = span.beforeShare;
    lastShare = _mm256_sub_ps(span.high, ToFloat(last));
    const Ints whole = _mm256_and_si256(valid, _mm256_sub_epi32(span.end, span.first));
    alignas(32) int32_t counts[8];
    _mm256_store_si256(reinterpret_cast<Ints*>(counts), whole);
    int most = 0;
    for (int count : counts) most = std::max(most, count);
    // Every sample a lane weighs lies within spanLow..spanHigh.
    int base = 0;
    const Floats sum =
        WindowOver(LeastOf(Select(valid, spanLow, All(kLast))),
                   MostOf(Select(valid, spanHigh, All(0))), &base)
            ? SpanSums(span, last, whole, most, [window = SProfileWindow(firsts, base)](
                                                    Ints index, Ints) { return window.At(index); })
            : SpanSums(span, last, whole, most, [firsts](Ints index, Ints inside) {
                return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), firsts,
                                                _mm256_slli_epi32(index, 1),
                                                _mm256_castsi256_ps(inside), 4);
              });
    amount = Select(point, amount, _mm256_div_ps(sum, perPixel));
  }

  // The heights a span weighs summed in the single cell's order, each read
  // by heightAt(indices, the lanes that need them).
  template <class HeightAt>
  [[gnu::always_inline]] Floats SpanSums(const SNibSpanLanes& span, Ints last, Ints whole,
                                         int most, HeightAt heightAt) const {
    const Ints all = _mm256_set1_epi32(-1);
    Floats sum = _mm256_add_ps(_mm256_setzero_ps(),
                               _mm256_mul_ps(heightAt(span.before, all), span.beforeShare));
    for (int k = 0; k < most; ++k) {
      const Ints inside = _mm256_cmpgt_epi32(whole, All(k));
      const Floats sample = heightAt(_mm256_add_epi32(span.first, All(k)), inside);
      sum = Select(inside, _mm256_add_ps(sum, _mm256_mul_ps(sample, All(1.0f))), sum);
    }
    return _mm256_add_ps(sum, _mm256_mul_ps(heightAt(last, all), lastShare));
  }

  // Every lane in use rounds as a cell does.
  bool AllInRange() const { return _mm256_testc_si256(inRange, valid); }
  void Check(Floats toRound) { inRange = _mm256_and_si256(inRange, RoundsAsACell(toRound)); }

  // dry_stick::GrainTerm at each lane for the given grain range.
  Floats GrainTerms(int oldMin, int newMin, int oldMax, int newMax, Floats pressure) {
    const Floats omegaValue = _mm256_mul_ps(All(256.0f), u);
    Check(omegaValue);
    const Ints omega = Round(omegaValue);
    const Ints high = GrainSteps(oldMax, newMax, omega);
    const Ints low = GrainSteps(oldMin, newMin, omega);
    const Ints flat = _mm256_cmpeq_epi32(high, low);
    const Ints clamped = _mm256_min_epi32(_mm256_max_epi32(grain, low), high);
    const Floats below =
        _mm256_div_ps(ToFloat(_mm256_add_epi32(_mm256_sub_epi32(clamped, low), All(3))),
                      ToFloat(_mm256_sub_epi32(high, low)));
    return Select(
        flat, All(-0.05f),
        _mm256_sub_ps(_mm256_add_ps(_mm256_div_ps(pressure, All(3.0f)), All(0.4f)), below));
  }

  Ints valid, inRange;
  // Where a lane reads a point (bit k for lane k), the sample before it
  // times 256 plus the fraction toward the next.
  int points;
  Ints pointAt;
  // Where a lane averages, the first and last samples its span weighs (as
  // SpanEnds gives them); 0 where every lane reads a point.
  Ints spanLow = _mm256_setzero_si256(), spanHigh = _mm256_setzero_si256();
  // And how it weighs them, as SNibSpan::ForEachEdgeAndRun visits them:
  // spanBefore by beforeShare, spanFirst..spanEnd - 1 whole, spanLast by
  // lastShare.
  Ints spanBefore = _mm256_setzero_si256(), spanFirst = _mm256_setzero_si256(),
       spanEnd = _mm256_setzero_si256(), spanLast = _mm256_setzero_si256();
  Floats beforeShare = _mm256_setzero_ps(), lastShare = _mm256_setzero_ps();
  // The run's place along and across, and across the tip as it reads.
  Floats u, v, across, amount;
  Ints grain, coverage;
};

}  // namespace
