// The mask and the dirty spans of passes that write transit coverage.
#include "tools/base/TransitCells.h"

#include <algorithm>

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

void CDirtyRows::AddRows(CStrokeCanvas* canvas, int top, const int* first, const int* last,
                         int count) {
  int* rowFirst = canvas ? canvas->GetRowSpanFirst() : nullptr;
  int* rowLast = canvas ? canvas->GetRowSpanLast() : nullptr;
  // Kept apart from the members, which the stores to the canvas's tables
  // would otherwise make the loop read back at every row.
  int least = INT_MAX, most = -1, firstRow = INT_MAX, lastRow = -1;
  for (int i = 0; i < count; ++i) {
    if (last[i] < first[i]) continue;
    const int y = top + i;
    if (canvas) {
      rowFirst[y] = std::min(rowFirst[y], first[i]);
      rowLast[y] = std::max(rowLast[y], last[i]);
    }
    least = std::min(least, first[i]);
    most = std::max(most, last[i]);
    firstRow = std::min(firstRow, y);
    lastRow = y;
  }
  m_rowFirst = std::min(m_rowFirst, firstRow);
  m_rowLast = std::max(m_rowLast, lastRow);
  // The canvas keeps one range of columns: the rows' widest at once gives
  // what each row's would.
  if (canvas && most >= least) canvas->AddDirtyColumns(least, most);
}

void CDirtyRows::Finish(CStrokeCanvas* canvas) {
  if (canvas && m_rowLast >= m_rowFirst) canvas->AddDirtyRows(m_rowFirst, m_rowLast);
}
