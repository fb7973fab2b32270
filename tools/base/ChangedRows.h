#pragma once
#include <smmintrin.h>

#include <algorithm>
#include <climits>
#include <vector>

// The rows and columns a pass changed, for the canvas's dirty rows and
// columns.
struct SChangedExtent {
  int rowMin = INT_MAX, rowMax = INT_MIN;
  int least = INT_MAX, most = INT_MIN;
};

// The columns each row of a pass changed, gathered while the pass paints
// and put into the canvas's dirty spans once, at its end: a row painted in
// parts, or among four painted together, costs a min and a max, and a pass
// in bands takes the spans' lock once.
class CChangedRows {
 public:
  // For the rows first..end - 1, all within the map.
  CChangedRows(int first, int end);
  CChangedRows(const CChangedRows&) = delete;
  CChangedRows& operator=(const CChangedRows&) = delete;

  // Row y changed columns first..last; nothing where first > last.
  void Note(int y, int first, int last) {
    const int i = y - m_first;
    m_least[i] = std::min(m_least[i], first);
    m_most[i] = std::max(m_most[i], last);
  }
  // Rows y..y + 3, lane by lane, where HoldsFour(y).
  bool HoldsFour(int y) const { return y >= m_first && y + 4 <= m_first + m_count; }
  void NoteFour(int y, __m128i first, __m128i last) {
    auto* least = reinterpret_cast<__m128i*>(m_least + (y - m_first));
    auto* most = reinterpret_cast<__m128i*>(m_most + (y - m_first));
    _mm_storeu_si128(least, _mm_min_epi32(_mm_loadu_si128(least), first));
    _mm_storeu_si128(most, _mm_max_epi32(_mm_loadu_si128(most), last));
  }

  // Each changed row's columns, a column more on each side within
  // 0..width - 1, into spanFirst and spanLast for the rows above
  // spanRows, and then each span of the changed rows widened by those of
  // the rows above and below, the rows beyond both ends by theirs; the
  // changed rows and the widened columns of all. The notes are widened on
  // the way.
  SChangedExtent IntoSpans(int width, int* spanFirst, int* spanLast, int spanRows);

 private:
  // Rows top..bottom of the notes, widened, into their spans, then the
  // neighbours' spans into theirs.
  void IntoSpansOfRows(int* spanFirst, int* spanLast, int top, int bottom) const;

  static constexpr int kKeptRows = 256;

  int m_first;
  int m_rows;
  // The rows rounded up to four.
  int m_count;
  int* m_least;
  int* m_most;
  // Most passes' rows fit in these.
  alignas(16) int m_keptLeast[kKeptRows];
  alignas(16) int m_keptMost[kKeptRows];
  std::vector<int> m_more;
};
