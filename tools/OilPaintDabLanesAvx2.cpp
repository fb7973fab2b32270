// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's; every value rounded lies far inside its range.
#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "tools/OilPaintDabLanes.h"
#include "tools/TubeDabExpLanesAvx2.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/NibSpanLanesAvx2.h"
#include "tools/base/NibAverageAvx2Blend.h"
#include "tools/base/NibPointLanesAvx2.h"
#include "tools/base/RunLanesAvx2.h"
#include "tools/base/ValueNoiseLanesAvx2.h"

// A sample is four words, and a pair of them one vector.
static_assert(sizeof(SPaintSample) == 16);

namespace {

// Rows of eight words to columns: out[j] holds word j of every row. The
// loops over the rows are unrolled by pragma, as the build's -O2 leaves
// them loops.
[[gnu::always_inline]] inline void Transpose(const Ints rows[8], Ints out[8]) {
  Ints t[8], u[8];
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_epi32(rows[i], rows[i + 1]);
    t[i + 1] = _mm256_unpackhi_epi32(rows[i], rows[i + 1]);
  }
#pragma GCC unroll 2
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
    u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
    u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
    u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
  }
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    out[j] = _mm256_permute2x128_si256(u[j], u[j + 4], 0x20);
    out[j + 4] = _mm256_permute2x128_si256(u[j], u[j + 4], 0x31);
  }
}

// The samples i and i + 1 of a head for each lane's i: words 0..3 are
// sample i's colour, depth and load, value 6 and value 7, words 4..7
// sample i + 1's.
[[gnu::always_inline]] inline void SamplePairs(const SPaintSample* head, const int32_t index[8],
                                               Ints out[8]) {
  Ints rows[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k)
    rows[k] = _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + index[k]));
  Transpose(rows, out);
}

Ints Joined(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// n / 1900 for 0 <= n < 2^24, as a product: m = 2^35 / 1900 rounded up
// exceeds it by 332 / 1900, and n m / 2^35 then stays below the next whole
// number above n / 1900 (332 n < 2^35), so the shifted product is the
// integer quotient; no division.
Ints Per1900(Ints n) {
  const Ints m = _mm256_set1_epi64x(18084073);
  const Ints even = _mm256_srli_epi64(_mm256_mul_epu32(n, m), 35);
  const Ints odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), m), 35);
  return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

constexpr uint32_t kWet = 1u << 16;

// The largest of each byte of the eight words, as a word.
uint32_t LargestBytes(Ints v) {
  __m128i m = _mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_max_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(m));
}


// The nib's paint at eight cells, lane by lane.
struct SNibLanes {
  Ints colour, depth, shine, metallic;
  Floats amount;
};

// The nib's paint where every cell reads a point between two samples (a
// nib wider than its samples), with the cells' along; false otherwise.
[[gnu::always_inline]] inline bool PointNib(const SOilPiece& piece, const SDabRun& run, int from,
                                            int lanes, Ints valid, Floats* along,
                                            SNibLanes* nib) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  // 120 / width rounds to at most one sample a pixel exactly from a width
  // of 120 on (a width, being a length, is never negative).
  const Floats width = RunFloats(run.widths + from, lanes, valid);
  const Floats point =
      _mm256_cmp_ps(width, All(static_cast<float>(SStrokeInputState::kPaintSamples)), _CMP_GE_OQ);
  if (_mm256_movemask_ps(
          _mm256_or_ps(point, _mm256_castsi256_ps(_mm256_xor_si256(valid, All(-1))))) != 0xFF) {
    return false;
  }
  Floats u, v;
  AlongAcross(run, from, lanes, valid, &u, &v);
  *along = u;
  const Floats position = piece.reversed ? _mm256_sub_ps(All(1.0f), v) : v;
  const Floats centre = _mm256_mul_ps(position, All(static_cast<float>(kLast)));
  const Ints g = Clamp(Round(_mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f))), 0,
                       kLast * 256 - 1);
  const Ints index = _mm256_srli_epi32(g, 8);
  const Ints f8 = _mm256_and_si256(g, All(255));
  const Floats fraction = _mm256_div_ps(ToFloat(f8), All(255.0f));

  alignas(32) int32_t indices[kOilLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(indices), index);
  Floats a0, a1;
  ProfilePairs(piece.profile, indices, &a0, &a1);
  nib->amount = _mm256_add_ps(a0, _mm256_mul_ps(fraction, _mm256_sub_ps(a1, a0)));

  const Ints a8 = Clamp(Round(_mm256_mul_ps(u, All(255.0f))), 0, 255);
  Ints older[8], newer[8];
  auto across = [&](int word, int keep) {
    const Ints o = StepToward(_mm256_and_si256(older[word], All(keep)),
                              _mm256_and_si256(older[word + 4], All(keep)), f8);
    const Ints n = StepToward(_mm256_and_si256(newer[word], All(keep)),
                              _mm256_and_si256(newer[word + 4], All(keep)), f8);
    return StepToward(o, n, a8);
  };
  if (piece.onePaint) {
    // Both heads one paint throughout but for the depth, with paint in it:
    // its colour, shine and metallic are every blend's, only the depth is
    // stepped across (and only the samples' depth words are turned about).
    SamplePairs(piece.older, indices, older);
    SamplePairs(piece.newer, indices, newer);
    const SPaintSample& paint = piece.newer[0];
    nib->colour = All(static_cast<int>(paint.colour));
    nib->depth = across(1, 0xFFFF);
    nib->shine = All(static_cast<int>(paint.value6 & 0xFEu));
    nib->metallic = All(static_cast<int>(paint.value7 & 0xFFu));
    return true;
  }
  SamplePairs(piece.older, indices, older);
  SamplePairs(piece.newer, indices, newer);
  const Ints colour = Bilinear(older[0], older[4], newer[0], newer[4], f8, a8);
  nib->colour = colour;
  nib->depth = _mm256_andnot_si256(IsZero(Alpha(colour)), across(1, 0xFFFF));
  nib->shine = _mm256_and_si256(across(2, -1), All(0xFE));
  nib->metallic = _mm256_and_si256(across(3, -1), All(0xFF));
  return true;
}

// PaintCells once the nib's strength s and the cover are found and the
// cells' two words read.
[[gnu::always_inline]] inline int LayCells(const SOilPiece& piece, const SNibLanes& nib,
                                           const SDabRun& run, int from, int lanes, Ints valid,
                                           Floats u, Ints s, Floats cover, Ints colour,
                                           Ints second, int32_t strength[kOilLanes]) {
  const Floats amount = nib.amount;
  const Ints nibColour = nib.colour;
  const Ints nibAlpha = Alpha(nibColour);
  // The grain under the cell within the range between the two steps.
  const Ints wetFlag = _mm256_and_si256(second, All(static_cast<int>(kWet)));
  const Ints wk = piece.dry ? _mm256_setzero_si256() : _mm256_srli_epi32(wetFlag, 8);
  Ints lowGrain = All(piece.oldMin), highGrain = All(piece.oldMax);
  // Both steps' ranges alike, as over an even paper, need no step between.
  if (piece.oldMin != piece.newMin || piece.oldMax != piece.newMax) {
    const Floats smooth =
        _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(All(3.0f), _mm256_mul_ps(All(2.0f), u)), u), u);
    const Ints omega = Round(_mm256_mul_ps(All(256.0f), smooth));
    lowGrain = StepToward(lowGrain, All(piece.newMin), omega);
    highGrain = StepToward(highGrain, All(piece.newMax), omega);
  }
  const Ints grain = RunInts(run.grain + from, lanes, valid);
  const Ints g = _mm256_min_epi32(_mm256_max_epi32(grain, lowGrain), highGrain);

  const Ints d = _mm256_and_si256(second, All(0xFFFF));
  const Ints base = _mm256_add_epi32(
      g, _mm256_srai_epi32(_mm256_mullo_epi32(d, _mm256_sub_epi32(All(256), wk)), 9));
  const Ints dw = _mm256_srai_epi32(_mm256_mullo_epi32(d, wk), 8);
  const Ints nd = Round(_mm256_mul_ps(
      ToFloat(nib.depth), All(piece.depthShare)));
  const Ints target =
      Clamp(_mm256_sub_epi32(_mm256_add_epi32(Per1900(_mm256_mullo_epi32(nd, s)), lowGrain), base),
            0, 0xFFFF);
  const Ints depth = Clamp(
      _mm256_add_epi32(
          d, _mm256_srai_epi32(
                 _mm256_mullo_epi32(_mm256_sub_epi32(target, dw), _mm256_add_epi32(s, All(1))), 8)),
      0, 0xFFFF);
  second = _mm256_or_si256(_mm256_andnot_si256(All(0xFFFF), second), depth);
  if (piece.dry) {
    second = _mm256_andnot_si256(All(static_cast<int>(kWet)), second);
  } else {
    second = _mm256_or_si256(
        second,
        _mm256_and_si256(_mm256_cmpgt_epi32(nd, All(kOilWetDepth)), All(static_cast<int>(kWet))));
  }

  const Ints soaks = piece.soaks ? IsZero(depth) : _mm256_setzero_si256();
  const Ints thin = _mm256_cmpgt_epi32(All(33), nd);
  const Floats f = _mm256_mul_ps(ToFloat(nd), All(1.0f / 32.0f));
  // Thin paint colours the raised places first; thick paint everywhere,
  // as a loaded brush lays it, skips the division.
  if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(thin, valid))) != 0) {
    const Floats sf = ToFloat(s);
    const Floats m = _mm256_add_ps(_mm256_mul_ps(ToFloat(_mm256_sub_epi32(All(256), s)), f), sf);
    const Floats ratio =
        _mm256_div_ps(ToFloat(_mm256_sub_epi32(base, lowGrain)),
                      ToFloat(_mm256_max_epi32(
                          All(1), _mm256_sub_epi32(_mm256_max_epi32(base, highGrain), lowGrain))));
    const Floats share = _mm256_add_ps(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(All(1.0f), f), m), ratio), _mm256_mul_ps(f, m));
    const Ints thinS = Clamp(_mm256_srai_epi32(Round(_mm256_mul_ps(sf, share)), 8), 0, 255);
    s = Select(thin, thinS, s);
  }
  // A lane that lays no paint on a cell that is not wet, its depth kept and
  // no wet flag or soaking taken from the nib's depth, leaves the cell as
  // it was: eights of them, as along a nib's dry edges, are left so.
  const Ints changes =
      _mm256_or_si256(_mm256_or_si256(s, _mm256_cmpgt_epi32(nd, All(piece.quietDepth))),
                      _mm256_or_si256(wetFlag, _mm256_xor_si256(depth, d)));
  if (_mm256_testz_si256(changes, valid)) return 0;
  if (_mm256_movemask_ps(_mm256_castsi256_ps(soaks)) != 0) {
    const Floats over = All(piece.thinnersOverHalf);
    const Floats thinWeight = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(f, over), amount), cover);
    const Floats thickWeight = _mm256_mul_ps(_mm256_mul_ps(cover, amount), over);
    const Ints w =
        Clamp(Round(_mm256_blendv_ps(thickWeight, thinWeight, _mm256_castsi256_ps(thin))), 0, 256);
    // Thick paint over a bare cell brings its colour first.
    const Ints bare = _mm256_andnot_si256(thin, IsZero(Alpha(colour)));
    const Ints soaked = Select(bare, ColourOnly(nibColour), colour);
    const Ints alpha = StepToward(Alpha(soaked), nibAlpha, w);
    colour =
        Select(soaks, _mm256_or_si256(_mm256_slli_epi32(alpha, 24), ColourOnly(soaked)), colour);
  }
  // The deposits that replace the cell, CPaintColourMixer::Deposit's first
  // case (opaque paint or a bare cell), are made here; the others are left
  // to it.
  const Ints replaces = _mm256_andnot_si256(
      IsZero(s), _mm256_or_si256(_mm256_cmpeq_epi32(s, All(255)), IsZero(Alpha(colour))));
  colour =
      Select(replaces, _mm256_or_si256(_mm256_slli_epi32(s, 24), ColourOnly(nibColour)), colour);
  const Ints shine = nib.shine;
  const Ints metallic = nib.metallic;
  const Ints deposited =
      _mm256_or_si256(_mm256_and_si256(second, All(0x1FFFF)),
                      _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(shine, All(0xFE)), 16),
                                      _mm256_slli_epi32(metallic, 24)));
  second = Select(replaces, deposited, second);
  StoreCells(run.cells + from, lanes, colour, second);
  const Ints mixes = _mm256_andnot_si256(replaces, s);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(strength), mixes);
  return _mm256_movemask_ps(
             _mm256_castsi256_ps(_mm256_cmpgt_epi32(mixes, _mm256_setzero_si256()))) &
         ((1 << lanes) - 1);
}

// The dab of the cells with the nib's paint at them, as PaintOilCellsAvx2.
[[gnu::always_inline]] inline int PaintCells(const SOilPiece& piece, const SNibLanes& nib,
                                             const SDabRun& run, int from, int lanes, Ints valid,
                                             Floats u, int32_t strength[kOilLanes]) {
  const Ints coverage = RunInts(run.coverage + from, lanes, valid);
  const Floats cover = ToFloat(coverage);
  const Floats weight = ToFloat(_mm256_mullo_epi32(Alpha(nib.colour), coverage));
  const Ints s = Clamp(_mm256_srai_epi32(Round(_mm256_mul_ps(nib.amount, weight)), 8), 0, 255);
  Ints colour, second;
  LoadCells(run.cells + from, lanes, &colour, &second);
  // Bare cells, as ahead of a stroke on fresh paper, take the steps with
  // their words known, so that those on them fold away.
  const Ints words = _mm256_or_si256(colour, second);
  if (_mm256_testz_si256(words, words)) {
    const Ints bare = _mm256_setzero_si256();
    return LayCells(piece, nib, run, from, lanes, valid, u, s, cover, bare, bare, strength);
  }
  return LayCells(piece, nib, run, from, lanes, valid, u, s, cover, colour, second, strength);
}

// Four lanes' span sums quantity by quantity: newer[q] and older[q] hold
// quantity q (CNibPaintSums::EQuantity) of lanes 0..3.
struct SHeadQuantities {
  __m256d newer[CNibPaintSums::kQuantities], older[CNibPaintSums::kQuantities];
};

// The sums of four lanes, each four quantities of both heads to a
// register, turned quantity by quantity.
[[gnu::always_inline]] inline SHeadQuantities ByQuantity(const SSpanSums sums[4]) {
  SHeadQuantities out;
  auto turn = [&](int v, __m256d r0, __m256d r1, __m256d r2, __m256d r3) {
    // Rows [a newer, a older, b newer, b older] of lanes 0..3.
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    out.newer[2 * v] = _mm256_permute2f128_pd(t0, t2, 0x20);
    out.newer[2 * v + 1] = _mm256_permute2f128_pd(t0, t2, 0x31);
    out.older[2 * v] = _mm256_permute2f128_pd(t1, t3, 0x20);
    out.older[2 * v + 1] = _mm256_permute2f128_pd(t1, t3, 0x31);
  };
  turn(0, sums[0].q0, sums[1].q0, sums[2].q0, sums[3].q0);
  turn(1, sums[0].q1, sums[1].q1, sums[2].q1, sums[3].q1);
  turn(2, sums[0].q2, sums[1].q2, sums[2].q2, sums[3].q2);
  turn(3, sums[0].q3, sums[1].q3, sums[2].q3, sums[3].q3);
  return out;
}

// The blended quantities of four lanes rounded to whole numbers, and which
// lanes have paint in both heads: BlendBothHeadsInline's divisions, blend
// and conversions quantity by quantity, the same IEEE steps lane by lane.
struct SBlendedQuarter {
  __m128i alpha, red, green, blue, depth, shine, metallic;
  __m128i held;
};

// Each lane moved from the newer head's average toward the older one's by
// u, to the nearest float and the nearest whole number.
[[gnu::always_inline]] inline __m128i BlendRounded(__m256d n, __m256d o, __m256d u) {
  return _mm_cvtps_epi32(_mm256_cvtpd_ps(_mm256_add_pd(n, _mm256_mul_pd(u, _mm256_sub_pd(o, n)))));
}

// Lanes whose weights are not 0, as words.
[[gnu::always_inline]] inline __m128i NonZeroWords(__m256d held) {
  return _mm256_cvtpd_epi32(_mm256_and_pd(held, _mm256_set1_pd(-1.0)));
}

[[gnu::always_inline]] inline SBlendedQuarter BlendQuarter(const SHeadQuantities& q, __m128 along) {
  using Q = CNibPaintSums::EQuantity;
  const __m256d zero = _mm256_setzero_pd();
  auto nonZero = [&](__m256d v) { return _mm256_cmp_pd(v, zero, _CMP_NEQ_UQ); };
  const __m256d held =
      _mm256_and_pd(_mm256_and_pd(nonZero(q.newer[Q::kAlpha]), nonZero(q.older[Q::kAlpha])),
                    _mm256_and_pd(nonZero(q.newer[Q::kCount]), nonZero(q.older[Q::kCount])));
  const __m256d u = _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_cvtps_pd(along));
  // Alpha over the weights, the colour channels and the depth over alpha,
  // shine and metallic over the weights.
  auto blended = [&](int quantity, int by) {
    const __m256d n = _mm256_div_pd(q.newer[quantity], q.newer[by]);
    const __m256d o = _mm256_div_pd(q.older[quantity], q.older[by]);
    return BlendRounded(n, o, u);
  };
  const __m128i heldWords = NonZeroWords(held);
  return {blended(Q::kAlpha, Q::kCount), blended(Q::kRed, Q::kAlpha),
          blended(Q::kGreen, Q::kAlpha), blended(Q::kBlue, Q::kAlpha),
          blended(Q::kDepth, Q::kAlpha), blended(Q::kShine, Q::kCount),
          blended(Q::kMetallic, Q::kCount), heldWords};
}

// One head's paint where its samples over all the lanes' spans are alike
// in all but depth (or alpha and depth): its averages, as doubles.
struct SSamePaint {
  __m256d alpha, red, green, blue, shine, metallic;

  explicit SSamePaint(const SPaintSample& s)
      : alpha(_mm256_set1_pd(static_cast<double>(s.colour >> 24))),
        red(_mm256_set1_pd(static_cast<double>((s.colour >> 16) & 0xFFu))),
        green(_mm256_set1_pd(static_cast<double>((s.colour >> 8) & 0xFFu))),
        blue(_mm256_set1_pd(static_cast<double>(s.colour & 0xFFu))),
        shine(_mm256_set1_pd(static_cast<double>(s.value6))),
        metallic(_mm256_set1_pd(static_cast<double>(s.value7))) {}
};

// Both heads' sums of one quantity, of four lanes.
struct SQuarterSums {
  __m256d newer, older;
};

// The depths of BlendQuarter where both heads' paint is alike over the
// lanes' samples but for the depth, from the depth sums, the heads' alphas
// and the weights: the alpha sums are the alpha times the weights, exactly,
// so the depth's quotient is the one of the sums.
[[gnu::always_inline]] inline __m128i SameQuarterDepth(const SQuarterSums& depths,
                                                       __m256d newerAlpha, __m256d olderAlpha,
                                                       __m256d weights, __m256d u) {
  return BlendRounded(_mm256_div_pd(depths.newer, _mm256_mul_pd(newerAlpha, weights)),
                      _mm256_div_pd(depths.older, _mm256_mul_pd(olderAlpha, weights)), u);
}

// The newer head's weight of four lanes, 1 - along, as the blend takes it.
[[gnu::always_inline]] inline __m256d NewerWeight(__m128 along) {
  return _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_cvtps_pd(along));
}

// Lanes whose weights are not 0, as words.
[[gnu::always_inline]] inline __m128i Weighed(__m256d weights) {
  return NonZeroWords(_mm256_cmp_pd(weights, _mm256_setzero_pd(), _CMP_NEQ_UQ));
}

// BlendQuarter where each head's paint is alike over the lanes' samples
// but for alpha and depth, given those two and the lanes held: the other
// averages are the samples' values.
[[gnu::always_inline]] inline SBlendedQuarter AlikeQuarter(const SSamePaint& newer,
                                                           const SSamePaint& older, __m256d u,
                                                           __m128i alpha, __m128i depth,
                                                           __m128i held) {
  return {alpha,
          BlendRounded(newer.red, older.red, u),
          BlendRounded(newer.green, older.green, u),
          BlendRounded(newer.blue, older.blue, u),
          depth,
          BlendRounded(newer.shine, older.shine, u),
          BlendRounded(newer.metallic, older.metallic, u),
          held};
}

// BlendQuarter where both heads' paint is alike over the lanes' samples
// but for the depth.
[[gnu::always_inline]] inline SBlendedQuarter BlendSameQuarter(const SSamePaint& newer,
                                                               const SSamePaint& older,
                                                               const SQuarterSums& depths,
                                                               __m256d weights, __m128 along) {
  const __m256d u = NewerWeight(along);
  return AlikeQuarter(newer, older, u, BlendRounded(newer.alpha, older.alpha, u),
                      SameQuarterDepth(depths, newer.alpha, older.alpha, weights, u),
                      Weighed(weights));
}

// Alpha and depth of BlendQuarter, and the lanes held, where each head's
// paint is alike over the lanes' samples but for alpha and depth, every
// sample holding some, from the alpha and depth sums.
struct SAlphaDepthQuarter {
  __m128i alpha, depth, held;
};
[[gnu::always_inline]] inline SAlphaDepthQuarter AlikeAlphaDepth(const SQuarterSums& alphas,
                                                                 const SQuarterSums& depths,
                                                                 __m256d weights, __m256d u) {
  const __m256d zero = _mm256_setzero_pd();
  auto nonZero = [&](__m256d v) { return _mm256_cmp_pd(v, zero, _CMP_NEQ_UQ); };
  const __m256d held = _mm256_and_pd(_mm256_and_pd(nonZero(alphas.newer), nonZero(alphas.older)),
                                     nonZero(weights));
  return {
      BlendRounded(_mm256_div_pd(alphas.newer, weights), _mm256_div_pd(alphas.older, weights), u),
      BlendRounded(_mm256_div_pd(depths.newer, alphas.newer),
                   _mm256_div_pd(depths.older, alphas.older), u),
      NonZeroWords(held)};
}

// BlendQuarter where each head's paint is alike over the lanes' samples
// but for alpha and depth, every sample holding some: the colour channels'
// sums are the channel times the alpha sums, exactly, and the shine's and
// metallic's the value times the weights, so their quotients are the
// samples' values.
[[gnu::always_inline]] inline SBlendedQuarter BlendAlikeQuarter(const SSamePaint& newer,
                                                                const SSamePaint& older,
                                                                const SQuarterSums& alphas,
                                                                const SQuarterSums& depths,
                                                                __m256d weights, __m128 along) {
  const __m256d u = NewerWeight(along);
  const SAlphaDepthQuarter quarter = AlikeAlphaDepth(alphas, depths, weights, u);
  return AlikeQuarter(newer, older, u, quarter.alpha, quarter.depth, quarter.held);
}

// Where the terms of the lanes' spans lie: byte offsets into the sums'
// samples (before, last) and running sums (first, and end, at least first
// so that a span without whole samples adds nothing), of any quantity.
struct SSpanOffsets {
  // Unsigned words: a lane's offset needs no widening of its own, as its
  // 32-bit move clears the address's upper half.
  alignas(32) uint32_t before[kOilLanes], last[kOilLanes], first[kOilLanes], end[kOilLanes];
};

// Both heads' quantity over the spans of lanes k0..k0 + 3 as SumSpan adds
// it: every term is exact, so they are added in any order. A lane's two
// heads are a pair, two lanes to a register.
[[gnu::always_inline]] inline SQuarterSums SumSpanQuantity(const CNibPaintSums& sums,
                                                           int quantity, const SSpanOffsets& at,
                                                           int k0, __m256d beforeWeight,
                                                           __m256d lastWeight) {
  static_assert(sizeof(CNibPaintSums::STerms) == 128);
  const char* samples = reinterpret_cast<const char*>(sums.Sample(0).pairs[quantity]);
  const char* upTo = reinterpret_cast<const char*>(sums.UpTo(0).pairs[quantity]);
  // Lanes k and k + 1 of a table.
  auto pairs = [](const char* base, const uint32_t* offsets, int k) __attribute__((always_inline)) {
    auto one = [&](int lane) __attribute__((always_inline)) {
      return _mm_load_pd(reinterpret_cast<const double*>(base + offsets[lane]));
    };
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(one(k)), one(k + 1), 1);
  };
  // Lanes k and k + 1, each lane's weights for both its heads.
  auto two = [&](int k, __m256d before, __m256d last) __attribute__((always_inline)) {
    const __m256d edges = _mm256_add_pd(_mm256_mul_pd(pairs(samples, at.before, k), before),
                                        _mm256_mul_pd(pairs(samples, at.last, k), last));
    return _mm256_add_pd(edges, _mm256_sub_pd(pairs(upTo, at.end, k), pairs(upTo, at.first, k)));
  };
  const __m256d both[2] = {two(k0, _mm256_permute4x64_pd(beforeWeight, 0x50),
                               _mm256_permute4x64_pd(lastWeight, 0x50)),
                           two(k0 + 2, _mm256_permute4x64_pd(beforeWeight, 0xFA),
                               _mm256_permute4x64_pd(lastWeight, 0xFA))};
  // [n0 o0 n1 o1], [n2 o2 n3 o3] to the newer and the older of each.
  return {_mm256_permute4x64_pd(_mm256_unpacklo_pd(both[0], both[1]), 0xD8),
          _mm256_permute4x64_pd(_mm256_unpackhi_pd(both[0], both[1]), 0xD8)};
}

// Whether both heads' depth terms over samples low..high are all 0, as
// along a nib's dry edges: the terms are whole and not negative, so their
// running sums then hold still, and the depths' averages are 0.
[[gnu::always_inline]] inline bool DepthlessOver(const CNibPaintSums& sums, int low, int high) {
  constexpr int kDepth = CNibPaintSums::kDepth;
  const __m128d before = _mm_load_pd(sums.UpTo(low).pairs[kDepth]);
  const __m128d through = _mm_load_pd(sums.UpTo(high + 1).pairs[kDepth]);
  return _mm_movemask_pd(_mm_cmpeq_pd(before, through)) == 3;
}

// Whether each head's samples from..to all hold paint, of the colour
// channels, shine and metallic of its sample like (their alphas and depths
// may differ), two samples of each head at a time.
[[gnu::always_inline]] inline bool AlikeButAlphaOver(const SPaintSample* newer,
                                                     const SPaintSample* older, int like,
                                                     int from, int to) {
  auto one = [](const SPaintSample* head, int i) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i)));
  };
  auto two = [](const SPaintSample* head, int i) {
    return _mm256_loadu_si256(reinterpret_cast<const Ints*>(head + i));
  };
  const Ints newerPaint = one(newer, like), olderPaint = one(older, like);
  Ints apart = _mm256_setzero_si256();
  // The least of each word: a colour word below 1 << 24 holds no paint.
  Ints least = All(-1);
  auto add = [&](Ints n, Ints o) {
    apart = _mm256_or_si256(apart, _mm256_or_si256(_mm256_xor_si256(n, newerPaint),
                                                   _mm256_xor_si256(o, olderPaint)));
    least = _mm256_min_epu32(least, _mm256_min_epu32(n, o));
  };
  int i = from;
  for (; i < to; i += 2) add(two(newer, i), two(older, i));
  if (i == to) add(one(newer, i), one(older, i));
  const Ints channels = _mm256_setr_epi32(0xFFFFFF, 0, -1, -1, 0xFFFFFF, 0, -1, -1);
  const Ints colourWords = _mm256_setr_epi32(-1, 0, 0, 0, -1, 0, 0, 0);
  return _mm256_testz_si256(apart, channels) &&
         _mm256_testz_si256(IsZero(_mm256_srli_epi32(least, 24)), colourWords);
}

// The samples of a run's eights found alike (AlikeButAlphaOver) so far, all
// like the first found: each eight checks only the samples it adds.
struct SAlikeSamples {
  int low = 1, high = 0;

  bool Over(const SPaintSample* newer, const SPaintSample* older, int from, int to) {
    if (low > high || to + 1 < low || from > high + 1) {
      if (!AlikeButAlphaOver(newer, older, from, from, to)) return false;
      low = from;
      high = to;
      return true;
    }
    if (from < low) {
      if (!AlikeButAlphaOver(newer, older, low, from, low - 1)) return false;
      low = from;
    }
    if (to > high) {
      if (!AlikeButAlphaOver(newer, older, low, high + 1, to)) return false;
      high = to;
    }
    return true;
  }
};

// Samples from..from + 31 of the profile's first channel in registers, read
// lane by lane with permutes: bits 0..2 of an index pick within a register,
// bits 3 and 4 the register.
struct SEdgeWindow {
  static constexpr int kSamples = 32;
  Floats parts[4];

  explicit SEdgeWindow(const float* from)
      : parts{_mm256_loadu_ps(from), _mm256_loadu_ps(from + 8), _mm256_loadu_ps(from + 16),
              _mm256_loadu_ps(from + 24)} {}
  // Lanes' indices 0..31 within the window.
  Floats At(Ints index) const {
    const Floats eight = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
    const Floats sixteen = _mm256_castsi256_ps(_mm256_slli_epi32(index, 27));
    auto pick = [&](int k) { return _mm256_permutevar8x32_ps(parts[k], index); };
    return _mm256_blendv_ps(_mm256_blendv_ps(pick(0), pick(1), eight),
                            _mm256_blendv_ps(pick(2), pick(3), eight), sixteen);
  }
};

// Samples before..before + 3 of the profile's first channel, one register
// for each place past the lanes' before: a lane's four are one load, turned
// about with the other lanes' (the zeros past the profile's samples keep
// the last loads within the edges).
struct SEdgeFour {
  Floats places[4];

  SEdgeFour(const float* edges, const int32_t* befores) {
    auto lanes = [&](int k) {
      return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(edges + befores[k])),
                                  _mm_loadu_ps(edges + befores[k + 4]), 1);
    };
    const Floats l0 = lanes(0), l1 = lanes(1), l2 = lanes(2), l3 = lanes(3);
    const __m256d low[2] = {_mm256_castps_pd(_mm256_unpacklo_ps(l0, l1)),
                            _mm256_castps_pd(_mm256_unpacklo_ps(l2, l3))};
    const __m256d high[2] = {_mm256_castps_pd(_mm256_unpackhi_ps(l0, l1)),
                             _mm256_castps_pd(_mm256_unpackhi_ps(l2, l3))};
    places[0] = _mm256_castpd_ps(_mm256_unpacklo_pd(low[0], low[1]));
    places[1] = _mm256_castpd_ps(_mm256_unpackhi_pd(low[0], low[1]));
    places[2] = _mm256_castpd_ps(_mm256_unpacklo_pd(high[0], high[1]));
    places[3] = _mm256_castpd_ps(_mm256_unpackhi_pd(high[0], high[1]));
  }
  // Lanes' places 0..3.
  Floats At(Ints place) const {
    const Floats odd = _mm256_castsi256_ps(_mm256_slli_epi32(place, 31));
    const Floats upper = _mm256_castsi256_ps(_mm256_slli_epi32(place, 30));
    return _mm256_blendv_ps(_mm256_blendv_ps(places[0], places[1], odd),
                            _mm256_blendv_ps(places[2], places[3], odd), upper);
  }
};

// The nib's paint where every cell averages the samples it covers (a nib
// narrower than its samples), with the cells' along, and the lanes whose
// heads do not both hold paint over their span in unread (their paint 0);
// false, nothing read, where any cell reads a point or the piece has no
// sums.
[[gnu::always_inline]] inline bool AveragedNib(const SOilPiece& piece, const SDabRun& run,
                                               int from, int lanes, Ints valid, Floats* along,
                                               SNibLanes* nib, int* unread,
                                               SAlikeSamples* alikeSamples) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  if (!piece.sums) return false;
  // SNibSpan's steps in its order; past the run's end the width is 0 and
  // the span the whole nib, its samples all within the sums.
  const Floats width = RunFloats(run.widths + from, lanes, valid);
  const Floats perPixel = _mm256_div_ps(All(static_cast<float>(kSamples)), width);
  const Floats averages = _mm256_cmp_ps(perPixel, All(1.0f), _CMP_NLE_UQ);
  if (_mm256_movemask_ps(_mm256_or_ps(
          averages, _mm256_castsi256_ps(_mm256_xor_si256(valid, All(-1))))) != 0xFF) {
    return false;
  }
  Floats u, v;
  AlongAcross(run, from, lanes, valid, &u, &v);
  *along = u;
  const Floats position = piece.reversed ? _mm256_sub_ps(All(1.0f), v) : v;
  const Floats centre = _mm256_mul_ps(position, All(static_cast<float>(kSamples - 1)));
  const SNibSpanLanes span = NibSpanLanes(centre, perPixel);
  const Floats high = span.high;
  const Ints first = span.first, end = span.end, before = span.before;
  const Floats beforeWeight = span.beforeShare;
  const Ints last = Clamp(end, 0, kSamples - 1);
  const Floats lastWeight = _mm256_sub_ps(high, ToFloat(last));
  const Ints whole = _mm256_and_si256(
      valid, _mm256_max_epi32(_mm256_sub_epi32(end, first), _mm256_setzero_si256()));

  // The samples the lanes cover, from the lowest to the highest, and the
  // most whole samples of a lane, found at once a byte each: the highest,
  // 255 less the lowest and the most (every one of them 0..120).
  const Ints lowest = _mm256_min_epi32(before, last), highest = _mm256_max_epi32(before, last);
  const uint32_t extremes = LargestBytes(_mm256_and_si256(
      valid, _mm256_or_si256(_mm256_or_si256(highest, _mm256_slli_epi32(whole, 16)),
                             _mm256_slli_epi32(_mm256_sub_epi32(All(255), lowest), 8))));
  const int lowSample = 255 - static_cast<int>((extremes >> 8) & 255u);
  const int highSample = static_cast<int>(extremes & 255u);
  const int most = static_cast<int>(extremes >> 16);

  auto alongsOf = [&](int k0) {
    return k0 == 0 ? _mm256_castps256_ps128(u) : _mm256_extractf128_ps(u, 1);
  };
  const CNibPaintSums& sums = *piece.sums;
  const SPaintSample& newerSample = piece.newer[lowSample];
  const SPaintSample& olderSample = piece.older[lowSample];
  const bool same = piece.onePaint || (sums.SameFrom(true, highSample) <= lowSample &&
                                        sums.SameFrom(false, highSample) <= lowSample &&
                                        (newerSample.colour >> 24) != 0 &&
                                        (olderSample.colour >> 24) != 0);
  // The weights' sums, as the sums add them.
  auto weightsOf = [&](int k0) {
    auto half = [&](Floats v) {
      return _mm256_cvtps_pd(k0 == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1));
    };
    const __m128i runs =
        k0 == 0 ? _mm256_castsi256_si128(whole) : _mm256_extracti128_si256(whole, 1);
    return _mm256_add_pd(_mm256_add_pd(half(beforeWeight), _mm256_cvtepi32_pd(runs)),
                         half(lastWeight));
  };
  // Where the sums are full, each head's paint alike over the samples but
  // for alpha and depth, as a brush running dry at its sides carries it, is
  // worked out from those two quantities' sums alone.
  const bool alike =
      !same && sums.Ready() && alikeSamples->Over(piece.newer, piece.older, lowSample, highSample);
  SSpanOffsets offsets;
  auto storeOffsets = [](Ints samples, uint32_t* to) {
    _mm256_store_si256(reinterpret_cast<Ints*>(to), _mm256_slli_epi32(samples, 7));
  };
  if (same || alike) {
    storeOffsets(before, offsets.before);
    storeOffsets(last, offsets.last);
    storeOffsets(first, offsets.first);
    storeOffsets(_mm256_max_epi32(end, first), offsets.end);
  }
  auto sumsOf = [&](int quantity, int k0) __attribute__((always_inline)) {
    auto half = [&](Floats v) {
      return _mm256_cvtps_pd(k0 == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1));
    };
    return SumSpanQuantity(sums, quantity, offsets, k0, half(beforeWeight), half(lastWeight));
  };
  // No depth over the samples, as along a nib's dry edges: the depths'
  // sums are 0.
  const bool depthless = DepthlessOver(sums, lowSample, highSample);
  auto depthsOf = [&](int k0) __attribute__((always_inline)) {
    return depthless ? SQuarterSums{_mm256_setzero_pd(), _mm256_setzero_pd()}
                     : sumsOf(CNibPaintSums::kDepth, k0);
  };
  // Both heads holding one paint but for the depth, as a loaded brush that
  // picks nothing up does: its blends are its values, only the depth is
  // worked out lane by lane. Its divisions go before the amount's reads,
  // so that the divider works while they run.
  const bool onePaint = piece.onePaint || (same && newerSample.colour == olderSample.colour &&
                                            newerSample.value6 == olderSample.value6 &&
                                            newerSample.value7 == olderSample.value7);
  // The profile's first channel added as CToolBase::AverageNibPaint adds it,
  // one value where the lanes' samples lie within a run of equal ones, else
  // read from registers where they lie within a window of them.
  // The sum out of readers of the before sample, of whole sample k and of
  // the last; a whole sample's read counts only in the lanes of its mask.
  auto addedFrom = [&](auto atBefore, auto atWhole, auto atLast) __attribute__((always_inline)) {
    Floats sum = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(atBefore(), beforeWeight));
    for (int k = 0; k < most; ++k) {
      const Ints inside = _mm256_cmpgt_epi32(whole, All(k));
      const Floats more = _mm256_add_ps(sum, atWhole(k, inside));
      sum = _mm256_blendv_ps(sum, more, _mm256_castsi256_ps(inside));
    }
    return _mm256_add_ps(sum, _mm256_mul_ps(atLast(), lastWeight));
  };
  // The same out of one reader of any sample, 0 in the lanes off its mask.
  auto added = [&](auto at) __attribute__((always_inline)) {
    return addedFrom(
        [&] { return at(before, valid); },
        [&](int k, Ints inside) { return at(_mm256_add_epi32(first, All(k)), inside); },
        [&] { return at(last, valid); });
  };
  alignas(32) int32_t befores[kOilLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(befores), before);
  // Where every lane's samples are its before, at most two whole ones
  // right after it and a last among the four from before, a lane's four
  // are one read.
  const Ints lastPlace = _mm256_sub_epi32(last, before);
  const Ints apart = _mm256_or_si256(_mm256_xor_si256(_mm256_sub_epi32(first, before), All(1)),
                                     _mm256_andnot_si256(All(3), lastPlace));
  // The nib's amount, the profile's average over the lanes' spans.
  auto amount = [&]() __attribute__((always_inline)) {
    Floats sum;
    if (piece.edgesAlikeFrom[highSample] <= lowSample) {
      const Floats value = All(piece.edges[lowSample]);
      sum = added(
          [&](Ints, Ints mask) { return _mm256_and_ps(value, _mm256_castsi256_ps(mask)); });
    } else if (most <= 2 && _mm256_testz_si256(apart, valid)) {
      const SEdgeFour four(piece.edges, befores);
      sum = addedFrom([&] { return four.places[0]; },
                      [&](int k, Ints) { return four.places[k == 0 ? 1 : 2]; },
                      [&] { return four.At(lastPlace); });
    } else if (highSample - lowSample < SEdgeWindow::kSamples) {
      const SEdgeWindow window(piece.edges + lowSample);
      const Ints windowStart = All(lowSample);
      sum = added([&](Ints index, Ints mask) {
        return _mm256_and_ps(window.At(_mm256_sub_epi32(index, windowStart)),
                             _mm256_castsi256_ps(mask));
      });
    } else {
      const float* profile = &piece.profile[0].first;
      static_assert(sizeof(SNibProfileSample) == 2 * sizeof(float));
      sum = added([&](Ints index, Ints mask) {
        return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), profile, _mm256_slli_epi32(index, 1),
                                        _mm256_castsi256_ps(mask), 4);
      });
    }
    return _mm256_and_ps(_mm256_div_ps(sum, perPixel), _mm256_castsi256_ps(valid));
  };
  // The nib where both heads hold one colour, shine and metallic over the
  // lanes' samples, each lane its colour word and depth (0 where the colour
  // holds no paint). That paint holds its shine and metallic within a byte,
  // as the sums are ready only so; a piece of one paint throughout takes it
  // from its first sample.
  const SPaintSample& paint = piece.onePaint ? piece.newer[0] : newerSample;
  auto oneColour = [&](Ints colour, Ints depth, Ints heldLanes) __attribute__((always_inline)) {
    const Ints held = _mm256_and_si256(valid, heldLanes);
    nib->colour = _mm256_and_si256(held, colour);
    nib->depth = _mm256_and_si256(held, Clamp(depth, 0, 0xFFFF));
    nib->shine = _mm256_and_si256(held, All(static_cast<int>(paint.value6 & 0xFEu)));
    nib->metallic = _mm256_and_si256(held, All(static_cast<int>(paint.value7)));
    *unread = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(held, valid)));
  };
  if (onePaint) {
    const __m256d alpha = _mm256_set1_pd(static_cast<double>(newerSample.colour >> 24));
    auto depthQuarter = [&](int k0, __m128i* held) __attribute__((always_inline)) {
      const SQuarterSums depths = depthsOf(k0);
      const __m256d weights = weightsOf(k0);
      *held = Weighed(weights);
      return SameQuarterDepth(depths, alpha, alpha, weights, NewerWeight(alongsOf(k0)));
    };
    __m128i lowHeld, highHeld = _mm_setzero_si128();
    __m128i lowDepth = _mm_setzero_si128(), highDepth = _mm_setzero_si128();
    if (depthless) {
      lowHeld = Weighed(weightsOf(0));
      if (lanes > 4) highHeld = Weighed(weightsOf(4));
    } else {
      lowDepth = depthQuarter(0, &lowHeld);
      if (lanes > 4) highDepth = depthQuarter(4, &highHeld);
    }
    nib->amount = amount();
    oneColour(All(static_cast<int>(paint.colour)), Joined(lowDepth, highDepth),
              Joined(lowHeld, highHeld));
    return true;
  }
  nib->amount = amount();
  // Sums of the depths alone are completed before other paint is read.
  if (!sums.Ready()) return false;
  // Both heads alike but for alpha and depth, and of one colour, shine and
  // metallic, as a loaded brush running dry at its sides is.
  const uint32_t channelsApart = ((newerSample.colour ^ olderSample.colour) & 0xFFFFFFu) |
                                 (newerSample.value6 ^ olderSample.value6) |
                                 (newerSample.value7 ^ olderSample.value7);
  if (alike && channelsApart == 0) {
    auto quarter = [&](int k0) __attribute__((always_inline)) {
      return AlikeAlphaDepth(sumsOf(CNibPaintSums::kAlpha, k0), depthsOf(k0), weightsOf(k0),
                             NewerWeight(alongsOf(k0)));
    };
    const SAlphaDepthQuarter low = quarter(0);
    SAlphaDepthQuarter high{};
    if (lanes > 4) high = quarter(4);
    const Ints alpha = Clamp(Joined(low.alpha, high.alpha), 0, 255);
    const Ints channels = ColourOnly(All(static_cast<int>(newerSample.colour)));
    oneColour(_mm256_or_si256(_mm256_slli_epi32(alpha, 24), channels),
              _mm256_andnot_si256(IsZero(alpha), Joined(low.depth, high.depth)),
              Joined(low.held, high.held));
    return true;
  }

  alignas(32) int32_t firsts[kOilLanes], ends[kOilLanes], lasts[kOilLanes];
  alignas(32) float beforeWeights[kOilLanes], lastWeights[kOilLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(firsts), first);
  _mm256_store_si256(reinterpret_cast<Ints*>(ends), end);
  _mm256_store_si256(reinterpret_cast<Ints*>(lasts), last);
  _mm256_store_ps(beforeWeights, beforeWeight);
  _mm256_store_ps(lastWeights, lastWeight);
  // Four lanes at a time; the second four only where the run reaches them.
  auto spanOf = [&](int k) {
    return SSpanSamples{befores[k], beforeWeights[k], firsts[k], ends[k], lasts[k], lastWeights[k]};
  };
  const SSamePaint newerPaint(newerSample), olderPaint(olderSample);
  auto quarter = [&](int k0) __attribute__((always_inline)) {
    if (same) {
      return BlendSameQuarter(newerPaint, olderPaint, depthsOf(k0), weightsOf(k0), alongsOf(k0));
    }
    if (alike) {
      return BlendAlikeQuarter(newerPaint, olderPaint, sumsOf(CNibPaintSums::kAlpha, k0),
                               depthsOf(k0), weightsOf(k0), alongsOf(k0));
    }
    SSpanSums quarterSums[4];
#pragma GCC unroll 4
    for (int k = k0; k < k0 + 4; ++k) quarterSums[k - k0] = SumSpan(sums, spanOf(k));
    return BlendQuarter(ByQuantity(quarterSums), alongsOf(k0));
  };
  const SBlendedQuarter low = quarter(0);
  SBlendedQuarter high4{};
  if (lanes > 4) high4 = quarter(4);
  auto joined = [&](__m128i SBlendedQuarter::*field) { return Joined(low.*field, high4.*field); };
  const Ints held = _mm256_and_si256(valid, joined(&SBlendedQuarter::held));
  // Blue, green, red and alpha each held to a byte, as the packs do.
  auto byte = [](Ints v) { return Clamp(v, 0, 255); };
  const Ints alpha = byte(joined(&SBlendedQuarter::alpha));
  const Ints colour = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(alpha, 24),
                      _mm256_slli_epi32(byte(joined(&SBlendedQuarter::red)), 16)),
      _mm256_or_si256(_mm256_slli_epi32(byte(joined(&SBlendedQuarter::green)), 8),
                      byte(joined(&SBlendedQuarter::blue))));
  nib->colour = _mm256_and_si256(held, colour);
  nib->depth = _mm256_and_si256(_mm256_andnot_si256(IsZero(alpha), held),
                                Clamp(joined(&SBlendedQuarter::depth), 0, 0xFFFF));
  nib->shine = _mm256_and_si256(held, _mm256_and_si256(byte(joined(&SBlendedQuarter::shine)),
                                                       All(0xFE)));
  nib->metallic = _mm256_and_si256(held, byte(joined(&SBlendedQuarter::metallic)));
  *unread = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(held, valid)));
  return true;
}

// The nib's paint for the deposits left to mix.
void StoreNib(const SNibLanes& lanes, SOilNib* nib) {
  _mm256_store_si256(reinterpret_cast<Ints*>(nib->colour), lanes.colour);
  _mm256_store_si256(reinterpret_cast<Ints*>(nib->shine), lanes.shine);
  _mm256_store_si256(reinterpret_cast<Ints*>(nib->metallic), lanes.metallic);
}

}  // namespace

int PaintOilCellsAvx2(const SOilPiece& piece, const SOilNib& nib, const SDabRun& run, int from,
                      int lanes, int32_t strength[kOilLanes]) {
  const Ints valid = Valid(lanes);
  Floats u, v;
  AlongAcross(run, from, lanes, valid, &u, &v);
  auto load = [](const auto* values) {
    return _mm256_load_si256(reinterpret_cast<const Ints*>(values));
  };
  const SNibLanes lanesNib{load(nib.colour), load(nib.depth), load(nib.shine), load(nib.metallic),
                           _mm256_load_ps(nib.amount)};
  return PaintCells(piece, lanesNib, run, from, lanes, valid, u, strength);
}

namespace {

// CapFade lane by lane: CapBell(1 - along) in an opening cap, else
// CapBell(along), each step as the single call takes it.
[[gnu::always_inline]] inline Floats CapFades(Floats along, int opening) {
  const Floats z = opening ? _mm256_sub_ps(All(1.0f), along) : along;
  const Floats d = _mm256_mul_ps(z, All(3.5f));
  const Floats square = _mm256_mul_ps(d, d);
  return Exps(_mm256_div_ps(_mm256_xor_ps(square, All(-0.0f)), All(2.0f)), TubeLibraryForm());
}

}  // namespace

void CapFadesAvx2(int opening, const float along[kOilLanes], float fade[kOilLanes]) {
  _mm256_storeu_ps(fade, CapFades(_mm256_loadu_ps(along), opening));
}

namespace {

// The amounts given shaped as COilPaintNew::ShapeCap shapes those of the
// cap's cells; the lanes off valid keep theirs.
[[gnu::always_inline]] inline Floats ShapedAmounts(const SOilCap& cap, const SDabRun& run,
                                                   int from, int lanes, Ints valid,
                                                   Floats given) {
  Floats u, v;
  AlongAcross(run, from, lanes, valid, &u, &v);
  const Floats width = RunFloats(run.widths + from, lanes, valid);
  const Ints x =
      Plus(All(static_cast<int>(cap.offset)), _mm256_cvtps_epi32(_mm256_mul_ps(All(40.0f), u)));
  const Ints y = _mm256_cvtps_epi32(
      _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(All(3.0f), v), All(cap.frequency)), width));
  const Floats n =
      _mm256_div_ps(_mm256_cvtepi32_ps(ValueNoise2DLanes(cap.seed, x, y)), All(65535.0f));
  const Floats level =
      _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(n, All(0.5f)), All(0.95f)), CapFades(u, cap.opening));
  // CapRamp between 0.5 and 0.73.
  const float lo = 0.5f, hi = 0.73f;
  const Floats ramp =
      _mm256_div_ps(_mm256_mul_ps(given, _mm256_sub_ps(level, All(lo))), All(hi - lo));
  const Floats below = _mm256_cmp_ps(level, All(hi), _CMP_LT_OQ);
  const Floats off = _mm256_cmp_ps(level, All(lo), _CMP_LE_OQ);
  const Floats shaped = _mm256_andnot_ps(off, _mm256_blendv_ps(given, ramp, below));
  return _mm256_blendv_ps(given, shaped, _mm256_castsi256_ps(valid));
}

}  // namespace

bool ReadOilNibAvx2(const SOilPiece& piece, const SDabRun& run, int from, int lanes, SOilNib* nib,
                    int* unread) {
  constexpr float kSamples = SStrokeInputState::kPaintSamples;
  SAlikeSamples alikeSamples;
  const Ints valid = Valid(lanes);
  Floats u;
  SNibLanes lanesNib;
  int left = 0;
  const bool read =
      run.widths[from] >= kSamples
          ? PointNib(piece, run, from, lanes, valid, &u, &lanesNib)
          : AveragedNib(piece, run, from, lanes, valid, &u, &lanesNib, &left, &alikeSamples);
  if (!read) return false;
  StoreNib(lanesNib, nib);
  _mm256_store_si256(reinterpret_cast<Ints*>(nib->depth), lanesNib.depth);
  _mm256_store_ps(nib->amount, lanesNib.amount);
  *unread = left;
  return true;
}

namespace {

// PaintOilRunAvx2 in a cap (shaped) or the body, each eight's test of which
// folded away.
template <bool kShaped>
int PaintOilRun(const SOilPiece& piece, const SOilCap* cap, const SDabRun& run, int from,
                SOilNib* nib, int32_t strength[kOilLanes], int* mixes, int* unread) {
  constexpr float kSamples = SStrokeInputState::kPaintSamples;
  SAlikeSamples alikeSamples;
  // The eight from i on: true where it leaves the caller something.
  auto eight = [&](int i, auto lanes) __attribute__((always_inline)) {
    const Ints valid = Valid(lanes);
    Floats u;
    SNibLanes lanesNib;
    int left = 0;
    // A first cell as wide as the samples are many rules the averaging out.
    const bool read = run.widths[i] >= kSamples
                          ? PointNib(piece, run, i, lanes, valid, &u, &lanesNib)
                          : AveragedNib(piece, run, i, lanes, valid, &u, &lanesNib, &left,
                                        &alikeSamples);
    if (!read) {
      *nib = {};
      *unread = (1 << lanes) - 1;
      return true;
    }
    if constexpr (kShaped) {
      lanesNib.amount = ShapedAmounts(*cap, run, i, lanes, valid, lanesNib.amount);
    }
    if (left != 0) {
      StoreNib(lanesNib, nib);
      _mm256_store_si256(reinterpret_cast<Ints*>(nib->depth), lanesNib.depth);
      _mm256_store_ps(nib->amount, lanesNib.amount);
      *unread = left;
      return true;
    }
    const int lanesMixing = PaintCells(piece, lanesNib, run, i, lanes, valid, u, strength);
    if (lanesMixing != 0) {
      StoreNib(lanesNib, nib);
      *mixes = lanesMixing;
      return true;
    }
    return false;
  };
  int i = from;
  // Whole eights with their lane count fixed, so that their masks and lane
  // tests fold away; the last few lanes after them.
  for (; i + kOilLanes <= run.count; i += kOilLanes) {
    if (eight(i, std::integral_constant<int, kOilLanes>{})) return i;
  }
  if (i < run.count && eight(i, run.count - i)) return i;
  return run.count;
}

}  // namespace

int PaintOilRunAvx2(const SOilPiece& piece, const SOilCap* cap, const SDabRun& run, int from,
                    SOilNib* nib, int32_t strength[kOilLanes], int* mixes, int* unread) {
  return cap ? PaintOilRun<true>(piece, cap, run, from, nib, strength, mixes, unread)
             : PaintOilRun<false>(piece, cap, run, from, nib, strength, mixes, unread);
}
