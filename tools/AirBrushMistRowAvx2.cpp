// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The mist's amounts and their coverage eight cells at a
// time, every float step in the plain form's order, so that each lane
// rounds as the plain form's cell does; an upright pen's cells take the
// table already shaped by the hardness, where the plain form's bias
// divides by exactly 1.
#include <immintrin.h>

#include <algorithm>
#include <climits>

#include "tools/AirBrushMistRow.h"

namespace {

using Floats = __m256;
using Ints = __m256i;

constexpr int kLanes = 8;

Floats All(float value) { return _mm256_set1_ps(value); }

// t / ((1 / p - 2)(1 - t) + 1), with 1 / p - 2 given.
Floats Bias(Floats t, Floats steepness) {
  const Floats one = All(1.0f);
  return _mm256_div_ps(t, _mm256_add_ps(_mm256_mul_ps(steepness, _mm256_sub_ps(one, t)), one));
}

// The gain curve: the numerator and denominator of the half that applies
// taken first, so that one division gives that half's quotient.
Floats Gain(Floats t, Floats steepness) {
  const Floats one = All(1.0f);
  const Floats n = _mm256_mul_ps(steepness, _mm256_sub_ps(one, _mm256_mul_ps(All(2.0f), t)));
  const Floats low = _mm256_cmp_ps(t, All(0.5f), _CMP_LT_OQ);
  const Floats numerator = _mm256_blendv_ps(_mm256_sub_ps(n, t), t, low);
  const Floats denominator = _mm256_blendv_ps(_mm256_sub_ps(n, one), _mm256_add_ps(n, one), low);
  return _mm256_div_ps(numerator, denominator);
}

// How a step's cells are shaped: an upright pen's take the table shaped by
// the hardness as it is; a tilted one's are biased cell by cell, then
// shaped by the hardness when it has any.
enum class EMistForm { kUpright, kTilted, kTiltedHard };

EMistForm FormOf(const SMistShape& m) {
  if (m.altitude == 1.0f) return EMistForm::kUpright;
  return m.hardness > 0.0f ? EMistForm::kTiltedHard : EMistForm::kTilted;
}

// The step's values, spread over the lanes once for a run; each form
// spreads only those it uses.
struct SMistLanes {
  explicit SMistLanes(const SMistShape& m, float rowOffset)
      : table(m.table), hardened(m.hardened), penColumn(All(m.penColumn)), scale(All(m.scale)),
        sine(All(m.sine)), cosine(All(m.cosine)), rowSine(All(rowOffset * m.sine)),
        rowCosine(All(rowOffset * m.cosine)), altitude(All(m.altitude)),
        radius(All(m.radius)), centre(All(m.altitude * m.altitude * m.radius)),
        lean(All(1.0f - m.altitude * m.altitude)), most(All(2.0f * m.radius)),
        amount(All(m.amount)), hardness(m.hardness) {
    if (hardness > 0.0f) {
      biasSteepness = All(1.0f / (0.5f + 0.495f * hardness) - 2.0f);
      gainSteepness = All(1.0f / (0.5f - 0.495f * hardness) - 2.0f);
    }
  }
  const float* table;
  const float* hardened;
  Floats penColumn, scale, sine, cosine;
  // The row's share of both turned coordinates, the same for every cell.
  Floats rowSine, rowCosine;
  Floats altitude;
  // The bias's terms as the plain form keeps them.
  Floats radius, centre, lean, most;
  Floats amount;
  float hardness;
  Floats biasSteepness = All(0.0f), gainSteepness = All(0.0f);
};

[[gnu::always_inline]] inline Floats Harden(const SMistLanes& m, Floats v) {
  v = Gain(Bias(v, m.biasSteepness), m.gainSteepness);
  if (m.hardness == 1.0f) {
    v = _mm256_blendv_ps(All(1.0f), All(0.0f), _mm256_cmp_ps(v, All(0.5f), _CMP_LT_OQ));
  }
  return v;
}

// The table entries at the eight indices: plain loads, which the
// processors this runs on do no slower than a gather.
[[gnu::always_inline]] inline Floats Entries(const float* t, Ints index) {
  // Unsigned, the indices need no widening to address with.
  alignas(32) uint32_t at[kLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(at), index);
  return _mm256_setr_ps(t[at[0]], t[at[1]], t[at[2]], t[at[3]], t[at[4]], t[at[5]], t[at[6]],
                        t[at[7]]);
}

// Made where used: a constant built at start-up would run AVX2 code on
// processors without it.
[[gnu::always_inline]] inline Ints LaneOffsets() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// The columns x .. x + 7 as floats; a step of eight keeps them exact.
[[gnu::always_inline]] inline Floats ColumnsFrom(int x) {
  return _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), LaneOffsets()));
}

// The amounts of the eight cells at the columns given.
template <EMistForm kForm>
[[gnu::always_inline]] inline Ints EightAmounts(const SMistLanes& m, Floats columns) {
  const Floats dx = _mm256_mul_ps(_mm256_sub_ps(m.penColumn, columns), m.scale);
  const Floats A = _mm256_add_ps(_mm256_mul_ps(dx, m.sine), m.rowCosine);
  const Floats B = _mm256_sub_ps(_mm256_mul_ps(dx, m.cosine), m.rowSine);
  // Upright, the altitude's factor is 1 and changes nothing.
  const Floats along = kForm == EMistForm::kUpright ? A : _mm256_mul_ps(m.altitude, A);
  const Floats d2 = _mm256_add_ps(_mm256_mul_ps(along, A), _mm256_mul_ps(B, B));
  const Floats inside = _mm256_cmp_ps(d2, All(39999.5f), _CMP_LT_OQ);
  if (_mm256_movemask_ps(inside) == 0) return _mm256_set1_epi32(kOutsideMist);
  const Ints index = _mm256_and_si256(_mm256_cvtps_epi32(d2), _mm256_castps_si256(inside));
  Floats v;
  if constexpr (kForm == EMistForm::kUpright) {
    v = Entries(m.hardened, index);
  } else {
    const Floats T = Entries(m.table, index);
    const Floats G = _mm256_min_ps(
        _mm256_max_ps(_mm256_add_ps(m.centre, _mm256_mul_ps(m.lean, A)), All(0.0f)), m.most);
    const Floats spread = _mm256_mul_ps(_mm256_mul_ps(All(2.0f), _mm256_sub_ps(m.radius, G)),
                                        _mm256_sub_ps(All(1.0f), T));
    v = _mm256_mul_ps(T, _mm256_div_ps(G, _mm256_add_ps(spread, G)));
    v = _mm256_and_ps(v, _mm256_cmp_ps(G, All(0.0f), _CMP_GT_OQ));
    if constexpr (kForm == EMistForm::kTiltedHard) v = Harden(m, v);
  }
  // 65536 at most before the conversion, which turns NaN into a negative
  // number and so, like the plain form, into 0.
  const Ints rounded = _mm256_cvtps_epi32(_mm256_min_ps(All(65536.0f), _mm256_mul_ps(m.amount, v)));
  const Ints amount = _mm256_max_epi32(rounded, _mm256_setzero_si256());
  return _mm256_blendv_epi8(_mm256_set1_epi32(kOutsideMist), amount, _mm256_castps_si256(inside));
}

// Adds the amounts into eight cells by the coverage rule: all ones in the
// lanes that changed. The cells are written back whatever changed, so
// that nothing waits on the outcome to decide.
[[gnu::always_inline]] inline Ints AddEight(uint16_t* cells, Ints amounts) {
  const Ints full = _mm256_set1_epi32(65535);
  const Ints a = _mm256_max_epi32(amounts, _mm256_setzero_si256());
  const Ints v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)));
  // (65535 - v) x a stays within 32 unsigned bits for a up to 65536.
  const Ints added = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(full, v), a), 16);
  const Ints next = _mm256_min_epu32(_mm256_add_epi32(v, added), full);
  const Ints words = _mm256_permute4x64_epi64(_mm256_packus_epi32(next, next), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm256_castsi256_si128(words));
  return _mm256_xor_si256(_mm256_cmpeq_epi32(next, v), _mm256_set1_epi32(-1));
}

// b in the lanes whose mask is all ones, else a.
[[gnu::always_inline]] inline Ints Pick(Ints a, Ints b, Ints mask) {
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(mask)));
}

// The first and last column that changed, kept lane by lane and gathered
// once at the end of a run.
struct SChangedLanes {
  Ints lowest = _mm256_set1_epi32(INT_MAX);
  Ints highest = _mm256_set1_epi32(-1);
  [[gnu::always_inline]] void Widen(Ints changed, int x) {
    const Ints at = _mm256_add_epi32(_mm256_set1_epi32(x), LaneOffsets());
    lowest = _mm256_min_epi32(lowest, Pick(lowest, at, changed));
    highest = _mm256_max_epi32(highest, Pick(highest, at, changed));
  }
  // Widens [*first, *last] by the columns that changed.
  void Into(int* first, int* last) const {
    *first = std::min(*first, Fold<_mm_min_epi32>(lowest));
    *last = std::max(*last, Fold<_mm_max_epi32>(highest));
  }
  // The eight lanes folded into one by halves.
  template <__m128i (*kPick)(__m128i, __m128i)>
  static int Fold(Ints lanes) {
    __m128i four = kPick(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    four = kPick(four, _mm_shuffle_epi32(four, 0x4E));
    four = kPick(four, _mm_shuffle_epi32(four, 0xB1));
    return _mm_cvtsi128_si32(four);
  }
};

// The last cells of a run, fewer than eight, through a copy of eight, the
// lanes beyond them given nothing.
[[gnu::always_inline]] inline Ints AddTail(uint16_t* cells, Ints amounts, int count) {
  // Cell by cell over all eight, which the compiler keeps inline rather
  // than calling out for a copy of a few bytes.
  alignas(16) uint16_t copy[kLanes] = {};
  for (int i = 0; i < kLanes; ++i) copy[i] = i < count ? cells[i] : 0;
  const Ints within = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), LaneOffsets());
  const Ints changed = AddEight(copy, _mm256_and_si256(amounts, within));
  for (int i = 0; i < kLanes; ++i) {
    if (i < count) cells[i] = copy[i];
  }
  return changed;
}

template <EMistForm kForm>
void SprayRun(const SMistShape& shape, float rowOffset, int first, int end, uint16_t* cells,
              int* changedFirst, int* changedLast) {
  const SMistLanes m(shape, rowOffset);
  SChangedLanes changed;
  Floats columns = ColumnsFrom(first);
  int x = first;
  for (; x + kLanes <= end; x += kLanes, columns = _mm256_add_ps(columns, All(8.0f))) {
    changed.Widen(AddEight(cells + (x - first), EightAmounts<kForm>(m, columns)), x);
  }
  if (x < end && end - first >= kLanes) {
    // The run's last eight cells again, those already sprayed given
    // nothing: no copy in and out.
    const int back = end - kLanes;
    const Ints fresh = _mm256_cmpgt_epi32(LaneOffsets(), _mm256_set1_epi32(x - back - 1));
    const Ints amounts = _mm256_and_si256(EightAmounts<kForm>(m, ColumnsFrom(back)), fresh);
    changed.Widen(AddEight(cells + (back - first), amounts), back);
  } else if (x < end) {
    changed.Widen(AddTail(cells + (x - first), EightAmounts<kForm>(m, columns), end - x), x);
  }
  changed.Into(changedFirst, changedLast);
}

template <EMistForm kForm>
void EightsOfRow(const SMistShape& shape, float rowOffset, int first, int end, int32_t* amounts) {
  const SMistLanes m(shape, rowOffset);
  Floats columns = ColumnsFrom(first);
  int x = first;
  for (; x + kLanes <= end; x += kLanes, columns = _mm256_add_ps(columns, All(8.0f))) {
    _mm256_storeu_si256(reinterpret_cast<Ints*>(amounts + x), EightAmounts<kForm>(m, columns));
  }
  if (x == end) return;
  alignas(32) int32_t tail[kLanes];
  _mm256_store_si256(reinterpret_cast<Ints*>(tail), EightAmounts<kForm>(m, columns));
  std::copy(tail, tail + (end - x), amounts + x);
}

}  // namespace

void MistRowAmountsAvx2(const SMistShape& shape, float rowOffset, int first, int end,
                        int32_t* amounts) {
  switch (FormOf(shape)) {
    case EMistForm::kUpright:
      return EightsOfRow<EMistForm::kUpright>(shape, rowOffset, first, end, amounts);
    case EMistForm::kTilted:
      return EightsOfRow<EMistForm::kTilted>(shape, rowOffset, first, end, amounts);
    case EMistForm::kTiltedHard:
      return EightsOfRow<EMistForm::kTiltedHard>(shape, rowOffset, first, end, amounts);
  }
}

void SprayMistRunAvx2(const SMistShape& shape, float rowOffset, int first, int end,
                      uint16_t* cells, int* changedFirst, int* changedLast) {
  switch (FormOf(shape)) {
    case EMistForm::kUpright:
      return SprayRun<EMistForm::kUpright>(shape, rowOffset, first, end, cells, changedFirst,
                                           changedLast);
    case EMistForm::kTilted:
      return SprayRun<EMistForm::kTilted>(shape, rowOffset, first, end, cells, changedFirst,
                                          changedLast);
    case EMistForm::kTiltedHard:
      return SprayRun<EMistForm::kTiltedHard>(shape, rowOffset, first, end, cells, changedFirst,
                                              changedLast);
  }
}

void AddMistRowAvx2(uint16_t* cells, const int32_t* amounts, int count, int* first, int* last) {
  SChangedLanes changed;
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const Ints a = _mm256_loadu_si256(reinterpret_cast<const Ints*>(amounts + i));
    changed.Widen(AddEight(cells + i, a), i);
  }
  if (i < count) {
    alignas(32) int32_t rest[kLanes] = {};
    std::copy(amounts + i, amounts + count, rest);
    changed.Widen(AddTail(cells + i, _mm256_load_si256(reinterpret_cast<const Ints*>(rest)), count - i), i);
  }
  changed.Into(first, last);
}
