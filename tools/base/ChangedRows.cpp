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

// Each of rows[0..count - 1] the least (or, not lowest, the most) of
// itself and the rows above and below as they were, the first and last
// rows' own standing for the rows beyond; count at least 4. Four rows at a
// time from a copy with a row more at each end, the last four overlapping
// the ones before where count is not a multiple of four.
void DilateRows(int* rows, int count, bool lowest, int* copy) {
  auto chunk = [&](int i) { return std::min(i, count - 4); };
  copy[0] = rows[0];
  for (int i = 0; i < count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 1 + chunk(i)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + chunk(i))));
  }
  copy[count + 1] = rows[count - 1];
  for (int i = 0; i < count; i += 4) {
    const int* at = copy + chunk(i);
    const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i out = lowest ? _mm_min_epi32(_mm_min_epi32(above, own), below)
                               : _mm_max_epi32(_mm_max_epi32(above, own), below);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + chunk(i)), out);
  }
}

// The spans of rows rowMin..rowMax each take those of the rows above and
// below as they were before, the rows beyond both ends theirs.
void DilateSpans(int* spanFirst, int* spanLast, int spanRows, int rowMin, int rowMax) {
  const int top = std::min(rowMin, spanRows - 1), bottom = std::min(rowMax, spanRows - 1);
  const int count = bottom - top + 1;
  if (count >= 4) {
    constexpr int kKept = 256;
    int kept[kKept + 2];
    std::vector<int> more(count > kKept ? count + 2 : 0);
    int* copy = count > kKept ? more.data() : kept;
    DilateRows(spanFirst + top, count, true, copy);
    DilateRows(spanLast + top, count, false, copy);
  } else {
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
  if (top > 0) {
    spanFirst[top - 1] = std::min(spanFirst[top - 1], spanFirst[top]);
    spanLast[top - 1] = std::max(spanLast[top - 1], spanLast[top]);
  }
  if (bottom < spanRows - 1) {
    spanFirst[bottom + 1] = std::min(spanFirst[bottom + 1], spanFirst[bottom]);
    spanLast[bottom + 1] = std::max(spanLast[bottom + 1], spanLast[bottom]);
  }
}

}  // namespace

SChangedExtent CChangedRows::IntoSpans(int width, int* spanFirst, int* spanLast,
                                       int spanRows) const {
  SChangedExtent extent;
  const __m128i zero = _mm_setzero_si128(), lastColumn = _mm_set1_epi32(width - 1);
  __m128i least = _mm_set1_epi32(INT_MAX), most = _mm_set1_epi32(INT_MIN);
  for (int i = 0; i < m_count; i += 4) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_least + i));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_most + i));
    const __m128i unchanged = _mm_cmpgt_epi32(first, last);
    const int rows = _mm_movemask_ps(_mm_castsi128_ps(unchanged)) ^ 0xF;
    if (rows == 0) continue;
    const int y = m_first + i;
    if (extent.rowMin == INT_MAX) extent.rowMin = y + __builtin_ctz(rows);
    extent.rowMax = y + 31 - __builtin_clz(static_cast<unsigned>(rows));
    // The unchanged rows keep INT_MAX and INT_MIN, which leave the spans
    // and the columns as they are.
    const __m128i wider = _mm_andnot_si128(unchanged, _mm_set1_epi32(1));
    const __m128i wideFirst =
        _mm_sub_epi32(first, _mm_and_si128(wider, _mm_cmpgt_epi32(first, zero)));
    const __m128i wideLast =
        _mm_add_epi32(last, _mm_and_si128(wider, _mm_cmplt_epi32(last, lastColumn)));
    least = _mm_min_epi32(least, wideFirst);
    most = _mm_max_epi32(most, wideLast);
    if (i + 4 <= m_rows && y + 4 <= spanRows) {
      auto* firsts = reinterpret_cast<__m128i*>(spanFirst + y);
      auto* lasts = reinterpret_cast<__m128i*>(spanLast + y);
      _mm_storeu_si128(firsts, _mm_min_epi32(_mm_loadu_si128(firsts), wideFirst));
      _mm_storeu_si128(lasts, _mm_max_epi32(_mm_loadu_si128(lasts), wideLast));
      continue;
    }
    alignas(16) int firstOf[4], lastOf[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(firstOf), wideFirst);
    _mm_store_si128(reinterpret_cast<__m128i*>(lastOf), wideLast);
    for (int k = 0; k < 4 && i + k < m_rows && y + k < spanRows; ++k) {
      if (!((rows >> k) & 1)) continue;
      spanFirst[y + k] = std::min(spanFirst[y + k], firstOf[k]);
      spanLast[y + k] = std::max(spanLast[y + k], lastOf[k]);
    }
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
  if (extent.rowMin <= extent.rowMax && spanRows > 0) {
    DilateSpans(spanFirst, spanLast, spanRows, extent.rowMin, extent.rowMax);
  }
  return extent;
}
