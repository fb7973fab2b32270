// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it. The mist's amounts eight cells at a time and their
// coverage sixteen at a time, every float step in the plain form's order,
// so that each lane rounds as the plain form's cell does; an upright pen's
// cells take the table already shaped by the hardness, where the plain
// form's bias divides by exactly 1.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "paint/cells/TransitTile.h"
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
enum class EMistForm { kUpright, kUprightWords, kTilted, kTiltedHard };

constexpr bool Upright(EMistForm form) {
  return form == EMistForm::kUpright || form == EMistForm::kUprightWords;
}

EMistForm FormOf(const SMistShape& m) {
  if (m.altitude == 1.0f) return m.words ? EMistForm::kUprightWords : EMistForm::kUpright;
  return m.hardness > 0.0f ? EMistForm::kTiltedHard : EMistForm::kTilted;
}

// The step's values, spread over the lanes once for a band of rows; each
// form spreads only those it uses.
struct SMistLanes {
  explicit SMistLanes(const SMistShape& m)
      : table(m.table), hardened(m.hardened), words(m.words), penColumn(All(m.penColumn)),
        scale(All(m.scale)),
        sine(All(m.sine)), cosine(All(m.cosine)), altitude(All(m.altitude)),
        radius(All(m.radius)), centre(All(m.altitude * m.altitude * m.radius)),
        lean(All(1.0f - m.altitude * m.altitude)), most(All(2.0f * m.radius)),
        amount(All(m.amount)), hardness(m.hardness), rowSineOf(m.sine), rowCosineOf(m.cosine) {
    if (hardness > 0.0f) {
      biasSteepness = All(1.0f / (0.5f + 0.495f * hardness) - 2.0f);
      gainSteepness = All(1.0f / (0.5f - 0.495f * hardness) - 2.0f);
    }
  }
  // The row's share of both turned coordinates, the same for every cell.
  void SetRow(float rowOffset) {
    rowSine = All(rowOffset * rowSineOf);
    rowCosine = All(rowOffset * rowCosineOf);
  }
  const float* table;
  const float* hardened;
  const uint16_t* words;
  Floats penColumn, scale, sine, cosine;
  Floats rowSine = All(0.0f), rowCosine = All(0.0f);
  Floats altitude;
  // The bias's terms as the plain form keeps them.
  Floats radius, centre, lean, most;
  Floats amount;
  float hardness;
  Floats biasSteepness = All(0.0f), gainSteepness = All(0.0f);
  float rowSineOf, rowCosineOf;
};

[[gnu::always_inline]] inline Floats Harden(const SMistLanes& m, Floats v) {
  v = Gain(Bias(v, m.biasSteepness), m.gainSteepness);
  if (m.hardness == 1.0f) {
    v = _mm256_blendv_ps(All(1.0f), All(0.0f), _mm256_cmp_ps(v, All(0.5f), _CMP_LT_OQ));
  }
  return v;
}

// A cell beyond the footprint takes the tables' extra entry of 0.
constexpr uint32_t kOutsideEntry = 40000;
// Cells of a block: two halves of eight lanes, packed into sixteen words.
constexpr int kBlock = 16;
constexpr int kTileSide = CTransitTile::kSize;
constexpr int kTileShift = std::countr_zero(static_cast<unsigned>(kTileSide));

// Made where used: a constant built at start-up would run AVX2 code on
// processors without it.
[[gnu::always_inline]] inline Ints LaneOffsets() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// A block's halves take the columns 0-3 with 8-11 and 4-7 with 12-15, so
// that packing their amounts into words puts the columns back in order.
[[gnu::always_inline]] inline Ints LowHalfOffsets() { return _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11); }
[[gnu::always_inline]] inline Ints HighHalfOffsets() {
  return _mm256_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15);
}

// The columns x + offsets as floats; steps of sixteen keep them exact.
[[gnu::always_inline]] inline Floats Columns(int x, Ints offsets) {
  return _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), offsets));
}

// What eight cells take from their columns alone, dx s and dx c: the same
// on every row, so that a band works them out once.
struct SColumnTerms {
  Floats sine, cosine;
};

[[gnu::always_inline]] inline SColumnTerms TermsOf(const SMistLanes& m, Floats columns) {
  const Floats dx = _mm256_mul_ps(_mm256_sub_ps(m.penColumn, columns), m.scale);
  return {_mm256_mul_ps(dx, m.sine), _mm256_mul_ps(dx, m.cosine)};
}

// Where eight cells of a run lie in the footprint, kept in memory for the
// second pass: the table index of each (kOutsideEntry beyond it), and the
// distance along the tilt, which only a tilted pen's bias needs.
template <EMistForm kForm>
[[gnu::always_inline]] inline void Locate(const SMistLanes& m, SColumnTerms terms,
                                          uint32_t* index, float* along) {
  const Floats A = _mm256_add_ps(terms.sine, m.rowCosine);
  // B with its sign turned, which its square does not see.
  const Floats minusB = _mm256_sub_ps(m.rowSine, terms.cosine);
  // Upright, the altitude's factor is 1 and changes nothing.
  const Floats tiltedA = Upright(kForm) ? A : _mm256_mul_ps(m.altitude, A);
  const Floats d2 = _mm256_add_ps(_mm256_mul_ps(tiltedA, A), _mm256_mul_ps(minusB, minusB));
  // From 39999.5 on the conversion rounds to 40000 or more, and NaN or a
  // square too large turns into a number above it taken unsigned.
  const Ints at = _mm256_min_epu32(_mm256_cvtps_epi32(d2), _mm256_set1_epi32(kOutsideEntry));
  _mm256_store_si256(reinterpret_cast<Ints*>(index), at);
  if constexpr (!Upright(kForm)) _mm256_store_ps(along, A);
}

// The table entries at eight indices: plain loads, which the processors
// this runs on do no slower than a gather. With every index of a run
// worked out first, they wait on no arithmetic.
[[gnu::always_inline]] inline Floats Entries(const float* t, const uint32_t* at) {
  return _mm256_setr_ps(t[at[0]], t[at[1]], t[at[2]], t[at[3]], t[at[4]], t[at[5]], t[at[6]],
                        t[at[7]]);
}

// The amounts of eight located cells, 0 outside the footprint, not yet
// kept from going negative: 65536 at most before the conversion, which
// turns NaN into a negative number.
template <EMistForm kForm>
[[gnu::always_inline]] inline Ints Amounts(const SMistLanes& m, const uint32_t* index,
                                           const float* along) {
  Floats v;
  if constexpr (Upright(kForm)) {
    v = Entries(m.hardened, index);
  } else {
    const Floats T = Entries(m.table, index);
    const Floats A = _mm256_load_ps(along);
    const Floats G = _mm256_min_ps(
        _mm256_max_ps(_mm256_add_ps(m.centre, _mm256_mul_ps(m.lean, A)), All(0.0f)), m.most);
    const Floats spread = _mm256_mul_ps(_mm256_mul_ps(All(2.0f), _mm256_sub_ps(m.radius, G)),
                                        _mm256_sub_ps(All(1.0f), T));
    v = _mm256_mul_ps(T, _mm256_div_ps(G, _mm256_add_ps(spread, G)));
    v = _mm256_and_ps(v, _mm256_cmp_ps(G, All(0.0f), _CMP_GT_OQ));
    if constexpr (kForm == EMistForm::kTiltedHard) v = Harden(m, v);
    // Whatever the bias and shaping make of the extra entry, cells outside
    // take nothing.
    const Ints inside = _mm256_cmpgt_epi32(
        _mm256_set1_epi32(kOutsideEntry),
        _mm256_load_si256(reinterpret_cast<const Ints*>(index)));
    v = _mm256_and_ps(v, _mm256_castsi256_ps(inside));
  }
  return _mm256_cvtps_epi32(_mm256_min_ps(All(65536.0f), _mm256_mul_ps(m.amount, v)));
}

// Where the cells of a stretch of a row lie, a block at a time from the
// block that index and along start at on; along is kept only for a tilted
// pen.
struct SPlaces {
  uint32_t* index;
  float* along;
  SPlaces From(int k) const { return {index + k, along + k}; }
};

// The first entry of store at which registers are stored aligned; a store
// kLanes entries longer than its use has room for the ones skipped.
template <class T>
T* AlignedForLanes(T* store) {
  constexpr uintptr_t kAlign = sizeof(Ints);
  return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(store) + kAlign - 1) & ~(kAlign - 1));
}

// The column terms of a block's two halves.
struct SBlockTerms {
  SColumnTerms low, high;
};

// The terms of the blocks from the one at x on, for the columns up to end.
std::vector<SBlockTerms> BlockTermsOf(const SMistLanes& m, int x, int end) {
  std::vector<SBlockTerms> terms;
  terms.reserve(static_cast<size_t>(std::max(end - x + kBlock - 1, 0) / kBlock));
  for (; x < end; x += kBlock) {
    terms.push_back(
        {TermsOf(m, Columns(x, LowHalfOffsets())), TermsOf(m, Columns(x, HighHalfOffsets()))});
  }
  return terms;
}

// Locates the cells of as many blocks from the terms given on.
template <EMistForm kForm>
[[gnu::always_inline]] inline void LocateBlocks(const SMistLanes& m, const SBlockTerms* terms,
                                                int blocks, SPlaces places) {
  for (int k = 0; k < blocks * kBlock; k += kBlock, ++terms) {
    Locate<kForm>(m, terms->low, places.index + k, places.along + k);
    Locate<kForm>(m, terms->high, places.index + k + kLanes, places.along + k + kLanes);
  }
}

// Sixteen amounts as words, with a carry of 1 where the amount is the
// whole 65536, which a word cannot hold.
struct SSixteenAmounts {
  Ints words;
  Ints carry;
};

// Two halves of eight amounts, 0..65536 or negative (taken as 0), as
// sixteen words: the unsigned saturation of the packing keeps them in
// 0..65535, and only 65536 shifts down to a carry of 1.
[[gnu::always_inline]] inline SSixteenAmounts Pack(Ints low, Ints high) {
  return {_mm256_packus_epi32(low, high),
          _mm256_packus_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16))};
}

// Two words of the table in the low two of a register: the one at i read
// with the word after it in one load (the table has room for one more
// beyond its entries), which the one at j then takes the place of.
[[gnu::always_inline]] inline __m128i TwoWords(const uint16_t* t, uint32_t i, uint32_t j) {
  int32_t pair;
  std::memcpy(&pair, t + i, sizeof pair);
  return _mm_insert_epi16(_mm_cvtsi32_si128(pair), t[j], 1);
}

// Sixteen amounts read as words from the spray's own table, the block's
// columns in order from the halves' indices.
[[gnu::always_inline]] inline SSixteenAmounts Words(const uint16_t* t, const uint32_t* at) {
  const auto eight = [&](int a, int b) {
    return _mm_unpacklo_epi64(
        _mm_unpacklo_epi32(TwoWords(t, at[a], at[a + 1]), TwoWords(t, at[a + 2], at[a + 3])),
        _mm_unpacklo_epi32(TwoWords(t, at[b], at[b + 1]), TwoWords(t, at[b + 2], at[b + 3])));
  };
  return {_mm256_set_m128i(eight(4, 12), eight(0, 8)), _mm256_setzero_si256()};
}

template <EMistForm kForm>
[[gnu::always_inline]] inline SSixteenAmounts BlockAmounts(const SMistLanes& m, SPlaces places,
                                                           int k) {
  if constexpr (kForm == EMistForm::kUprightWords) return Words(m.words, places.index + k);
  return Pack(Amounts<kForm>(m, places.index + k, places.along + k),
              Amounts<kForm>(m, places.index + k + kLanes, places.along + k + kLanes));
}

// Keeps the words of lanes from..to - 1, the others given nothing.
[[gnu::always_inline]] inline SSixteenAmounts Within(SSixteenAmounts a, int from, int to) {
  const Ints lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const Ints keep =
      _mm256_andnot_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<int16_t>(from)), lanes),
                          _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<int16_t>(to)), lanes));
  return {_mm256_and_si256(a.words, keep), _mm256_and_si256(a.carry, keep)};
}

// Adds sixteen amounts into sixteen cells by the coverage rule: with an
// amount below 65536, (65535 - v) x a >> 16 is the high word of the
// product, and v plus it cannot pass 65535; the carry of an amount of 65536
// takes the cell the last step to full. Gives two bits for each cell that
// changed. The cells are written back whatever changed, so that nothing
// waits on the outcome to decide.
[[gnu::always_inline]] inline uint32_t AddSixteen(uint16_t* cells, SSixteenAmounts a) {
  const Ints v = _mm256_loadu_si256(reinterpret_cast<const Ints*>(cells));
  const Ints added = _mm256_mulhi_epu16(_mm256_xor_si256(v, _mm256_set1_epi32(-1)), a.words);
  const Ints next = _mm256_adds_epu16(_mm256_add_epi16(v, added), a.carry);
  _mm256_storeu_si256(reinterpret_cast<Ints*>(cells), next);
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(next, v)));
}

// The first and last cell that changed, from the bits AddSixteen gives for
// the block at x.
struct SChangedCells {
  int firstX = 0, lastX = 0;
  uint32_t firstBits = 0, lastBits = 0;
  [[gnu::always_inline]] void Widen(uint32_t bits, int x) {
    const bool none = firstBits == 0;
    firstX = none ? x : firstX;
    firstBits = none ? bits : firstBits;
    lastX = bits ? x : lastX;
    lastBits = bits ? bits : lastBits;
  }
  void Into(int* changedFirst, int* changedLast) const {
    if (firstBits == 0) return;
    *changedFirst = std::min(*changedFirst, firstX + (std::countr_zero(firstBits) >> 1));
    *changedLast = std::max(*changedLast, lastX + ((31 - std::countl_zero(lastBits)) >> 1));
  }
};

// One tile's stretch first..end - 1 of a row, cells pointing at the cell
// of first, which lies at the canvas column given; places start at the
// block that holds first.
template <EMistForm kForm>
void SprayRun(const SMistLanes& m, SPlaces places, int first, int end, int column,
              uint16_t* cells, int* changedFirst, int* changedLast) {
  // Blocks start at canvas columns that are multiples of sixteen: a tile's
  // rows are a multiple of that long, so no block reaches out of the tile,
  // and only the cells before first and from end on are given nothing.
  const int from = first - (column & (kBlock - 1));
  uint16_t* at = cells - (first - from);
  SChangedCells changed;
  for (int x = from, k = 0; x < end; x += kBlock, k += kBlock, at += kBlock) {
    SSixteenAmounts a = BlockAmounts<kForm>(m, places, k);
    if (x < first || x + kBlock > end) a = Within(a, first - x, end - x);
    changed.Widen(AddSixteen(at, a), x);
  }
  changed.Into(changedFirst, changedLast);
}

// The amounts of the cells first..end - 1 into amounts[0..end - first - 1].
template <EMistForm kForm>
void EightsOfRow(const SMistLanes& m, int first, int end, int32_t* amounts) {
  alignas(32) uint32_t index[kLanes];
  alignas(32) float along[kLanes];
  alignas(32) int32_t eight[kLanes];
  for (int x = first; x < end; x += kLanes) {
    Locate<kForm>(m, TermsOf(m, Columns(x, LaneOffsets())), index, along);
    const Ints a = _mm256_max_epi32(Amounts<kForm>(m, index, along), _mm256_setzero_si256());
    const Ints outside = _mm256_cmpeq_epi32(_mm256_load_si256(reinterpret_cast<const Ints*>(index)),
                                            _mm256_set1_epi32(kOutsideEntry));
    _mm256_store_si256(reinterpret_cast<Ints*>(eight),
                       _mm256_blendv_epi8(a, _mm256_set1_epi32(kOutsideMist), outside));
    std::copy_n(eight, std::min(kLanes, end - x), amounts + (x - first));
  }
}

// A stretch whose tile is not there yet: the tile is made only when the
// stretch has something to add, from its first cell that has. Gives the
// place of the stretch's first cell in the tile made, or null.
template <EMistForm kForm>
SMistCell SprayFreshRun(const SMistLanes& m, int first, int end, int left, int row,
                        CMistCells& cells, int* changedFirst, int* changedLast) {
  int32_t amounts[kTileSide];
  EightsOfRow<kForm>(m, first, end, amounts);
  const int count = end - first;
  const int from = static_cast<int>(
      std::find_if(amounts, amounts + count, [](int32_t a) { return a > 0; }) - amounts);
  const SMistCell fresh = from < count ? cells.At(left + first + from, row, 1) : SMistCell{};
  if (!fresh.cell) return fresh;
  int low = INT_MAX, high = -1;
  AddMistRowAvx2(fresh.cell, amounts + from, count - from, &low, &high);
  if (high >= 0) {
    *changedFirst = std::min(*changedFirst, first + from + low);
    *changedLast = std::max(*changedLast, first + from + high);
  }
  return {fresh.cell - from, fresh.rowBytes};
}

// The first cell of a row of a tile the band has found, for a tile column:
// the rows below it in the same tile are reached by stepping, without
// asking the cells again.
class CTileRowsFound {
 public:
  // The cell at canvas column x of row y, where this column's tile has been
  // found on a row of the same tile; null where not.
  uint16_t* At(int x, int y) const {
    if (!m_first || (y >> kTileShift) != (m_row >> kTileShift)) return nullptr;
    return Step(m_first, (y - m_row) * m_rowBytes) + (x & (kTileSide - 1));
  }
  // The cell at column x of row y is found (or null, forgotten).
  void Found(SMistCell at, int x, int y) {
    m_first = at.cell ? at.cell - (x & (kTileSide - 1)) : nullptr;
    m_rowBytes = at.rowBytes;
    m_row = y;
  }

 private:
  static uint16_t* Step(uint16_t* cell, ptrdiff_t bytes) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(cell) + bytes);
  }

  uint16_t* m_first = nullptr;
  ptrdiff_t m_rowBytes = 0;
  int m_row = 0;
};

template <EMistForm kForm>
void SprayRows(const SMistShape& shape, const CMistChords& chords, float penRow, int left,
               int top, int width, int from, int to, CMistCells& cells, int* changedFirst,
               int* changedLast) {
  SMistLanes m(shape);
  // Every row's chord first, four rows to a root.
  std::vector<SMistChord> rowChords(static_cast<size_t>(std::max(to - from, 0)));
  chords.OfRowsAvx2(penRow, shape.scale, from, to, width, rowChords.data());
  // A row's cells are located over its whole chord at once, from the block
  // of its first cell: a stretch per tile ended that pass as often as the
  // row crosses tiles. The chord's blocks reach less than a block beyond
  // the row on each side.
  const size_t room = static_cast<size_t>(std::max(width, 0) + 2 * kBlock + kLanes);
  std::vector<uint32_t> indexStore(room);
  std::vector<float> alongStore(room);
  const SPlaces rowPlaces{AlignedForLanes(indexStore.data()), AlignedForLanes(alongStore.data())};
  const int firstTile = left >> kTileShift;
  std::vector<CTileRowsFound> found(
      static_cast<size_t>(std::max(((left + width - 1) >> kTileShift) - firstTile + 1, 0)));
  // The band's blocks start at the one that holds its first column.
  const int firstBlock = -(left & (kBlock - 1));
  const std::vector<SBlockTerms> terms = BlockTermsOf(m, firstBlock, width);
  for (int y = from; y < to; ++y) {
    const SMistChord chord = rowChords[y - from];
    if (chord.end <= chord.first) continue;
    const float dy = (penRow - static_cast<float>(y)) * shape.scale;
    m.SetRow(dy);
    const int row = top + y;
    const int located = chord.first - ((left + chord.first) & (kBlock - 1));
    LocateBlocks<kForm>(m, terms.data() + (located - firstBlock) / kBlock,
                        (chord.end - located + kBlock - 1) / kBlock, rowPlaces);
    int first = INT_MAX, last = -1;
    for (int x = chord.first; x < chord.end;) {
      const int column = left + x;
      const int end = std::min(chord.end, x + kTileSide - (column & (kTileSide - 1)));
      CTileRowsFound& tile = found[(column >> kTileShift) - firstTile];
      uint16_t* at = tile.At(column, row);
      if (!at) {
        tile.Found(cells.At(column, row, 0), column, row);
        at = tile.At(column, row);
      }
      if (at) {
        const int block = x - (column & (kBlock - 1));
        SprayRun<kForm>(m, rowPlaces.From(block - located), x, end, column, at, &first, &last);
      } else {
        tile.Found(SprayFreshRun<kForm>(m, x, end, left, row, cells, &first, &last), column, row);
      }
      x = end;
    }
    if (last < first) continue;
    changedFirst[y - from] = left + first;
    changedLast[y - from] = left + last;
  }
}

}  // namespace

void MistRowAmountsAvx2(const SMistShape& shape, float rowOffset, int first, int end,
                        int32_t* amounts) {
  SMistLanes m(shape);
  m.SetRow(rowOffset);
  switch (FormOf(shape)) {
    case EMistForm::kUpright:
    case EMistForm::kUprightWords:
      return EightsOfRow<EMistForm::kUpright>(m, first, end, amounts + first);
    case EMistForm::kTilted:
      return EightsOfRow<EMistForm::kTilted>(m, first, end, amounts + first);
    case EMistForm::kTiltedHard:
      return EightsOfRow<EMistForm::kTiltedHard>(m, first, end, amounts + first);
  }
}

void CMistChords::OfRowsAvx2(float penRow, float scale, int from, int to, int count,
                             SMistChord* chords) const {
  using Doubles = __m256d;
  if (odd) {
    std::fill(chords, chords + std::max(to - from, 0), SMistChord{0, count});
    return;
  }
  const Doubles sign = _mm256_set1_pd(-0.0), infinite = _mm256_set1_pd(INFINITY);
  const auto finite = [&](Doubles v) {
    return _mm256_cmp_pd(_mm256_andnot_pd(sign, v), infinite, _CMP_LT_OQ);
  };
  const auto spread = [](double v) { return _mm256_set1_pd(v); };
  const Doubles last = spread(static_cast<double>(count)), zero = _mm256_setzero_pd();
  for (int y = from; y < to; y += 4) {
    const __m128 rows = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3)));
    const Doubles dy =
        _mm256_cvtps_pd(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(penRow), rows), _mm_set1_ps(scale)));
    const Doubles qb = _mm256_mul_pd(spread(qbPerRow), dy);
    const Doubles qc = _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(spread(qcPerRow2), dy), dy),
                                     spread(kReach));
    const Doubles disc =
        _mm256_sub_pd(_mm256_mul_pd(qb, qb), _mm256_mul_pd(spread(4.0 * qa), qc));
    const Doubles root = _mm256_sqrt_pd(disc);
    const Doubles minusQb = _mm256_xor_pd(qb, sign);
    const Doubles dxLow = _mm256_mul_pd(_mm256_sub_pd(minusQb, root), spread(halfPerQa));
    const Doubles dxHigh = _mm256_mul_pd(_mm256_add_pd(minusQb, root), spread(halfPerQa));
    const Doubles xLow = _mm256_sub_pd(spread(penColumn), _mm256_mul_pd(dxHigh, spread(perScale)));
    const Doubles xHigh = _mm256_sub_pd(spread(penColumn), _mm256_mul_pd(dxLow, spread(perScale)));
    const Doubles firsts = _mm256_min_pd(
        _mm256_max_pd(_mm256_sub_pd(_mm256_floor_pd(xLow), spread(kMargin)), zero), last);
    const Doubles ends = _mm256_min_pd(
        _mm256_max_pd(_mm256_add_pd(_mm256_add_pd(_mm256_ceil_pd(xHigh), spread(1.0)),
                                    spread(kMargin)),
                      zero),
        last);
    alignas(16) int32_t first[4], end[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(first), _mm256_cvttpd_epi32(firsts));
    _mm_store_si128(reinterpret_cast<__m128i*>(end), _mm256_cvttpd_epi32(ends));
    const int whole = _mm256_movemask_pd(finite(disc)) ^ 15;
    const int none = _mm256_movemask_pd(_mm256_cmp_pd(disc, zero, _CMP_LT_OQ));
    const int unbounded = _mm256_movemask_pd(_mm256_and_pd(finite(xLow), finite(xHigh))) ^ 15;
    for (int lane = 0; lane < 4 && y + lane < to; ++lane) {
      const int bit = 1 << lane;
      SMistChord& chord = chords[y + lane - from];
      if (whole & bit) {
        chord = {0, count};
      } else if (none & bit) {
        chord = {0, 0};
      } else if (unbounded & bit) {
        chord = {0, count};
      } else {
        chord = {first[lane], std::max(first[lane], end[lane])};
      }
    }
  }
}

void SprayMistRowsAvx2(const SMistShape& shape, const CMistChords& chords, float penRow, int left,
                       int top, int width, int from, int to, CMistCells& cells, int* changedFirst,
                       int* changedLast) {
  switch (FormOf(shape)) {
    case EMistForm::kUpright:
      return SprayRows<EMistForm::kUpright>(shape, chords, penRow, left, top, width, from, to,
                                            cells, changedFirst, changedLast);
    case EMistForm::kUprightWords:
      return SprayRows<EMistForm::kUprightWords>(shape, chords, penRow, left, top, width, from,
                                                 to, cells, changedFirst, changedLast);
    case EMistForm::kTilted:
      return SprayRows<EMistForm::kTilted>(shape, chords, penRow, left, top, width, from, to,
                                           cells, changedFirst, changedLast);
    case EMistForm::kTiltedHard:
      return SprayRows<EMistForm::kTiltedHard>(shape, chords, penRow, left, top, width, from, to,
                                               cells, changedFirst, changedLast);
  }
}

void AddMistRowAvx2(uint16_t* cells, const int32_t* amounts, int count, int* first, int* last) {
  const auto load = [](const int32_t* from) {
    const Ints a = _mm256_loadu_si256(reinterpret_cast<const Ints*>(from));
    const Ints b = _mm256_loadu_si256(reinterpret_cast<const Ints*>(from + kLanes));
    return Pack(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
  };
  SChangedCells changed;
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) changed.Widen(AddSixteen(cells + i, load(amounts + i)), i);
  if (i < count) {
    // The last cells through a copy of sixteen, the lanes beyond them given
    // nothing.
    alignas(32) int32_t rest[kBlock] = {};
    alignas(32) uint16_t copy[kBlock] = {};
    std::copy(amounts + i, amounts + count, rest);
    std::copy(cells + i, cells + count, copy);
    changed.Widen(AddSixteen(copy, load(rest)), i);
    std::copy(copy, copy + (count - i), cells + i);
  }
  changed.Into(first, last);
}

bool MistWordsAvx2(const float* hardened, float amount, uint16_t* words) {
  // The amounts as an upright pen's cells take them, sixteen entries at a
  // time, the last through a copy with entries of 0 beyond the table.
  const auto sixteen = [amount](const float* from) {
    const auto eight = [amount](const float* at) {
      return _mm256_cvtps_epi32(
          _mm256_min_ps(All(65536.0f), _mm256_mul_ps(All(amount), _mm256_loadu_ps(at))));
    };
    const SSixteenAmounts a = Pack(eight(from), eight(from + kLanes));
    // The packing takes the halves' quarters in turn: back into order.
    return SSixteenAmounts{_mm256_permute4x64_epi64(a.words, 0xD8), a.carry};
  };
  Ints carries = _mm256_setzero_si256();
  int i = 0;
  for (; i + kBlock <= kMistWordCount; i += kBlock) {
    const SSixteenAmounts a = sixteen(hardened + i);
    carries = _mm256_or_si256(carries, a.carry);
    _mm256_storeu_si256(reinterpret_cast<Ints*>(words + i), a.words);
  }
  alignas(32) float rest[kBlock] = {};
  alignas(32) uint16_t out[kBlock];
  std::copy(hardened + i, hardened + kMistWordCount, rest);
  const SSixteenAmounts a = sixteen(rest);
  carries = _mm256_or_si256(carries, a.carry);
  _mm256_store_si256(reinterpret_cast<Ints*>(out), a.words);
  std::copy(out, out + (kMistWordCount - i), words + i);
  return _mm256_testz_si256(carries, carries);
}
