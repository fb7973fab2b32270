// The plain forms of a round ink nib's row, and the raising of transit
// cells eight at a time: the processor's saturating subtraction tells how
// far each cell is below its value.
#include "tools/InkPenRow.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <climits>

namespace {

// The raise of count cells to the values eight has for each eight of them,
// and one by one has for the last few.
// The raise of count cells to the values eight has for each eight of them,
// and one by one has where fewer than eight are given. Raising is taking
// the larger: the last eight may overlap the eight before them.
template <class Eight, class One>
void Raise(uint16_t* cells, int count, Eight eight, One one, int* first, int* last) {
  int low = INT_MAX, high = -1;
  const auto raise = [&](int k) {
    auto* at = reinterpret_cast<__m128i*>(cells + k);
    const __m128i now = _mm_loadu_si128(at);
    const __m128i below = _mm_subs_epu16(eight(k), now);
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(below, _mm_setzero_si128())) ^ 0xFFFF;
    if (bits == 0) return;
    _mm_storeu_si128(at, _mm_add_epi16(now, below));
    low = std::min(low, k + (std::countr_zero(static_cast<unsigned>(bits)) >> 1));
    high = std::max(high, k + ((31 - std::countl_zero(static_cast<unsigned>(bits))) >> 1));
  };
  if (count >= 8) {
    for (int k = 0; k + 8 <= count; k += 8) raise(k);
    if (count % 8 != 0) raise(count - 8);
  } else {
    for (int k = 0; k < count; ++k) {
      const uint16_t value = one(k);
      if (cells[k] >= value) continue;
      cells[k] = value;
      low = std::min(low, k);
      high = k;
    }
  }
  if (high < 0) return;
  *first = std::min(*first, low);
  *last = std::max(*last, high);
}

}  // namespace

void RoundNibRowValues(const SRoundNibRow& nib, int first, int end, uint16_t* values) {
  for (int i = first; i < end; ++i) values[i] = static_cast<uint16_t>(RoundNibValue(nib, i));
}

void RaiseCells(uint16_t* cells, const uint16_t* values, int count, int* first, int* last) {
  Raise(
      cells, count,
      [values](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)); },
      [values](int k) { return values[k]; }, first, last);
}

void RaiseRun(uint16_t* cells, int count, uint16_t value, int* first, int* last) {
  const __m128i raised = _mm_set1_epi16(static_cast<short>(value));
  Raise(
      cells, count, [raised](int) { return raised; }, [value](int) { return value; }, first, last);
}
