#include "tools/base/ChangedRows.h"

CChangedRows::CChangedRows(int first, int end)
    : m_first(first), m_rows(std::max(end - first, 0)), m_count((m_rows + 3) & ~3) {
  if (m_count > kKeptRows) {
    m_more.resize(2 * static_cast<size_t>(m_count));
    m_least = m_more.data();
    m_most = m_least + m_count;
  } else {
    m_least = m_keptLeast;
    m_most = m_keptMost;
  }
  const __m128i none = _mm_set1_epi32(INT_MAX), noneYet = _mm_set1_epi32(INT_MIN);
  for (int i = 0; i < m_count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_least + i), none);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_most + i), noneYet);
  }
}

namespace {

// Each of rows[0..count - 1] takes in its changed columns changed[0..count
// - 1], then becomes the least (or, not lowest, the most) of itself and
// the rows above and below as they were, the first and last rows' own
// standing for the rows beyond; count at least 4. Four rows at a time
// through a copy with a row more at each end, the last four overlapping
// the ones before where count is not a multiple of four.
void TakeInAndDilate(int* rows, const int* changed, int count, bool lowest, int* copy) {
  auto chunk = [&](int i) { return std::min(i, count - 4); };
  auto both = [lowest](__m128i a, __m128i b) {
    return lowest ? _mm_min_epi32(a, b) : _mm_max_epi32(a, b);
  };
  auto at = [](const int* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
  for (int i = 0; i < count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 1 + chunk(i)),
                     both(at(rows + chunk(i)), at(changed + chunk(i))));
  }
  copy[0] = copy[1];
  copy[count + 1] = copy[count];
  for (int i = 0; i < count; i += 4) {
    const int* from = copy + chunk(i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + chunk(i)),
                     both(both(at(from), at(from + 1)), at(from + 2)));
  }
}

}  // namespace

void CChangedRows::IntoSpansOfRows(int* spanFirst, int* spanLast, int top, int bottom) const {
  const int count = bottom - top + 1;
  const int* first = m_least + (top - m_first);
  const int* last = m_most + (top - m_first);
  if (count >= 4) {
    constexpr int kKept = 256;
    int kept[kKept + 2];
    std::vector<int> more(count > kKept ? count + 2 : 0);
    int* copy = count > kKept ? more.data() : kept;
    TakeInAndDilate(spanFirst + top, first, count, true, copy);
    TakeInAndDilate(spanLast + top, last, count, false, copy);
    return;
  }
  for (int i = 0; i < count; ++i) {
    spanFirst[top + i] = std::min(spanFirst[top + i], first[i]);
    spanLast[top + i] = std::max(spanLast[top + i], last[i]);
  }
  int aboveFirst = spanFirst[top], aboveLast = spanLast[top];
  for (int y = top; y <= bottom; ++y) {
    const int ownFirst = spanFirst[y], ownLast = spanLast[y];
    const int below = std::min(y + 1, bottom);
    spanFirst[y] = std::min({aboveFirst, ownFirst, spanFirst[below]});
    spanLast[y] = std::max({aboveLast, ownLast, spanLast[below]});
    aboveFirst = ownFirst;
    aboveLast = ownLast;
  }
}

SChangedExtent CChangedRows::IntoSpans(int width, int* spanFirst, int* spanLast, int spanRows) {
  // Each changed row's columns a column wider, in place; the unchanged
  // rows keep INT_MAX and INT_MIN, which leave spans and columns as they
  // are.
  SChangedExtent extent;
  const __m128i zero = _mm_setzero_si128(), lastColumn = _mm_set1_epi32(width - 1);
  __m128i least = _mm_set1_epi32(INT_MAX), most = _mm_set1_epi32(INT_MIN);
  for (int i = 0; i < m_count; i += 4) {
    auto* firsts = reinterpret_cast<__m128i*>(m_least + i);
    auto* lasts = reinterpret_cast<__m128i*>(m_most + i);
    const __m128i first = _mm_loadu_si128(firsts), last = _mm_loadu_si128(lasts);
    const __m128i unchanged = _mm_cmpgt_epi32(first, last);
    const int rows = _mm_movemask_ps(_mm_castsi128_ps(unchanged)) ^ 0xF;
    if (rows == 0) continue;
    const int y = m_first + i;
    if (extent.rowMin == INT_MAX) extent.rowMin = y + __builtin_ctz(static_cast<unsigned>(rows));
    extent.rowMax = y + 31 - __builtin_clz(static_cast<unsigned>(rows));
    const __m128i wider = _mm_andnot_si128(unchanged, _mm_set1_epi32(1));
    const __m128i wideFirst =
        _mm_sub_epi32(first, _mm_and_si128(wider, _mm_cmpgt_epi32(first, zero)));
    const __m128i wideLast =
        _mm_add_epi32(last, _mm_and_si128(wider, _mm_cmplt_epi32(last, lastColumn)));
    _mm_storeu_si128(firsts, wideFirst);
    _mm_storeu_si128(lasts, wideLast);
    least = _mm_min_epi32(least, wideFirst);
    most = _mm_max_epi32(most, wideLast);
  }
  auto across = [](__m128i v, bool lowest) {
    v = lowest ? _mm_min_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)))
               : _mm_max_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = lowest ? _mm_min_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)))
               : _mm_max_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
  };
  extent.least = across(least, true);
  extent.most = across(most, false);
  if (extent.rowMin > extent.rowMax || spanRows == 0) return extent;
  // The rows the spans hold, from the first changed to the last; beyond
  // them the row at the spans' end only lends its span to the one above.
  const int top = std::min(extent.rowMin, spanRows - 1);
  const int bottom = std::min(extent.rowMax, spanRows - 1);
  if (extent.rowMin < spanRows) IntoSpansOfRows(spanFirst, spanLast, top, bottom);
  if (top > 0) {
    spanFirst[top - 1] = std::min(spanFirst[top - 1], spanFirst[top]);
    spanLast[top - 1] = std::max(spanLast[top - 1], spanLast[top]);
  }
  if (bottom < spanRows - 1) {
    spanFirst[bottom + 1] = std::min(spanFirst[bottom + 1], spanFirst[bottom]);
    spanLast[bottom + 1] = std::max(spanLast[bottom + 1], spanLast[bottom]);
  }
  return extent;
}
