// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. Rounding is the processor's conversion to nearest even,
// as RoundCellValue's within its range; places beyond it are left to the
// single calls.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/imaging/SineTable.h"
#include "tools/TubeDabExpLanesAvx2.h"
#include "tools/TubeDabLanes.h"
#include "tools/TubeDabLibrarySineLanesAvx2.h"
#include "tools/TubeDabSineLanesAvx2.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/NibSpanLanesAvx2.h"
#include "tools/base/ValueNoiseLanesAvx2.h"

namespace {

// 2 pi in single precision, as the table's reader reduces by.
constexpr float kFullTurn = 6.2831854820251465f;

// Every lane's value lies where the conversion rounds it as RoundCellValue
// does (no infinity, no NaN).
bool Roundable(Floats v) {
  const Floats magnitude = _mm256_andnot_ps(All(-0.0f), v);
  return _mm256_movemask_ps(_mm256_cmp_ps(magnitude, All(2147483648.0f), _CMP_LT_OQ)) == 0xFF;
}

// BiasCurve(t, p) lane by lane, its steps in the scalar order.
Floats Bias(Floats t, float p) {
  return _mm256_div_ps(
      t,
      _mm256_add_ps(_mm256_mul_ps(All(1.0f / p - 2.0f), _mm256_sub_ps(All(1.0f), t)), All(1.0f)));
}

// The eight lanes' indices into at, widened to 64 bits, which a load's
// address takes as they are.
[[gnu::always_inline]] inline void WideIndices(Ints index, int64_t at[8]) {
  _mm256_store_si256(reinterpret_cast<Ints*>(at),
                     _mm256_cvtepi32_epi64(_mm256_castsi256_si128(index)));
  _mm256_store_si256(reinterpret_cast<Ints*>(at + 4),
                     _mm256_cvtepi32_epi64(_mm256_extracti128_si256(index, 1)));
}

// TableSineCosine(angle).cosine for angles within a turn either way, from
// the table read.
Floats TableCosine(const SSineCosine* table, Floats angle) {
  Floats a = angle;
  for (int i = 0; i < 2; ++i) {
    a = _mm256_blendv_ps(a, _mm256_add_ps(a, All(kFullTurn)),
                         _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_LT_OQ));
  }
  const Floats f = _mm256_div_ps(_mm256_mul_ps(a, All(63992.0f)), All(50.26548385620117f));
  const Ints n = Clamp(_mm256_cvttps_epi32(f), 0, kSineTableSize - 2);
  const Floats u = _mm256_sub_ps(f, ToFloat(n));
  // Entries n and n + 1 lie side by side, four floats a load, the cosines
  // second and fourth.
  alignas(32) int64_t at[8];
  WideIndices(n, at);
  const float* pairs = &table[0].sine;
  auto entries = [&](int k) {
    return _mm256_set_m128(_mm_loadu_ps(pairs + 2 * at[k + 4]), _mm_loadu_ps(pairs + 2 * at[k]));
  };
  const Floats e0 = entries(0), e1 = entries(1), e2 = entries(2), e3 = entries(3);
  const Floats lo = _mm256_shuffle_ps(_mm256_unpacklo_ps(e0, e1), _mm256_unpacklo_ps(e2, e3),
                                      _MM_SHUFFLE(3, 2, 3, 2));
  const Floats hi = _mm256_shuffle_ps(_mm256_unpackhi_ps(e0, e1), _mm256_unpackhi_ps(e2, e3),
                                      _MM_SHUFFLE(3, 2, 3, 2));
  return _mm256_add_ps(lo, _mm256_mul_ps(u, _mm256_sub_ps(hi, lo)));
}

// The run's cells from..from + 7 in lanes: their along, across, width and
// coverage, lanes at and past lanes 0. The run has room for eight from any
// multiple of eight.
struct SRunLanes {
  Floats along, across, width;
  Ints coverage;
};
SRunLanes RunLanes(const SDabRun& run, int from, int lanes) {
  const Ints live = _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  // Along and across alternate: four cells a load.
  const Floats low = _mm256_loadu_ps(&run.alongAcross[from][0]);
  const Floats high = _mm256_loadu_ps(&run.alongAcross[from + 4][0]);
  auto inOrder = [](Floats v) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
  };
  SRunLanes cells;
  const Floats alive = _mm256_castsi256_ps(live);
  cells.along =
      _mm256_and_ps(alive, inOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))));
  cells.across =
      _mm256_and_ps(alive, inOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
  cells.width = _mm256_and_ps(alive, _mm256_loadu_ps(run.widths + from));
  cells.coverage = _mm256_and_si256(
      live, _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.coverage + from)));
  return cells;
}

// std::fabs(std::sin(x)) lane by lane, for the lanes in the mask; the
// others are 0. By the library's steps in the form that takes them, the
// lanes without a finite place from the library.
Floats AbsSinesIn(ETubeLibraryForm form, Floats x, int lanes) {
  if (form == ETubeLibraryForm::kSettled) return AbsSines(x, lanes);
  int finite = 0;
  const Floats sines = _mm256_and_ps(LibraryAbsSines(x, &finite), LaneMask(lanes));
  return FromLibrary(sines, x, lanes & ~finite,
                     [](float place) { return std::fabs(std::sin(place)); });
}

// Whether the library's sinf and expf take the steps of the lanes here:
// the processor has FMA, and the library gives the lanes' floats at places
// spread over either side of 0, near and far, among them many near a
// midway between two floats (and, for the exponential, over its reach).
// Asked once, and kept out of the lanes' steps.
[[gnu::noinline, gnu::cold]] bool LibraryStepsHold() {
  if (!__builtin_cpu_supports("fma")) return false;
  uint32_t state = 1;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  auto same = [](float expected, float laid) {
    return std::memcmp(&expected, &laid, sizeof expected) == 0;
  };
  for (int i = 0; i < 2048; ++i) {
    alignas(32) float places[kTubeLanes];
    for (float& place : places) {
      const float unit = 1.0f + static_cast<float>(next() >> 9) / 8388608.0f;
      place = std::ldexp(unit, static_cast<int>(next() % 45) - 14);
      if (next() & 1) place = -place;
    }
    int finite = 0;
    alignas(32) float sines[kTubeLanes], exps[kTubeLanes];
    const Floats x = _mm256_load_ps(places);
    _mm256_store_ps(sines, LibraryAbsSines(x, &finite));
    // Exponents of -80..0.
    const Floats exponent = _mm256_mul_ps(_mm256_andnot_ps(All(-0.0f), x), All(-1.0f / 1024.0f));
    _mm256_store_ps(exps, Exps(exponent, ETubeLibraryForm::kLibrarySteps));
    alignas(32) float exponents[kTubeLanes];
    _mm256_store_ps(exponents, exponent);
    for (int k = 0; k < kTubeLanes; ++k) {
      if (!same(std::fabs(std::sin(places[k])), sines[k]) ||
          !same(std::exp(exponents[k]), exps[k])) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool TubeLibraryStepsHold() {
  static const bool holds = LibraryStepsHold();
  return holds;
}


// Each step for every group of eight before the next step, so that the
// one group's steps fill the other's waits.
template <int Groups, class Step>
[[gnu::always_inline]] inline void ForEachGroup(Step step) {
  step(0);
  if constexpr (Groups == 2) step(1);
}

// TubeRunWrinklesAvx2 for one or two groups of eight. The noise steps are
// inlined, so that their lanes interleave with the rest.
template <int Groups>
[[gnu::flatten]] bool WrinkleGroups(const STubeWrinkleTerms& terms, const SDabRun& run, int from,
                                    int lanes, float lift[kTubeWrinkleLanes],
                                    float squeeze[kTubeWrinkleLanes]) {
  const float z = std::min(terms.size, 1.0f);
  const ETubeLibraryForm sineForm = TubeLibraryForm();
  const SSineCosine* sineTable = terms.sineTable;
  Floats along[2], width[2], L[2], angle[2], rippleX[2], rippleY[2], foldAt[2];
  int live[2] = {0, 0};
  bool roundable = true;
  ForEachGroup<Groups>([&](int h) {
    live[h] = std::clamp(lanes - kTubeLanes * h, 0, kTubeLanes);
    const SRunLanes cells = RunLanes(run, from + kTubeLanes * h, live[h]);
    along[h] = cells.along;
    width[h] = cells.width;
    L[h] = _mm256_add_ps(_mm256_mul_ps(along[h], All(terms.midStep)), All(terms.strokeLength));
    const Floats offCentre = _mm256_sub_ps(cells.across, All(0.5f));
    rippleX[h] = _mm256_mul_ps(All(300.0f), L[h]);
    rippleY[h] = _mm256_mul_ps(_mm256_mul_ps(width[h], offCentre), All(20000.0f));
    foldAt[h] = _mm256_mul_ps(All(5000.0f - 3500.0f * z), L[h]);
    angle[h] = _mm256_mul_ps(offCentre, All(1.4f));
    const Floats turn = _mm256_andnot_ps(All(-0.0f), angle[h]);
    roundable = roundable && Roundable(rippleX[h]) && Roundable(rippleY[h]) &&
                Roundable(foldAt[h]) &&
                _mm256_movemask_ps(_mm256_cmp_ps(turn, All(kFullTurn), _CMP_LT_OQ)) == 0xFF;
  });
  if (!roundable) return false;

  Floats lifted[2], pressure[2];
  int pressing[2] = {0, 0};
  ForEachGroup<Groups>([&](int h) {
    const Floats ripple =
        ToFloat(ValueNoise2DLanes(terms.seed, Round(rippleX[h]), Round(rippleY[h])));
    lifted[h] = _mm256_mul_ps(All(512.0f), Bias(_mm256_div_ps(ripple, All(65535.0f)), 0.8f));
    // The squeeze, where the pen presses past half.
    pressure[h] =
        _mm256_add_ps(All(terms.oldPressure),
                      _mm256_mul_ps(All(terms.newPressure - terms.oldPressure), along[h]));
    pressing[h] = _mm256_movemask_ps(_mm256_cmp_ps(pressure[h], All(0.5f), _CMP_GT_OQ)) &
                  ((1 << live[h]) - 1);
  });
  Floats squeezed[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
  if ((pressing[0] | pressing[1]) != 0) {
    Floats P[2], creaseAt[2];
    ForEachGroup<Groups>([&](int h) {
      const Floats fold =
          _mm256_div_ps(ToFloat(ValueNoise1DLanes(terms.seed, Round(foldAt[h]))), All(300000.0f));
      P[h] = _mm256_add_ps(
          _mm256_mul_ps(_mm256_add_ps(TableCosine(sineTable, angle[h]), fold), width[h]), L[h]);
      creaseAt[h] = _mm256_sub_ps(_mm256_mul_ps(All(8000.0f), P[h]), All(3000.0f * z));
      // A group that does not press needs no crease.
      roundable = roundable && (pressing[h] == 0 || Roundable(creaseAt[h]));
    });
    if (!roundable) return false;
    ForEachGroup<Groups>([&](int h) {
      if (pressing[h] == 0) return;
      const Floats crease =
          _mm256_div_ps(ToFloat(ValueNoise1DLanes(terms.seed, Round(creaseAt[h]))), All(65536.0f));
      const Floats t = AbsSinesIn(sineForm, _mm256_div_ps(P[h], All(3.5f * z + 0.5f)), pressing[h]);
      const Floats smooth =
          _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(All(3.0f), _mm256_mul_ps(All(2.0f), t)), t), t);
      const Ints pressed = _mm256_castps_si256(_mm256_cmp_ps(pressure[h], All(0.5f), _CMP_GT_OQ));
      squeezed[h] = Select(pressed, _mm256_mul_ps(crease, smooth), squeezed[h]);
    });
  }
  ForEachGroup<Groups>([&](int h) {
    _mm256_storeu_ps(lift + kTubeLanes * h, lifted[h]);
    _mm256_storeu_ps(squeeze + kTubeLanes * h, squeezed[h]);
  });
  return true;
}

int TubeRunWrinklesAvx2(const STubeWrinkleTerms& terms, const SDabRun& run,
                        float lifts[SDabRun::kCapacity], float squeezes[SDabRun::kCapacity],
                        int left[kTubeWrinkleGroups]) {
  int count = 0;
  for (int i = 0; i < run.count; i += kTubeWrinkleLanes) {
    const int lanes = std::min(kTubeWrinkleLanes, run.count - i);
    const bool laid =
        lanes > kTubeLanes ? WrinkleGroups<2>(terms, run, i, lanes, lifts + i, squeezes + i)
                           : WrinkleGroups<1>(terms, run, i, lanes, lifts + i, squeezes + i);
    if (!laid) left[count++] = i;
  }
  return count;
}

void TubeAbsSinesAvx2(const float places[kTubeLanes], float sines[kTubeLanes],
                      ETubeLibraryForm form) {
  _mm256_storeu_ps(sines, AbsSinesIn(form, _mm256_loadu_ps(places), 0xFF));
}

namespace {

// The most of the eight lanes, in three steps rather than a scalar walk.
int MostOf(Ints v) {
  __m128i most = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  most = _mm_max_epi32(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
  most = _mm_max_epi32(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(most);
}

// Every lane of the eight averages four samples side by side: the one
// before, two whole ones and the last, all within the profile. A narrow
// nib's cells mostly do, but near its sides.
bool FourSamplesInARow(const SNibSpanLanes& span, Ints whole) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  const Ints two = _mm256_cmpeq_epi32(whole, All(2));
  const Ints before = _mm256_cmpeq_epi32(span.before, _mm256_sub_epi32(span.first, All(1)));
  const Ints within = _mm256_cmpgt_epi32(All(kLast - 2), span.before);
  return _mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(two, before), within)) == -1;
}

// The sums the averaging takes of four samples side by side (see
// FourSamplesInARow), in its order: the one before by its share, the two
// whole ones, the last by its share. Each lane's eight floats in one load,
// turned into the channels of each sample in lane order.
void FourSampleSums(const float* channels, const SNibSpanLanes& span, Floats lastShare,
                    Floats sum[2]) {
  alignas(32) int64_t at[kTubeLanes];
  WideIndices(span.before, at);
  auto row = [&](int k) { return _mm256_loadu_ps(channels + 2 * at[k]); };
  // Lane k of column j is float j of lane k's eight: floats 0 to 3 of
  // four lanes into the low halves, 4 to 7 into the high ones, in two
  // steps; then the halves of the first four lanes and the last four
  // joined. Written out, so that every step stays in registers.
  struct SQuads {
    Floats q0, q1, q2, q3;
  };
  auto quads = [&](int k) {
    const Floats r0 = row(k), r1 = row(k + 1), r2 = row(k + 2), r3 = row(k + 3);
    const Floats p0 = _mm256_unpacklo_ps(r0, r1), p1 = _mm256_unpackhi_ps(r0, r1);
    const Floats p2 = _mm256_unpacklo_ps(r2, r3), p3 = _mm256_unpackhi_ps(r2, r3);
    return SQuads{_mm256_shuffle_ps(p0, p2, _MM_SHUFFLE(1, 0, 1, 0)),
                  _mm256_shuffle_ps(p0, p2, _MM_SHUFFLE(3, 2, 3, 2)),
                  _mm256_shuffle_ps(p1, p3, _MM_SHUFFLE(1, 0, 1, 0)),
                  _mm256_shuffle_ps(p1, p3, _MM_SHUFFLE(3, 2, 3, 2))};
  };
  const SQuads low = quads(0), high = quads(4);
  const Floats column[kTubeLanes] = {
      _mm256_permute2f128_ps(low.q0, high.q0, 0x20), _mm256_permute2f128_ps(low.q1, high.q1, 0x20),
      _mm256_permute2f128_ps(low.q2, high.q2, 0x20), _mm256_permute2f128_ps(low.q3, high.q3, 0x20),
      _mm256_permute2f128_ps(low.q0, high.q0, 0x31), _mm256_permute2f128_ps(low.q1, high.q1, 0x31),
      _mm256_permute2f128_ps(low.q2, high.q2, 0x31), _mm256_permute2f128_ps(low.q3, high.q3, 0x31)};
  // Columns 2c + c' are channel c' of sample c: the one before, the two
  // whole ones, the last.
  for (int c = 0; c < 2; ++c) {
    sum[c] = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(column[c], span.beforeShare));
    sum[c] = _mm256_add_ps(sum[c], _mm256_mul_ps(column[2 + c], All(1.0f)));
    sum[c] = _mm256_add_ps(sum[c], _mm256_mul_ps(column[4 + c], All(1.0f)));
    sum[c] = _mm256_add_ps(sum[c], _mm256_mul_ps(column[6 + c], lastShare));
  }
}

// The profile's two channels at the cells, read as CToolBase::ReadNibProfile
// reads them: at a point between two samples where every cell of the eight
// does, averaged over the samples each covers where every cell does; false
// where the eight mixes the two.
bool ReadProfileLanes(const STubeBodyTerms& body, Floats position, Floats width, Floats* first,
                      Floats* second) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  const float* channels = &body.profile[0].first;
  const Floats perPixel =
      _mm256_div_ps(All(static_cast<float>(SStrokeInputState::kPaintSamples)), width);
  const Floats centre = _mm256_mul_ps(position, All(static_cast<float>(kLast)));
  const int points = _mm256_movemask_ps(_mm256_cmp_ps(perPixel, All(body.pointLimit), _CMP_LE_OQ));
  if (points == 0xFF) {
    const Floats placed = _mm256_mul_ps(_mm256_sub_ps(centre, All(0.5f)), All(256.0f));
    if (!Roundable(placed)) return false;
    const Ints g = Clamp(Round(placed), 0, kLast * 256 - 1);
    // The share of 255, as the cell-by-cell read takes it from kShareOf255.
    const Floats fraction = _mm256_div_ps(ToFloat(_mm256_and_si256(g, All(255))), All(255.0f));
    // Each cell's two samples lie side by side: four floats a load, turned
    // into the two channels of the one and the other.
    alignas(32) int64_t at[kTubeLanes];
    WideIndices(_mm256_srai_epi32(g, 8), at);
    auto samples = [&](int k) {
      return _mm256_set_m128(_mm_loadu_ps(channels + 2 * at[k + 4]),
                             _mm_loadu_ps(channels + 2 * at[k]));
    };
    const Floats cells01 = _mm256_unpacklo_ps(samples(0), samples(1));
    const Floats next01 = _mm256_unpackhi_ps(samples(0), samples(1));
    const Floats cells23 = _mm256_unpacklo_ps(samples(2), samples(3));
    const Floats next23 = _mm256_unpackhi_ps(samples(2), samples(3));
    // The half is an immediate: it comes as a type, so that every compiler
    // sees a constant.
    auto interpolate = [&](auto half) {
      const Floats a = _mm256_shuffle_ps(cells01, cells23, decltype(half)::value);
      const Floats b = _mm256_shuffle_ps(next01, next23, decltype(half)::value);
      return _mm256_add_ps(a, _mm256_mul_ps(fraction, _mm256_sub_ps(b, a)));
    };
    *first = interpolate(std::integral_constant<int, _MM_SHUFFLE(1, 0, 1, 0)>{});
    *second = interpolate(std::integral_constant<int, _MM_SHUFFLE(3, 2, 3, 2)>{});
    return true;
  }
  if (points != 0) return false;
  // The samples in the order ForEachWeighted visits them: the one before
  // the whole ones by its share, the whole ones, the last by its share.
  const SNibSpanLanes span = NibSpanLanes(centre, perPixel);
  // Both channels of each lane's sample in one, parted into the two
  // channels.
  auto gatherBoth = [&](Ints index, Floats both[2]) {
    // Two lanes' pairs into each half, a load a pair, which the processor
    // takes sooner than a gather's; the halves' order parts them into the
    // two channels in lane order with one shuffle each.
    // The second pair of a half is loaded into its high half.
    alignas(32) int64_t at[kTubeLanes];
    WideIndices(index, at);
    auto two = [&](int k) {
      return _mm_loadh_pi(_mm_castsi128_ps(_mm_loadu_si64(channels + 2 * at[k])),
                          reinterpret_cast<const __m64*>(channels + 2 * at[k + 1]));
    };
    const Floats low = _mm256_set_m128(two(4), two(0));
    const Floats high = _mm256_set_m128(two(6), two(2));
    both[0] = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    both[1] = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  };
  const Ints whole = _mm256_sub_epi32(span.end, span.first);
  const Ints last = Clamp(span.end, 0, kLast);
  const Floats lastShare = _mm256_sub_ps(span.high, ToFloat(last));
  Floats sum[2];
  if (FourSamplesInARow(span, whole)) {
    FourSampleSums(channels, span, lastShare, sum);
  } else {
    Floats both[2];
    gatherBoth(span.before, both);
    for (int c = 0; c < 2; ++c) {
      sum[c] = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(both[c], span.beforeShare));
    }
    const int most = MostOf(whole);
    for (int j = 0; j < most; ++j) {
      const Ints within = _mm256_cmpgt_epi32(whole, All(j));
      // Lanes past their whole samples read the first again and keep their
      // sums as they were.
      gatherBoth(Select(within, _mm256_add_epi32(span.first, All(j)), span.first), both);
      for (int c = 0; c < 2; ++c) {
        sum[c] =
            Select(within, _mm256_add_ps(sum[c], _mm256_mul_ps(both[c], All(1.0f))), sum[c]);
      }
    }
    gatherBoth(last, both);
    for (int c = 0; c < 2; ++c) sum[c] = _mm256_add_ps(sum[c], _mm256_mul_ps(both[c], lastShare));
  }
  *first = _mm256_add_ps(_mm256_setzero_ps(), _mm256_div_ps(sum[0], perPixel));
  *second = _mm256_add_ps(_mm256_setzero_ps(), _mm256_div_ps(sum[1], perPixel));
  return true;
}

// CapBell(z) lane by lane.
Floats Bells(Floats z) {
  const Floats d = _mm256_mul_ps(z, All(3.5f));
  return Exps(_mm256_div_ps(_mm256_xor_ps(_mm256_mul_ps(d, d), All(-0.0f)), All(2.0f)),
              TubeLibraryForm());
}

// std::min(1.0f, coverage * bias / 255.0f): the press of a cap's cells
// by their bias.
Floats CapPressLanes(Ints coverage, Floats bias) {
  const Floats press = _mm256_div_ps(_mm256_mul_ps(ToFloat(coverage), bias), All(255.0f));
  return _mm256_blendv_ps(All(1.0f), press, _mm256_cmp_ps(press, All(1.0f), _CMP_LT_OQ));
}

// The press of a fading cap's cells, its amount faded as CTubeNew::CapPress
// fades it.
Floats FadingPress(ETubeCap cap, Floats along, Floats across, Ints coverage, Floats* amount) {
  const Floats toward = cap == ETubeCap::kFadingOut ? along : _mm256_sub_ps(All(1.0f), along);
  const Floats bell = _mm256_mul_ps(Bells(_mm256_sub_ps(across, All(0.5f))),
                                    Bells(_mm256_mul_ps(All(2.0f), toward)));
  // CapRamp's steps: none at or below 0.1, rising to the whole at 0.3.
  constexpr float kLow = 0.1f, kHigh = 0.3f;
  const Floats rising =
      _mm256_div_ps(_mm256_mul_ps(*amount, _mm256_sub_ps(bell, All(kLow))), All(kHigh - kLow));
  *amount = _mm256_andnot_ps(
      _mm256_cmp_ps(bell, All(kLow), _CMP_LE_OQ),
      _mm256_blendv_ps(*amount, rising, _mm256_cmp_ps(bell, All(kHigh), _CMP_LT_OQ)));
  return CapPressLanes(coverage, Bias(*amount, 0.8f));
}

// FractalValueNoise at (x, y) lane by lane.
Ints FractalNoiseLanes(uint32_t seed, Ints x, Ints y) {
  Ints sum = _mm256_setzero_si256();
  for (int octave = 4; octave >= 0; --octave) {
    const Ints value =
        ValueNoise2DLanes(seed, _mm256_srai_epi32(x, octave), _mm256_srai_epi32(y, octave));
    sum = _mm256_add_epi32(sum, _mm256_sllv_epi32(value, All(octave)));
  }
  return _mm256_srli_epi32(_mm256_mullo_epi32(sum, All(17)), 9);
}

// The press of a ribbon's round end, its amount and paint shaped by the
// noisy radius as CTubeNew::CapPress shapes them; false where a value
// rounds beyond the lanes' range.
bool RoundEndPress(const STubeBodyTerms& body, Floats along, Floats across, Floats width,
                   Ints coverage, Floats* amount, Ints* paint, Floats* press) {
  const Floats u = _mm256_mul_ps(_mm256_sub_ps(along, All(0.5f)), All(2.0f));
  const Floats v = _mm256_mul_ps(_mm256_sub_ps(across, All(0.5f)), All(2.0f));
  const Floats r = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(u, u), _mm256_mul_ps(v, v)));
  const Floats x = _mm256_mul_ps(_mm256_mul_ps(along, width), All(10000.0f));
  const Floats y = _mm256_mul_ps(_mm256_mul_ps(across, width), All(10000.0f));
  if (!Roundable(x) || !Roundable(y)) return false;
  const Ints eta = FractalNoiseLanes(
      body.seed, _mm256_add_epi32(All(static_cast<int>(body.noiseOffset)), Round(x)), Round(y));
  const Floats noisy =
      _mm256_add_ps(r, _mm256_div_ps(ToFloat(_mm256_sub_epi32(eta, All(32768))), All(196608.0f)));
  // Within 0.9 the paint grows toward the middle; beyond it the amount of
  // the half toward the end fades to none at 1.
  const Floats inner = _mm256_cmp_ps(noisy, All(0.9f), _CMP_LE_OQ);
  const Floats grown = _mm256_and_ps(
      inner, _mm256_mul_ps(_mm256_mul_ps(All(4.0f), ToFloat(*paint)),
                           _mm256_sub_ps(All(1.0f), Bias(_mm256_div_ps(noisy, All(0.9f)), 0.75f))));
  if (!Roundable(grown)) return false;
  *paint = _mm256_add_epi32(*paint, Round(grown));
  const Floats fading = _mm256_andnot_ps(inner, _mm256_cmp_ps(u, _mm256_setzero_ps(), _CMP_GT_OQ));
  const Floats faded = _mm256_and_ps(
      _mm256_cmp_ps(noisy, All(1.0f), _CMP_LE_OQ),
      _mm256_sub_ps(All(1.0f), _mm256_mul_ps(_mm256_sub_ps(noisy, All(0.9f)), All(10.0f))));
  *amount = _mm256_blendv_ps(*amount, faded, fading);
  *press = CapPressLanes(coverage, Bias(*amount, 0.8f));
  return true;
}

// GrainStep(a, b, f) lane by lane for one a and b.
Ints GrainSteps(int a, int b, Ints f) {
  const Ints moved = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(All(a > b ? a - b : b - a), f), All(127)), 8);
  return a > b ? _mm256_sub_epi32(All(a), moved) : _mm256_add_epi32(All(a), moved);
}

// The terms of eight cells (TubeRunCellsAvx2); false, with nothing written,
// where the lanes cannot take them.
[[gnu::always_inline]] inline bool BodyCellLanes(const STubeBodyTerms& body, const SDabRun& run,
                                                 int from, int lanes,
                                                 const float lift[kTubeLanes],
                                                 const float squeeze[kTubeLanes],
                                                 STubeCellLanes* cells) {
  const SRunLanes placed = RunLanes(run, from, lanes);
  const Floats along = placed.along, across = placed.across;
  // Lanes past the run read the profile as the first cell does, and their
  // wrinkles are 0.
  const Floats live = _mm256_castsi256_ps(
      _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  const Floats width = _mm256_blendv_ps(All(run.widths[from]), placed.width, live);
  const Floats read = _mm256_blendv_ps(All(run.alongAcross[from][1]), across, live);
  const Floats position = body.reversed ? _mm256_sub_ps(All(1.0f), read) : read;
  Floats amount, crossSection;
  if (!ReadProfileLanes(body, position, width, &amount, &crossSection)) return false;
  Floats press = _mm256_setzero_ps();
  Ints paintDepth = All(body.paint);
  if (body.cap == ETubeCap::kRoundEnd) {
    if (!RoundEndPress(body, along, across, width, placed.coverage, &amount, &paintDepth, &press)) {
      return false;
    }
  } else if (body.cap != ETubeCap::kNone) {
    press = FadingPress(body.cap, along, across, placed.coverage, &amount);
  }

  // Alpha times coverage is at most 255 x 256: exact as an int and a float.
  const Floats coverage =
      ToFloat(_mm256_mullo_epi32(All(static_cast<int>(body.alpha)), placed.coverage));
  const Floats strength = _mm256_mul_ps(amount, coverage);
  if (!Roundable(strength)) return false;
  const Ints k = _mm256_srai_epi32(Round(strength), 8);

  // The paint wrinkled, harder pressing squeezing it up.
  const Floats pressure = _mm256_add_ps(
      All(body.oldPressure), _mm256_mul_ps(All(body.newPressure - body.oldPressure), along));
  const Floats paint = ToFloat(paintDepth);
  const Floats lifted = _mm256_and_ps(live, _mm256_loadu_ps(lift));
  const Floats squeezing = _mm256_and_ps(live, _mm256_loadu_ps(squeeze));
  const Floats squeezed = _mm256_mul_ps(_mm256_div_ps(_mm256_mul_ps(paint, squeezing), All(4.0f)),
                                        _mm256_sub_ps(pressure, All(0.5f)));
  const Floats tau = Select(_mm256_cmp_ps(pressure, All(0.5f), _CMP_GT_OQ),
                            _mm256_add_ps(lifted, squeezed), lifted);
  if (!Roundable(tau)) return false;
  const Ints wrinkled =
      _mm256_max_epi32(_mm256_setzero_si256(), _mm256_add_epi32(paintDepth, Round(tau)));
  const Floats level = _mm256_div_ps(
      _mm256_mul_ps(_mm256_mul_ps(crossSection, ToFloat(k)), ToFloat(wrinkled)), All(1760.0f));
  const Floats q256 = _mm256_mul_ps(along, All(256.0f));
  if (!Roundable(level) || !Roundable(q256)) return false;
  const Ints q = Clamp(Round(q256), 0, 256);

  _mm256_store_ps(cells->press, press);
  _mm256_store_ps(cells->crossSection, crossSection);
  _mm256_store_si256(reinterpret_cast<Ints*>(cells->k), k);
  _mm256_store_si256(reinterpret_cast<Ints*>(cells->paint), wrinkled);
  _mm256_store_si256(reinterpret_cast<Ints*>(cells->laid), Round(level));
  _mm256_store_si256(reinterpret_cast<Ints*>(cells->lowGrain),
                     GrainSteps(body.oldMin, body.newMin, q));
  _mm256_store_si256(reinterpret_cast<Ints*>(cells->highGrain),
                     GrainSteps(body.oldMax, body.newMax, q));
  return true;
}

}  // namespace

void TubeExpsAvx2(const float x[kTubeLanes], float exps[kTubeLanes], ETubeLibraryForm form) {
  _mm256_storeu_ps(exps, Exps(_mm256_loadu_ps(x), form));
}

namespace {

// Lane k's 64-bit mask where k < lanes, for the cells from..from + 3 and
// from + 4..from + 7.
struct SCellMasks {
  Ints low, high;
};
SCellMasks CellMasks(int lanes) {
  return {_mm256_cmpgt_epi64(_mm256_set1_epi64x(lanes), _mm256_setr_epi64x(0, 1, 2, 3)),
          _mm256_cmpgt_epi64(_mm256_set1_epi64x(lanes), _mm256_setr_epi64x(4, 5, 6, 7))};
}

// Every cell of the run from..from + lanes - 1 lies right after the one
// before.
bool CellsInARow(const SDabRun& run, int from, const SCellMasks& masks) {
  const auto first = reinterpret_cast<long long>(run.cells[from]);
  constexpr long long kCell = sizeof(CPaintCell);
  const Ints low = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.cells + from));
  const Ints high = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.cells + from + 4));
  const Ints atLow = _mm256_add_epi64(_mm256_set1_epi64x(first),
                                      _mm256_setr_epi64x(0, kCell, 2 * kCell, 3 * kCell));
  const Ints atHigh = _mm256_add_epi64(atLow, _mm256_set1_epi64x(4 * kCell));
  const Ints off =
      _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi64(low, atLow), masks.low),
                      _mm256_andnot_si256(_mm256_cmpeq_epi64(high, atHigh), masks.high));
  return _mm256_testz_si256(off, off) != 0;
}

// The eight cells painted from their terms where they are bare
// (TubeRunCellsAvx2); false, with nothing written, elsewhere.
[[gnu::always_inline]] inline bool FreshCellLanes(const STubeFreshTerms& fresh, const SDabRun& run,
                                                  int from, int lanes,
                                                  const STubeCellLanes& cells) {
  const SCellMasks masks = CellMasks(lanes);
  // Only the run's own cells are read: past them may lie cells another band
  // paints. Cells side by side are read and written in two; the eight of a
  // run that goes on in the next row are gathered from their places.
  const bool inARow = CellsInARow(run, from, masks);
  auto* at = reinterpret_cast<long long*>(run.cells[from]);
  Floats low, high;
  if (inARow) {
    low = _mm256_castsi256_ps(_mm256_maskload_epi64(at, masks.low));
    high = _mm256_castsi256_ps(_mm256_maskload_epi64(at + 4, masks.high));
  } else {
    const Ints first = _mm256_set1_epi64x(reinterpret_cast<long long>(at));
    auto gatherFour = [&](int k, Ints mask) {
      const Ints places = _mm256_sub_epi64(
          _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.cells + from + k)), first);
      return _mm256_castsi256_ps(
          _mm256_mask_i64gather_epi64(_mm256_setzero_si256(), at, places, mask, 1));
    };
    low = gatherFour(0, masks.low);
    high = gatherFour(4, masks.high);
  }
  auto inOrder = [](Floats v) {
    return _mm256_castps_si256(
        _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0))));
  };
  const Ints colour = inOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
  const Ints second = inOrder(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
  const Ints live = _mm256_cmpgt_epi32(All(lanes), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const Ints paint = _mm256_load_si256(reinterpret_cast<const Ints*>(cells.paint));
  // Bare: no alpha, no depth; and the paint not so thin that the grain
  // thins its colour.
  const Ints bare = _mm256_and_si256(
      _mm256_cmpeq_epi32(_mm256_srli_epi32(colour, 24), _mm256_setzero_si256()),
      _mm256_cmpeq_epi32(_mm256_and_si256(second, All(0xFFFF)), _mm256_setzero_si256()));
  const Ints fit = _mm256_andnot_si256(_mm256_cmpgt_epi32(All(33), paint), bare);
  if (_mm256_testc_si256(fit, live) == 0) return false;

  // No old depth to press, none wet: the grain kept to its range, and the
  // new paint's level above it.
  const Ints k = _mm256_load_si256(reinterpret_cast<const Ints*>(cells.k));
  const Ints lowGrain = _mm256_load_si256(reinterpret_cast<const Ints*>(cells.lowGrain));
  const Ints highGrain = _mm256_load_si256(reinterpret_cast<const Ints*>(cells.highGrain));
  const Ints grain = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.grain + from));
  const Ints g = _mm256_min_epi32(_mm256_max_epi32(grain, lowGrain), highGrain);
  const Ints laid = _mm256_load_si256(reinterpret_cast<const Ints*>(cells.laid));
  const Ints up = Clamp(_mm256_sub_epi32(_mm256_add_epi32(laid, lowGrain), g), 0, 0xFFFF);
  const Ints depth = Clamp(_mm256_srai_epi32(_mm256_mullo_epi32(up, k), 8), 0, 0xFFFF);
  const Ints coverage = _mm256_loadu_si256(reinterpret_cast<const Ints*>(run.coverage + from));
  const Ints wets = _mm256_xor_si256(
      _mm256_cmpeq_epi32(_mm256_mullo_epi32(k, coverage), _mm256_setzero_si256()), All(-1));
  const Ints wet = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(second, 16), All(1)),
                                   _mm256_and_si256(wets, All(1)));
  // Colour laid on a bare cell replaces it, with the tube's shine and the
  // metallic value.
  const Ints colours = _mm256_cmpgt_epi32(k, _mm256_setzero_si256());
  const Ints laidColour = _mm256_or_si256(_mm256_slli_epi32(_mm256_min_epi32(k, All(255)), 24),
                                          All(static_cast<int>(fresh.rgb)));
  const Ints oldShine = _mm256_and_si256(_mm256_srli_epi32(second, 16), All(0xFE));
  const Ints shine = Select(colours, All(252), oldShine);
  const Ints metallic =
      Select(colours, All(static_cast<int>(fresh.metallic)), _mm256_srli_epi32(second, 24));
  const Ints newColour = Select(colours, laidColour, colour);
  const Ints newSecond =
      _mm256_or_si256(_mm256_or_si256(depth, _mm256_slli_epi32(_mm256_or_si256(shine, wet), 16)),
                      _mm256_slli_epi32(metallic, 24));
  // Back to cells: colour and second word side by side.
  const Ints lowPairs = _mm256_unpacklo_epi32(newColour, newSecond);
  const Ints highPairs = _mm256_unpackhi_epi32(newColour, newSecond);
  const Ints lowCells = _mm256_permute2x128_si256(lowPairs, highPairs, 0x20);
  const Ints highCells = _mm256_permute2x128_si256(lowPairs, highPairs, 0x31);
  if (inARow) {
    _mm256_maskstore_epi64(at, masks.low, lowCells);
    _mm256_maskstore_epi64(at + 4, masks.high, highCells);
  } else if (lanes == kTubeLanes) {
    // A store a cell, straight from the lanes.
    auto putTwo = [&](int k, __m128i cells) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(run.cells[from + k]), cells);
      _mm_storeh_pi(reinterpret_cast<__m64*>(run.cells[from + k + 1]), _mm_castsi128_ps(cells));
    };
    putTwo(0, _mm256_castsi256_si128(lowCells));
    putTwo(2, _mm256_extracti128_si256(lowCells, 1));
    putTwo(4, _mm256_castsi256_si128(highCells));
    putTwo(6, _mm256_extracti128_si256(highCells, 1));
  } else {
    alignas(32) CPaintCell painted[kTubeLanes];
    _mm256_store_si256(reinterpret_cast<Ints*>(painted), lowCells);
    _mm256_store_si256(reinterpret_cast<Ints*>(painted + 4), highCells);
    for (int k = 0; k < lanes; ++k) *run.cells[from + k] = painted[k];
  }
  return true;
}

}  // namespace

void TubeRunCellsAvx2(const STubeBodyTerms& body, const STubeFreshTerms& fresh,
                      const SDabRun& run, const float lifts[SDabRun::kCapacity],
                      const float squeezes[SDabRun::kCapacity], STubeCellsLeft* left) {
  left->count = 0;
  for (int i = 0; i < run.count; i += kTubeLanes) {
    const int lanes = std::min(kTubeLanes, run.count - i);
    // The terms stay in lanes on their way to the cells.
    STubeCellLanes& cells = left->terms[left->count];
    ETubeCellsLaid laid = ETubeCellsLaid::kNothing;
    if (BodyCellLanes(body, run, i, lanes, lifts + i, squeezes + i, &cells)) {
      if (FreshCellLanes(fresh, run, i, lanes, cells)) continue;
      laid = ETubeCellsLaid::kTerms;
    }
    left->from[left->count] = i;
    left->laid[left->count++] = laid;
  }
}
