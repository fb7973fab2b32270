// Compiled with AVX2 enabled and without contraction (see CMakeLists.txt):
// only called where the processor has it. The pen's terms of eight cells
// at a time: each lane takes the float steps of the cell-by-cell form in
// its order, with std::min and std::max as the instructions' operand order
// gives them, so it rounds as that form does.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "tools/PenInkAlphas.h"
#include "tools/PenPiece.h"
#include "tools/base/ByteShares.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/NibAverageAvx2Blend.h"
#include "tools/base/NibPointLanesAvx2.h"
#include "tools/base/NibSpanLanesAvx2.h"
#include "tools/base/RunLanesAvx2.h"

namespace {

// GrainStep of the piece's two grain bounds by the lanes' steps f.
Ints GrainSteps(int a, int b, Ints f) {
  // The difference is taken larger less smaller, so that for steps from 0 to 256 the product is
  // never negative and the shift rounds alike both ways. An exact half stays nearer a, and a step
  // of 256 lands on b: from 10 to 20, step 128 gives (1280 + 127) >> 8 = 5, so 15, and step 256
  // gives 20.
  const Ints rounding = All(127);
  if (a > b) {
    return _mm256_sub_epi32(
        All(a), _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(All(a - b), f), rounding), 8));
  }
  return _mm256_add_epi32(
      All(a), _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(All(b - a), f), rounding), 8));
}

// Lanes whose value the cell rounding takes to the nearest by the
// processor's conversion: within 2^31 either side, not NaN.
Floats Roundable(Floats v) {
  // Clearing the sign bit gives the size, so one compare covers both sides; being ordered, it is
  // false for NaN.
  const Floats size = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_cmp_ps(size, All(2147483648.0f), _CMP_LT_OQ);
}

Ints Channel(Ints colour, int shift) {
  return _mm256_and_si256(_mm256_srli_epi32(colour, shift), All(0xFF));
}

// The eight of a run from cell `from` on: its lanes and its cells' place
// along and across the piece.
struct SRunEight {
  // A run of 13 cells has 5 lanes in its second eight, so valids is 31. The members are
  // initialized in the order they are declared, so lanes must stay ahead of valid and valids,
  // which are made from it.
  SRunEight(const SDabRun& run, int from)
      : lanes(std::min(kRunLanes, run.count - from)), valid(Valid(lanes)), valids((1 << lanes) - 1) {
    AlongAcross(run, from, lanes, valid, &along, &across);
  }
  // The place across the nib its profile and samples are read at.
  Floats Position(const SPenPiece& piece) const {
    return piece.reversed ? _mm256_sub_ps(All(1.0f), across) : across;
  }
  // The nib's samples per pixel at its cells; 1 past the run's end, where
  // a width of 0 would have the averaging walk every sample of the nib.
  Floats PerPixel(const SDabRun& run, int from) const {
    // With 120 samples, a nib 30 pixels wide has 4 to a pixel and one 120 wide has 1. Lanes past
    // the end divide the sample count by itself, so they come out as 1 and never count as
    // averaging.
    constexpr float kSamples = SStrokeInputState::kPaintSamples;
    const Floats widths = RunFloats(run.widths + from, lanes, valid);
    return _mm256_div_ps(All(kSamples),
                         lanes == kRunLanes ? widths : Select(valid, widths, All(kSamples)));
  }

  int lanes;
  Ints valid;
  int valids;
  Floats along, across;
};

// The weights of an eight's spans in double precision, as the sums take
// them, four lanes at a time: the edge samples' shares, their total with
// the whole samples between (a span without whole samples has its edges
// alone), and the older head's share of each cell.
struct SSpanWeightLanes {
  // The whole samples are counted only where end is past first, as the difference could otherwise
  // be negative. An edge share of 0.25, whole samples 5 to 7 (first 5, end 8) and a last share of
  // 0.5 make a total of 3.75. The older head's share is one less the place along.
  SSpanWeightLanes(const SNibSpanLanes& span, Floats lastShare, Floats along) {
    const Ints wholes = _mm256_sub_epi32(span.end, span.first);
    const Ints whole = _mm256_cmpgt_epi32(span.end, span.first);
    for (int half = 0; half < 2; ++half) {
      const __m256d share = _mm256_cvtps_pd(Half(span.beforeShare, half));
      const __m256d lastWeight = _mm256_cvtps_pd(Half(lastShare, half));
      const __m256d withWholes = _mm256_add_pd(share, _mm256_cvtepi32_pd(Half(wholes, half)));
      const __m256d hasWholes = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(Half(whole, half)));
      const __m256d sum = _mm256_add_pd(_mm256_blendv_pd(share, withWholes, hasWholes), lastWeight);
      _mm256_store_pd(before + 4 * half, share);
      _mm256_store_pd(last + 4 * half, lastWeight);
      _mm256_store_pd(total + 4 * half, sum);
      _mm256_store_pd(older + 4 * half,
                      _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_cvtps_pd(Half(along, half))));
    }
  }
  static __m128 Half(Floats v, int half) {
    return half == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1);
  }
  static __m128i Half(Ints v, int half) {
    return half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
  }

  // The aligned stores and loads need these on 32 bytes; each half is four doubles, so the second
  // half is aligned too.
  alignas(32) double before[kRunLanes];
  alignas(32) double last[kRunLanes];
  alignas(32) double total[kRunLanes];
  alignas(32) double older[kRunLanes];
};

}  // namespace

// Reads the nib between two neighbouring samples for runs where it has at most one sample per
// pixel. An eight is done whole or not at all: a set bit in the result stands for eight cells, and
// nothing was written for them. Stores are a full eight wide even at the run's end, so nibs and
// covers need room up to the next multiple of eight.
uint32_t PenPointInkAvx2(const SPenPiece& piece, const SDabRun& run, PixelARGB* nibs,
                         float* covers) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  static_assert(sizeof(SPaintSample) == 4 * sizeof(int32_t));
  // The gathers count in ints from the first sample's colour, so sample i is at word 4 * i.
  const auto* older = reinterpret_cast<const int*>(&piece.older[0].colour);
  const auto* newer = reinterpret_cast<const int*>(&piece.newer[0].colour);
  uint32_t left = 0;
  for (int from = 0; from < run.count; from += kRunLanes) {
    const SRunEight eight(run, from);
    const int valids = eight.valids;
    const Floats point = _mm256_cmp_ps(eight.PerPixel(run, from), All(1.0f), _CMP_LE_OQ);
    // Narrow nibs average every cell: their runs are left at once.
    if ((_mm256_movemask_ps(point) & valids) != valids) {
      left |= 1u << (from / kRunLanes);
      continue;
    }
    const Floats t = eight.along;
    const Floats centre = _mm256_mul_ps(eight.Position(piece), All(static_cast<float>(kLast)));
    // The place in 256ths of a sample, from half a sample below the centre. With 120 samples,
    // position 0.5 has its centre at 59.5 and gives 59 * 256, which is sample 59 with no share of
    // sample 60.
    const Floats place = _mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f));
    const Floats weight = _mm256_mul_ps(t, All(255.0f));
    if ((_mm256_movemask_ps(_mm256_and_ps(Roundable(place), Roundable(weight))) & valids) != valids) {
      left |= 1u << (from / kRunLanes);
      continue;
    }
    // The upper bound keeps index at most kLast - 1, so that the next sample read is still in the
    // nib; position 0 gives -128 and is raised to 0. Lanes past the run's end weren't tested above
    // but are gathered too, and this bounds their reads as well.
    const Ints g = Clamp(Round(place), 0, kLast * 256 - 1);
    const Ints index = _mm256_srli_epi32(g, 8);
    const Ints f8 = _mm256_and_si256(g, All(255));
    const Floats fraction = _mm256_i32gather_ps(kShareOf255.data(), f8, 4);
    alignas(32) int32_t indices[kRunLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(indices), index);
    Floats at, next;
    ProfilePairs(piece.profile, indices, &at, &next);
    _mm256_storeu_ps(covers + from, _mm256_add_ps(at, _mm256_mul_ps(fraction, _mm256_sub_ps(next, at))));
    // A sample's colour is the first of its four words.
    const Ints word = _mm256_slli_epi32(index, 2);
    const Ints nextWord = _mm256_add_epi32(word, All(4));
    const Ints a8 = Clamp(Round(weight), 0, 255);
    const Ints colour = Bilinear(_mm256_i32gather_epi32(older, word, 4),
                                 _mm256_i32gather_epi32(older, nextWord, 4),
                                 _mm256_i32gather_epi32(newer, word, 4),
                                 _mm256_i32gather_epi32(newer, nextWord, 4), f8, a8);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(nibs + from), colour);
  }
  return left;
}

// Averages the nib's samples under each cell that has more than one to a pixel. The result has a
// bit per cell still to be done, so a run can hold at most 64 cells. An eight with no averaging
// cell keeps the nibs and covers it came with, though its bits are set; in any other eight all the
// covers are overwritten, those of its left cells too.
uint64_t PenAveragedInkAvx2(const SPenPiece& piece, const CNibPaintSums& sums,
                            const SDabRun& run, PixelARGB* nibs, float* covers) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  const auto* profile = reinterpret_cast<const float*>(piece.profile);
  uint64_t left = 0;
  for (int from = 0; from < run.count; from += kRunLanes) {
    const SRunEight eight(run, from);
    const int valids = eight.valids;
    const Floats perPixel = eight.PerPixel(run, from), t = eight.along;
    const SNibSpanLanes span =
        NibSpanLanes(_mm256_mul_ps(eight.Position(piece), All(static_cast<float>(kLast))), perPixel);
    // The cells that average, their span's ends rounded as the cell's read
    // rounds them.
    const Floats averaging = _mm256_and_ps(
        _mm256_cmp_ps(perPixel, All(1.0f), _CMP_NLE_UQ),
        _mm256_and_ps(Roundable(_mm256_add_ps(span.low, All(0.5f))),
                      Roundable(_mm256_sub_ps(span.high, All(0.5f)))));
    const int averaged = _mm256_movemask_ps(averaging) & valids;
    // In the second eight, valids 0xFF with averaged 0x0F leaves cells 12 to 15.
    left |= static_cast<uint64_t>(valids & ~averaged) << from;
    if (averaged == 0) continue;
    _mm256_storeu_ps(covers + from, SpanProfileAverage(profile, span, perPixel));
    alignas(32) int32_t before[kRunLanes], first[kRunLanes], end[kRunLanes], last[kRunLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(before), span.before);
    _mm256_store_si256(reinterpret_cast<Ints*>(first), span.first);
    _mm256_store_si256(reinterpret_cast<Ints*>(end), span.end);
    const Ints spanLast = LastOf(span);
    _mm256_store_si256(reinterpret_cast<Ints*>(last), spanLast);
    const SSpanWeightLanes weights(span, LastShareOf(span, spanLast), t);
    // Each pass takes the lowest set bit and clears it, so only averaging cells reach the blend.
    for (int cells = averaged; cells != 0; cells &= cells - 1) {
      const int k = __builtin_ctz(static_cast<unsigned>(cells));
      const SSpanWeights samples{before[k],          first[k],          end[k],
                                 last[k],            weights.before[k], weights.last[k],
                                 weights.total[k],   weights.older[k]};
      // A cell the blend declines is handed back like those that didn't average, though its cover
      // is already stored.
      if (!BlendBothHeadsColourInline(sums, samples, &nibs[from + k])) {
        left |= uint64_t{1} << (from + k);
      }
    }
  }
  return left;
}

// The averaged form for a piece whose samples share one RGB: only alphas are averaged, and every
// colour takes alphas.rgb. It therefore needs alphas built from this piece's heads and found
// ready. The result marks cells still to be done, as in PenAveragedInkAvx2, but here nibs too is
// stored eight at a time, so a left cell in an eight with averaging cells holds a value that must
// be replaced.
uint64_t PenOneColourInkAvx2(const SPenPiece& piece, const SPenInkAlphas& alphas,
                             const SDabRun& run, PixelARGB* nibs, float* covers) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  const auto* profile = reinterpret_cast<const float*>(piece.profile);
  const auto* of = reinterpret_cast<const int*>(alphas.of);
  const auto* upTo = reinterpret_cast<const int*>(alphas.upTo);
  const Ints rgb = All(static_cast<int>(alphas.rgb));
  const __m256d zero = _mm256_setzero_pd();
  uint64_t left = 0;
  for (int from = 0; from < run.count; from += kRunLanes) {
    const SRunEight eight(run, from);
    const int valids = eight.valids;
    const Floats perPixel = eight.PerPixel(run, from), t = eight.along;
    const SNibSpanLanes span = NibSpanLanes(
        _mm256_mul_ps(eight.Position(piece), All(static_cast<float>(kLast))), perPixel);
    // The cells that average, as PenAveragedInkAvx2 finds them, at a
    // finite place along.
    const Floats finite = _mm256_cmp_ps(_mm256_andnot_ps(All(-0.0f), t),
                                        All(std::numeric_limits<float>::infinity()), _CMP_LT_OQ);
    const Floats averaging =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(perPixel, All(1.0f), _CMP_NLE_UQ), finite),
                      _mm256_and_ps(Roundable(_mm256_add_ps(span.low, All(0.5f))),
                                    Roundable(_mm256_sub_ps(span.high, All(0.5f)))));
    const int averaged = _mm256_movemask_ps(averaging) & valids;
    if (averaged == 0) {
      left |= static_cast<uint64_t>(valids) << from;
      continue;
    }
    _mm256_storeu_ps(covers + from, SpanProfileAverage(profile, span, perPixel));
    // Only the averaging lanes' samples are read.
    const Ints inside = _mm256_castps_si256(averaging);
    // Lanes outside the mask touch no memory and come back as 0, so their indices need not be in
    // range.
    auto read = [&](const int* table, Ints index) {
      return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), table, index, inside, 4);
    };
    const Ints spanLast = LastOf(span);
    const Ints before = read(of, span.before), last = read(of, spanLast);
    // The sum of samples first to end - 1 by one subtraction: first 2 and end 5 give samples 2, 3
    // and 4. Neither head's sum falls from first to end, so the low half never borrows from the
    // high one. The mask gives 0 where there are no whole samples.
    const Ints wholes =
        _mm256_and_si256(_mm256_cmpgt_epi32(span.end, span.first),
                         _mm256_sub_epi32(read(upTo, span.end), read(upTo, span.first)));
    const SSpanWeightLanes weights(span, LastShareOf(span, spanLast), t);
    __m128 blended[2];
    int held = 0;
    for (int half = 0; half < 2; ++half) {
      const __m256d beforeWeight = _mm256_load_pd(weights.before + 4 * half);
      const __m256d lastWeight = _mm256_load_pd(weights.last + 4 * half);
      const __m256d total = _mm256_load_pd(weights.total + 4 * half);
      // Both heads' alphas over the span; every product and sum exact, as
      // the sums' are.
      auto summed = [&](int shift) {
        // A shift of 0 picks the newer head and 16 the older; the mask keeps the older head's bits
        // out of the newer's sum.
        auto head = [&](Ints words) {
          return _mm256_cvtepi32_pd(SSpanWeightLanes::Half(
              _mm256_and_si256(_mm256_srli_epi32(words, shift), All(0xFFFF)), half));
        };
        return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(head(before), beforeWeight), head(wholes)),
                             _mm256_mul_pd(head(last), lastWeight));
      };
      const __m256d newer = summed(0), older = summed(16);
      // A cell is kept only if both heads have some alpha over the span and the total isn't 0. The
      // divisions below run in every lane regardless, and the results of the others are dropped
      // through held.
      const __m256d holds = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(newer, zero, _CMP_NEQ_UQ),
                                                        _mm256_cmp_pd(older, zero, _CMP_NEQ_UQ)),
                                          _mm256_cmp_pd(total, zero, _CMP_NEQ_UQ));
      held |= _mm256_movemask_pd(holds) << (4 * half);
      const __m256d n = _mm256_div_pd(newer, total);
      const __m256d o = _mm256_div_pd(older, total);
      const __m256d u = _mm256_load_pd(weights.older + 4 * half);
      // Goes from the newer head's average toward the older's: averages of 100 and 200 at 0.25
      // along have an older share of 0.75 and give 175.
      blended[half] = _mm256_cvtpd_ps(_mm256_add_pd(n, _mm256_mul_pd(u, _mm256_sub_pd(o, n))));
    }
    const int laid = averaged & held;
    left |= static_cast<uint64_t>(valids & ~laid) << from;
    const Ints alpha = Clamp(Round(_mm256_set_m128(blended[1], blended[0])), 0, 255);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(nibs + from),
                        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), rgb));
  }
  return left;
}

// Works out what the ink does to each cell and finishes those that need no mixing. nibs and covers
// must already be filled for the whole run. The result marks the cells still to be laid. Where
// their eight is clear in unrounded, its terms are ready for them; where it is set, neither terms
// nor cells were written and the terms must be worked out as well. As with the other masks, a run
// can hold at most 64 cells, and the terms' arrays are written in full eights.
uint64_t PenInkCellsAvx2(const SPenPiece& piece, const SDabRun& run, const PixelARGB* nibs,
                         const float* covers, SPenRunTerms* terms, uint32_t* unrounded) {
  const Floats zero = _mm256_setzero_ps();
  uint32_t left = 0;
  uint64_t unlaid = 0;
  for (int from = 0; from < run.count; from += kRunLanes) {
    const SRunEight eight(run, from);
    const int lanes = eight.lanes;
    const Ints valid = eight.valid;
    const Floats t = eight.along;
    Ints colour, second;
    LoadCells(run.cells + from, lanes, &colour, &second);
    const Ints depth = _mm256_and_si256(second, All(0xFFFF));
    const Ints nib = RunInts(reinterpret_cast<const int*>(nibs + from), lanes, valid);
    const Floats cover = RunFloats(covers + from, lanes, valid);
    const Ints grain = RunInts(run.grain + from, lanes, valid);
    const Floats e = ToFloat(RunInts(run.coverage + from, lanes, valid));

    const Floats a = ToFloat(_mm256_srli_epi32(nib, 24));
    // The product is shared by f, which divides it by 256, and k, which divides it by 255.
    // Regrouping the factors could change the rounding.
    const Floats aeCover = _mm256_mul_ps(_mm256_mul_ps(a, e), cover);
    Floats f = _mm256_div_ps(aeCover, All(256.0f));
    if (piece.thin) f = _mm256_mul_ps(f, All(piece.thinFactor));

    const Floats along256 = _mm256_mul_ps(All(256.0f), t);
    const Ints T = Round(along256);
    const Ints high = GrainSteps(piece.oldMax, piece.newMax, T);
    const Ints low = GrainSteps(piece.oldMin, piece.newMin, T);
    // Where the grain lies between its bounds: 100 between 50 and 150 gives 0.5. The divisor is at
    // least 1, so equal bounds give 0 rather than 0 / 0.
    const Ints g = _mm256_min_epi32(_mm256_max_epi32(grain, low), high);
    const Floats gr = _mm256_div_ps(ToFloat(_mm256_sub_epi32(g, low)),
                                    ToFloat(_mm256_max_epi32(All(1), _mm256_sub_epi32(high, low))));

    const Floats P = _mm256_add_ps(All(piece.oldPressure), _mm256_mul_ps(All(piece.pressureStep), t));
    // A pressure of 0.25 gives 0.6, and from about 0.7 on it stays at 1. Operand order counts:
    // these instructions return their second operand when either is NaN, so a NaN pressure passes
    // the max and the root and ends as 1.
    const Floats Pp = _mm256_min_ps(
        _mm256_mul_ps(All(1.2f), _mm256_sqrt_ps(_mm256_max_ps(zero, P))), All(1.0f));
    const Floats k = piece.opaque ? _mm256_mul_ps(e, cover) : _mm256_div_ps(aeCover, All(255.0f));
    const Floats kmax = _mm256_min_ps(k, All(210.0f));

    f = _mm256_mul_ps(f, _mm256_max_ps(Pp, All(0.2f)));
    const Floats D = _mm256_add_ps(_mm256_mul_ps(All(0.3f), Pp), All(0.7f));
    const Floats raised = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(All(0.3f), Pp), gr),
                                        _mm256_mul_ps(cover, Pp));
    // E is squared below, so a negative sum has to be stopped at 0 here or it would come back as a
    // positive amount. With Pp 1, grain 0.5 and cover 1, E is 1.8 and f grows 3.24 times, up to
    // the cap of 210.
    const Floats E = _mm256_div_ps(_mm256_max_ps(raised, zero), D);
    const Floats F = _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(f, E), E), All(210.0f));
    // Wetness moves the amount from the grained F toward the plain kmax: 100 and 200 at 0.5 give
    // 150.
    Floats G = _mm256_add_ps(F, _mm256_mul_ps(All(piece.wetness), _mm256_sub_ps(kmax, F)));
    if (piece.opaque) {
      // Brings the cap of 210 up to 255, so that opaque ink can be laid whole.
      G = _mm256_mul_ps(G, All(1.2142857f));
    } else {
      // Light ink lays less. Above a channel sum of 384 the amount falls in proportion: 576 halves
      // it, and white, at 765, leaves under a hundredth.
      const Ints sum = _mm256_add_epi32(_mm256_add_epi32(Channel(nib, 16), Channel(nib, 8)),
                                        Channel(nib, 0));
      const Floats over = _mm256_div_ps(ToFloat(_mm256_sub_epi32(sum, All(384))), All(384.0f));
      G = Select(_mm256_cmpgt_epi32(sum, All(384)), _mm256_mul_ps(G, _mm256_sub_ps(All(1.0f), over)),
                 G);
    }

    // How much depth the pen presses out. With cover and Pp at 1, a depth of 101 gives 40.4 + 0.5,
    // which rounds to 41 and leaves 60. At a Pp below 0.5 the product isn't positive, so nothing
    // is pressed out.
    const Floats press = _mm256_max_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(cover, _mm256_sub_ps(Pp, All(0.5f))),
                                                  ToFloat(depth)),
                                    All(0.8f)),
                      All(0.5f)),
        zero);
    // BiasCurve(cover, 0.25): its 1 / 0.25 - 2 is 2 exactly.
    const Floats bias = _mm256_div_ps(
        cover, _mm256_add_ps(_mm256_mul_ps(All(2.0f), _mm256_sub_ps(All(1.0f), cover)), All(1.0f)));
    // At most 70 for cover and wetness up to 1, which leaves thinned at 186 of 256 or more.
    const Floats wetThinning = _mm256_mul_ps(_mm256_mul_ps(bias, All(piece.wetness)), All(70.0f));

    const Floats roundable = _mm256_and_ps(
        _mm256_and_ps(Roundable(along256), Roundable(press)),
        _mm256_and_ps(Roundable(G), Roundable(wetThinning)));
    const int valids = eight.valids;
    // Tested before the first store, so an eight that is left still has its cells as they were.
    if ((_mm256_movemask_ps(roundable) & valids) != valids) {
      left |= 1u << (from / kRunLanes);
      unlaid |= static_cast<uint64_t>(valids) << from;
      continue;
    }
    // Taking the smaller of the two keeps the depth from going below 0.
    const Ints pressedDepth = _mm256_sub_epi32(depth, _mm256_min_epi32(depth, Round(press)));
    const Ints A = Clamp(Round(G), 0, 255);
    const Ints thinned = Clamp(_mm256_sub_epi32(All(256), Round(wetThinning)), 0, 256);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(terms->depth + from), pressedDepth);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(terms->alpha + from), A);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(terms->thinned + from), thinned);

    // The cells that take no mixing: those the ink lays nothing on, bare
    // ones, and opaque ones under ink laid whole. Seen on white, a bare
    // cell is white and an opaque one itself; the deposit then replaces
    // the colour, the shine and the metallic.
    const Ints cellAlpha = _mm256_srli_epi32(colour, 24);
    const Ints none = _mm256_cmpeq_epi32(A, _mm256_setzero_si256());
    const Ints bare = _mm256_cmpeq_epi32(cellAlpha, _mm256_setzero_si256());
    const Ints whole = _mm256_and_si256(_mm256_cmpeq_epi32(A, All(255)),
                                        _mm256_cmpeq_epi32(cellAlpha, All(255)));
    const Ints plain = _mm256_or_si256(none, _mm256_or_si256(bare, whole));
    const int plains = _mm256_movemask_ps(_mm256_castsi256_ps(plain)) & valids;
    unlaid |= static_cast<uint64_t>(valids & ~plains) << from;
    if (plains == 0) continue;
    const Ints dry = _mm256_cmpeq_epi32(pressedDepth, _mm256_setzero_si256());
    Ints thin = colour;
    if (!piece.opaque) {
      // Shifting down by 8 first leaves room for a factor of up to 256 in 32 bits, and the
      // product's top byte is then the scaled alpha: 128 with thinned at 128 gives 64. A factor of
      // 256 changes nothing. This is used only for cells that get no ink and have no depth left.
      const Ints scaled = _mm256_and_si256(
          _mm256_mullo_epi32(_mm256_srli_epi32(colour, 8), thinned), All(static_cast<int>(0xFF000000u)));
      thin = Select(dry, _mm256_or_si256(_mm256_and_si256(colour, All(0xFFFFFF)), scaled), colour);
    }
    const Ints onWhite = Select(bare, All(-1), colour);
    Ints deposit = _mm256_slli_epi32(A, 24);
    for (int shift : {16, 8, 0}) {
      const Ints ink = Channel(nib, shift);
      // The darker of cell and ink, channel by channel: ink of 120 over 200 gives 120, and over 80
      // leaves 80. A bare cell counts as 255, so it takes the ink's own value.
      Ints c = _mm256_min_epu32(Channel(onWhite, shift), ink);
      if (piece.opaque) c = StepToward(c, ink, All(static_cast<int>(piece.keep)));
      deposit = _mm256_or_si256(deposit, _mm256_slli_epi32(c, shift));
    }
    // Byte 6: the wet flag and the shine; byte 7: the metallic.
    const Ints flags = _mm256_srli_epi32(second, 16);
    // Bit 0 is the wet flag, cleared once no depth is left. It is all that laid keeps of the old
    // flags; cells without ink keep theirs whole, this bit included, even when their depth reaches
    // 0.
    const Ints dried = Select(dry, _mm256_and_si256(flags, All(0xFFFE)), flags);
    const Ints laid = _mm256_or_si256(_mm256_and_si256(dried, All(1)),
                                      All(128 | ((piece.metallic & 0xFF) << 8)));
    const Ints newColour = Select(none, thin, deposit);
    const Ints newFlags = Select(none, flags, laid);
    const Ints newSecond = _mm256_or_si256(pressedDepth, _mm256_slli_epi32(newFlags, 16));
    // Cells that still need mixing are written back just as loaded, with their old depth; their
    // pressed depth is only in terms.
    StoreCells(run.cells + from, lanes, Select(plain, newColour, colour),
               Select(plain, newSecond, second));
  }
  *unrounded = left;
  return unlaid;
}
