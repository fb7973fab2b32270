// The mask and the dirty spans of passes that write transit coverage.
#include "tools/base/TransitCells.h"

#include <smmintrin.h>

#include <algorithm>
#include <bit>
#include <climits>

#include "paint/blend/MaskBlendAmount.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeTarget.h"

int TransitMaskAmount(const SStrokeTarget& target, int x, int y, std::mutex& lock) {
  const CImNav16* mask = target.mask;
  CPaintCellMap* scratch = target.scratchCells;
  if (!mask || !scratch || !mask->IsValid() || x >= mask->GetWidth() || y >= mask->GetHeight()) {
    return 0;
  }
  const int amount = static_cast<int>(MaskBlendAmount(mask->GetRow(y)[x]));
  if (amount == 0 || amount == 255 || !target.paintCells) return amount;
  const int index = target.paintCells->GetTileIndex(x, y);
  if (scratch->GetTileUnlocked(index, 1)) return amount;
  std::lock_guard<std::mutex> guard(lock);
  if (!scratch->GetTileUnlocked(index, 1)) {
    if (CPaintCellMap::CPaintCellTile* tile = target.paintCells->GetTile(index, 0)) {
      scratch->CopyTile(index, tile);
    }
  }
  return amount;
}

void CDirtyRows::EndRow(CStrokeCanvas* canvas, int y) {
  if (m_last < m_first) return;
  if (canvas) {
    int* first = canvas->GetRowSpanFirst();
    int* last = canvas->GetRowSpanLast();
    first[y] = std::min(first[y], m_first);
    last[y] = std::max(last[y], m_last);
    canvas->AddDirtyColumns(m_first, m_last);
  }
  m_rowFirst = std::min(m_rowFirst, y);
  m_rowLast = std::max(m_rowLast, y);
  m_first = INT_MAX;
  m_last = -1;
}

namespace {

// The columns and rows that rows top + i of first..last widen, kept apart
// from the members, which the stores to the canvas's tables would
// otherwise make the loops read back at every row.
struct SRowsReach {
  int least = INT_MAX, most = -1, firstRow = INT_MAX, lastRow = -1;
};

// The rows of first..last four at a time while four remain, into the
// canvas's tables rowFirst and rowLast, which hold every one of them: a
// row that did not change is written back as it was. The rows done.
int AddFourRowsAtATime(int* rowFirst, int* rowLast, int top, const int* first, const int* last,
                       int count, SRowsReach* reach) {
  __m128i least = _mm_set1_epi32(INT_MAX), most = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + i));
    const __m128i unchanged = _mm_cmpgt_epi32(from, to);
    const int changed = ~_mm_movemask_ps(_mm_castsi128_ps(unchanged)) & 0xF;
    if (changed == 0) continue;
    const int y = top + i;
    auto* spanFirst = reinterpret_cast<__m128i*>(rowFirst + y);
    auto* spanLast = reinterpret_cast<__m128i*>(rowLast + y);
    const __m128i oldFirst = _mm_loadu_si128(spanFirst), oldLast = _mm_loadu_si128(spanLast);
    _mm_storeu_si128(spanFirst,
                     _mm_blendv_epi8(_mm_min_epi32(oldFirst, from), oldFirst, unchanged));
    _mm_storeu_si128(spanLast, _mm_blendv_epi8(_mm_max_epi32(oldLast, to), oldLast, unchanged));
    least = _mm_min_epi32(least, _mm_blendv_epi8(from, _mm_set1_epi32(INT_MAX), unchanged));
    // An unchanged row's lanes are all ones: -1.
    most = _mm_max_epi32(most, _mm_or_si128(to, unchanged));
    reach->firstRow =
        std::min(reach->firstRow, y + std::countr_zero(static_cast<unsigned>(changed)));
    reach->lastRow = y + 31 - std::countl_zero(static_cast<unsigned>(changed));
  }
  least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0x4E));
  least = _mm_min_epi32(least, _mm_shuffle_epi32(least, 0xB1));
  most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0x4E));
  most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0xB1));
  reach->least = std::min(reach->least, _mm_cvtsi128_si32(least));
  reach->most = std::max(reach->most, _mm_cvtsi128_si32(most));
  return i;
}

}  // namespace

void CDirtyRows::AddRows(CStrokeCanvas* canvas, int top, const int* first, const int* last,
                         int count) {
  int* rowFirst = canvas ? canvas->GetRowSpanFirst() : nullptr;
  int* rowLast = canvas ? canvas->GetRowSpanLast() : nullptr;
  SRowsReach reach;
  int i = 0;
  if (rowFirst && rowLast && top >= 0 && top + count <= canvas->GetHeight()) {
    i = AddFourRowsAtATime(rowFirst, rowLast, top, first, last, count, &reach);
  }
  for (; i < count; ++i) {
    if (last[i] < first[i]) continue;
    const int y = top + i;
    if (canvas) {
      rowFirst[y] = std::min(rowFirst[y], first[i]);
      rowLast[y] = std::max(rowLast[y], last[i]);
    }
    reach.least = std::min(reach.least, first[i]);
    reach.most = std::max(reach.most, last[i]);
    reach.firstRow = std::min(reach.firstRow, y);
    reach.lastRow = y;
  }
  m_rowFirst = std::min(m_rowFirst, reach.firstRow);
  m_rowLast = std::max(m_rowLast, reach.lastRow);
  // The canvas keeps one range of columns: the rows' widest at once gives
  // what each row's would.
  if (canvas && reach.most >= reach.least) canvas->AddDirtyColumns(reach.least, reach.most);
}

void CDirtyRows::Finish(CStrokeCanvas* canvas) {
  if (canvas && m_rowLast >= m_rowFirst) canvas->AddDirtyRows(m_rowFirst, m_rowLast);
}
