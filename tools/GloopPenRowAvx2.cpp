// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. A gloop stamp's row eight cells at a time, every float
// step in the plain form's order, so that each lane rounds as the plain
// form's cell does.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include "tools/GloopPenRow.h"
#include "tools/base/LanesAvx2.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

constexpr int kLanes = 8;

// a moved toward b by f / 256, rounded, as GrainStep does.
Ints GrainSteps(Ints a, Ints b, Ints f) {
  const Ints step = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(_mm256_sub_epi32(a, b)), f), All(127)),
      8);
  return Select(_mm256_cmpgt_epi32(a, b), _mm256_sub_epi32(a, step), _mm256_add_epi32(a, step));
}

enum class EGrain { kNone, kUnitStep, kWhole, kBilinear };

// The grain values of cells i..i + 7. Cells a grain column apart read eight
// values at once; else a value and the next one in each row come as the
// low two bytes of one word.
template <EGrain kGrain>
Ints GrainOf(const SGloopGrainRow& g, int i) {
  if constexpr (kGrain == EGrain::kUnitStep) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g.upper + g.column[i]));
    return _mm256_cvtepu8_epi32(eight);
  }
  const Ints column = _mm256_loadu_si256(reinterpret_cast<const Ints*>(g.column + i));
  const Ints upper = _mm256_i32gather_epi32(reinterpret_cast<const int*>(g.upper), column, 1);
  const Ints low = All(0xFF);
  if constexpr (kGrain == EGrain::kWhole) {
    return _mm256_and_si256(upper, low);
  } else {
    const Ints lower = _mm256_i32gather_epi32(reinterpret_cast<const int*>(g.lower), column, 1);
    const Ints f = _mm256_loadu_si256(reinterpret_cast<const Ints*>(g.fraction + i));
    const Ints top = GrainSteps(_mm256_and_si256(upper, low),
                                _mm256_and_si256(_mm256_srli_epi32(upper, 8), low), f);
    const Ints bottom = GrainSteps(_mm256_and_si256(lower, low),
                                   _mm256_and_si256(_mm256_srli_epi32(lower, 8), low), f);
    return GrainSteps(top, bottom, All(g.rowFraction));
  }
}

// What the grain values take off the falloff, worked out as the table of
// them was: a division is cheaper than reading the table in lanes. The
// shape's words are read once a row, not again after every store of
// amounts, which the compiler cannot tell apart from them. Lanes wrap as
// int sums do, so low and half come off as one, and so does the 255 x
// strength a negative strength takes off first.
class CThinning {
 public:
  explicit CThinning(const SGloopShape& m)
      : m_strength(All(m.grainStrength)),
        m_centre(_mm256_add_epi32(
            _mm256_add_epi32(All(m.grainLow), All(m.grainHalf)),
            _mm256_mullo_epi32(All(m.grainStrength < 0 ? 255 : 0), m_strength))) {}
  Floats Of(Ints value) const {
    const Ints centred = _mm256_sub_epi32(_mm256_mullo_epi32(value, m_strength), m_centre);
    return _mm256_div_ps(ToFloat(centred), All(150000.0f));
  }

 private:
  Ints m_strength;
  Ints m_centre;
};

// value >= 0 ? (value <= 1 ? value : 1) : 0, as ClampUnit gives it, but
// for -0, which becomes 0: an amount the cap times either rounds to is 0.
// The minimum passes a NaN on, which the maximum then turns into 0.
Floats ClampUnitOfAmount(Floats value) {
  return _mm256_max_ps(_mm256_min_ps(All(1.0f), value), _mm256_setzero_ps());
}

// std::clamp(value, 0, 1): low below 0, high above 1, else the value.
Floats ClampToUnit(Floats value) {
  const Floats zero = _mm256_setzero_ps(), one = All(1.0f);
  const Floats raised = _mm256_blendv_ps(value, zero, _mm256_cmp_ps(value, zero, _CMP_LT_OQ));
  return _mm256_blendv_ps(raised, one, _mm256_cmp_ps(one, value, _CMP_LT_OQ));
}

// t / ((1 / p - 2)(1 - t) + 1), as BiasCurve gives it.
Floats Bias(Floats t, Floats p) {
  const Floats one = All(1.0f);
  const Floats steepness = _mm256_sub_ps(_mm256_div_ps(one, p), All(2.0f));
  return _mm256_div_ps(t, _mm256_add_ps(_mm256_mul_ps(steepness, _mm256_sub_ps(one, t)), one));
}

template <bool kUpright, EGrain kGrain>
void RowAmounts(const SGloopShape& m, float e2, const SGloopGrainRow* grain, int first, int end,
                int32_t* amounts) {
  const Floats t = All(m.altitude);
  const Floats e2C = All(e2 * m.cosine), e2S = All(e2 * m.sine);
  const Floats cap = All(m.cap);
  const Ints lastEntry = All(kStrokeFalloffEntries - 1);
  const CThinning thinning(m);
  // Read once: the stores of amounts could alias the words they point to.
  const float* const falloff = m.falloff;
  const float* const columnSine = m.columnSine;
  const float* const columnCosine = m.columnCosine;
  const SGloopGrainRow row = grain ? *grain : SGloopGrainRow{};
  for (int i = first; i < end; i += kLanes) {
    const Floats v = _mm256_add_ps(_mm256_loadu_ps(columnSine + i), e2C);
    const Floats u = _mm256_sub_ps(_mm256_loadu_ps(columnCosine + i), e2S);
    // Upright, t is 1, by which a product is itself.
    const Floats tv = kUpright ? v : _mm256_mul_ps(t, v);
    const Ints q = Round(_mm256_add_ps(_mm256_mul_ps(u, u), _mm256_mul_ps(tv, v)));
    // Out of range the conversion gives the lowest int, which is below 0:
    // taken as unsigned, every index outside lies past the last entry.
    const Ints inside = _mm256_cmpeq_epi32(_mm256_min_epu32(q, lastEntry), q);
    Floats f = EntriesOfInside(falloff, q, inside);
    if constexpr (!kUpright) {
      const Floats s = _mm256_div_ps(v, All(200.0f));
      const Floats p =
          _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(t, t), _mm256_sub_ps(All(0.5f), s)), s);
      f = Bias(f, ClampToUnit(p));
    }
    if constexpr (kGrain != EGrain::kNone) {
      f = ClampUnitOfAmount(_mm256_sub_ps(f, thinning.Of(GrainOf<kGrain>(row, i))));
    }
    // A NaN or an amount beyond the int range converts to the lowest int,
    // which becomes 0 as it does in the plain form.
    const Ints n = _mm256_max_epi32(Round(_mm256_mul_ps(cap, f)), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<Ints*>(amounts + i),
                        Select(inside, n, All(kOutsideGloop)));
  }
}

template <bool kUpright>
void RowAmountsOfGrain(const SGloopShape& m, float e2, const SGloopGrainRow* grain, int first,
                       int end, int32_t* amounts) {
  if (!grain) return RowAmounts<kUpright, EGrain::kNone>(m, e2, grain, first, end, amounts);
  if (grain->unitStep) {
    return RowAmounts<kUpright, EGrain::kUnitStep>(m, e2, grain, first, end, amounts);
  }
  if (grain->whole) return RowAmounts<kUpright, EGrain::kWhole>(m, e2, grain, first, end, amounts);
  RowAmounts<kUpright, EGrain::kBilinear>(m, e2, grain, first, end, amounts);
}

constexpr int kBlock = 16;

// Sixteen cells take their amounts, the eights low and high, each at most
// 65535: then the share (65535 - c) x n / 65536 is the high word of a
// 16-bit product and never takes a cell past 65535. Gives two bits for
// each changed cell at or above the threshold.
int AddSixteen(uint16_t* cells, Ints low, Ints high, Ints threshold) {
  // Packing takes the halves' quarters in turn: back into order. Amounts
  // below 0 become 0.
  const Ints n = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
  const Ints c = _mm256_loadu_si256(reinterpret_cast<const Ints*>(cells));
  const Ints missing = _mm256_xor_si256(c, _mm256_set1_epi16(-1));
  const Ints next = _mm256_add_epi16(c, _mm256_mulhi_epu16(missing, n));
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells), next);
  const Ints reached = _mm256_cmpeq_epi16(_mm256_max_epu16(next, threshold), next);
  return _mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi16(next, c), reached));
}

}  // namespace

void GloopRowChordsAvx2(const SGloopChordShape& m, int firstRow, int endRow, int* from, int* to) {
  const float S = m.sine, C = m.cosine, t = m.altitude;
  // The words every row shares, in the plain form's order.
  const float a = C * C + t * S * S;
  const Floats twiceA = All(2.0f * a), fourA = All(4.0f * a);
  const Floats across = All(S * S + t * C * C), rise = All(t - 1.0f);
  const Floats ox = All(m.penColumn), oy = All(m.penRow), k = All(m.scale);
  const Floats zero = _mm256_setzero_ps();
  // Counted on in floats, which hold every row of a stamp exactly.
  Floats row = ToFloat(_mm256_add_epi32(All(firstRow), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  for (int j = firstRow; j < endRow; j += kLanes, row = _mm256_add_ps(row, All(8.0f))) {
    const Floats e2 = _mm256_mul_ps(_mm256_sub_ps(oy, row), k);
    const Floats b = _mm256_mul_ps(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(All(2.0f), e2), All(S)), All(C)), rise);
    const Floats c = _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(e2, e2), across), All(10000.5f));
    const Floats discriminant = _mm256_sub_ps(_mm256_mul_ps(b, b), _mm256_mul_ps(fourA, c));
    // The row misses the footprint where the discriminant is below 0 or NaN.
    const Floats meets = _mm256_cmp_ps(discriminant, zero, _CMP_GE_OQ);
    const Floats root = _mm256_sqrt_ps(discriminant);
    const Floats minusB = _mm256_xor_ps(b, All(-0.0f));
    const Floats near = _mm256_div_ps(_mm256_sub_ps(minusB, root), twiceA);
    const Floats far = _mm256_div_ps(_mm256_add_ps(minusB, root), twiceA);
    const Ints first = _mm256_max_epi32(
        _mm256_sub_epi32(
            _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_sub_ps(ox, _mm256_div_ps(far, k)))), All(1)),
        _mm256_setzero_si256());
    const Ints end = _mm256_min_epi32(
        _mm256_add_epi32(
            _mm256_cvttps_epi32(_mm256_ceil_ps(_mm256_sub_ps(ox, _mm256_div_ps(near, k)))), All(2)),
        All(m.width));
    const Ints walked = _mm256_castps_si256(meets);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(from + (j - firstRow)),
                        _mm256_and_si256(first, walked));
    _mm256_storeu_si256(reinterpret_cast<Ints*>(to + (j - firstRow)),
                        _mm256_and_si256(end, walked));
  }
}

void GloopColumnTermsAvx2(const SGloopShape& m, int count, float* sine, float* cosine) {
  const Floats S = All(m.sine), C = All(m.cosine);
  const Floats penColumn = All(m.penColumn), scale = All(m.scale);
  // Counted on in floats, which hold every column of a row exactly.
  Floats column = ToFloat(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  for (int i = 0; i < count; i += kLanes, column = _mm256_add_ps(column, All(8.0f))) {
    const Floats e1 = _mm256_mul_ps(_mm256_sub_ps(penColumn, column), scale);
    _mm256_storeu_ps(sine + i, _mm256_mul_ps(e1, S));
    _mm256_storeu_ps(cosine + i, _mm256_mul_ps(e1, C));
  }
}

void GloopRowAmountsAvx2(const SGloopShape& shape, float rowOffset, const SGloopGrainRow* grain,
                         int first, int end, int32_t* amounts) {
  if (shape.altitude == 1.0f) {
    RowAmountsOfGrain<true>(shape, rowOffset, grain, first, end, amounts);
  } else {
    RowAmountsOfGrain<false>(shape, rowOffset, grain, first, end, amounts);
  }
}

int FirstAddingGloopCellAvx2(const int32_t* amounts, int first, int end) {
  for (int i = first; i < end; i += kLanes) {
    const Ints n = _mm256_loadu_si256(reinterpret_cast<const Ints*>(amounts + i));
    // Lanes past end are not the row's.
    const unsigned inside = end - i >= kLanes ? 0xFFu : (1u << (end - i)) - 1u;
    const Floats above = _mm256_castsi256_ps(_mm256_cmpgt_epi32(n, _mm256_setzero_si256()));
    const unsigned adding = static_cast<unsigned>(_mm256_movemask_ps(above)) & inside;
    if (adding != 0) return i + std::countr_zero(adding);
  }
  return end;
}

void AddGloopRowAvx2(uint16_t* cells, const int32_t* amounts, int count, uint32_t threshold,
                     int* first, int* last) {
  const Ints reach = _mm256_set1_epi16(static_cast<short>(threshold));
  int low = INT_MAX, high = -1;
  // The blocks come in order: the first changed one gives the low end and
  // each later one moves the high end on.
  const auto widen = [&](int bits, int at) {
    if (bits == 0) return;
    if (high < 0) low = at + (std::countr_zero(static_cast<unsigned>(bits)) >> 1);
    high = at + ((31 - std::countl_zero(static_cast<unsigned>(bits))) >> 1);
  };
  const auto load = [](const int32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const Ints*>(at));
  };
  int k = 0;
  for (; k + kBlock <= count; k += kBlock) {
    widen(AddSixteen(cells + k, load(amounts + k), load(amounts + k + kLanes), reach), k);
  }
  if (k < count && k >= kBlock) {
    // The sixteen cells that end with the last one, those of them taken
    // already given nothing.
    const int at = count - kBlock;
    const Ints taken = All(k - at), lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const Ints firstEight =
        _mm256_andnot_si256(_mm256_cmpgt_epi32(taken, lane), load(amounts + at));
    const Ints secondEight =
        _mm256_andnot_si256(_mm256_cmpgt_epi32(taken, _mm256_add_epi32(lane, All(kLanes))),
                            load(amounts + at + kLanes));
    widen(AddSixteen(cells + at, firstEight, secondEight, reach), at);
  } else if (k < count) {
    // The last cells through a copy of sixteen, the lanes beyond them given
    // nothing.
    alignas(32) uint16_t copy[kBlock] = {};
    alignas(32) int32_t rest[kBlock] = {};
    for (int i = 0; i < count - k; ++i) copy[i] = cells[k + i], rest[i] = amounts[k + i];
    widen(AddSixteen(copy, load(rest), load(rest + kLanes), reach), k);
    for (int i = 0; i < count - k; ++i) cells[k + i] = copy[i];
  }
  if (high < 0) return;
  *first = std::min(*first, low);
  *last = std::max(*last, high);
}
