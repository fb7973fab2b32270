/*
 * Tracks which pixels have changed as one column span per row, plus a bounding box over rows and
 * columns. Both ends are inclusive, and empty is INT_MAX for the first and -1 for the last, so a
 * plain min and max widens even an empty range. Marking widens spans and box together, while
 * resetting uses the row box to find the spans to clear.
 */
#include <algorithm>
#include <new>

#include "canvas/Canvas.h"

// Taking the smallest of the three keeps any row below the result a valid index into both stores,
// even when they are shorter than the canvas is high.
int CCanvas::SpanRows() const {
  const int64_t rows = std::min({int64_t{height}, rowSpanFirst.GetSize(), rowSpanLast.GetSize()});
  return static_cast<int>(rows);
}

int CCanvas::GetRowSpanFirst(int y) const {
  return y >= 0 && y < SpanRows() ? rowSpanFirst.GetBuffer()[y] : INT_MAX;
}

int CCanvas::GetRowSpanLast(int y) const {
  return y >= 0 && y < SpanRows() ? rowSpanLast.GetBuffer()[y] : -1;
}

void CCanvas::GetDirtyColumnsOfRows(int first, int last, int* colFirst, int* colLast) const {
  *colFirst = dirtyColFirst;
  *colLast = dirtyColLast;
  for (int y = std::max(first, 0); y <= std::min(last, SpanRows() - 1); ++y) {
    *colFirst = std::min(*colFirst, rowSpanFirst.GetBuffer()[y]);
    *colLast = std::max(*colLast, rowSpanLast.GetBuffer()[y]);
  }
}

// Null unless both stores cover the full height, so a caller with a pointer can index every row.
int* CCanvas::GetRowSpanFirst() { return SpanRows() == height ? rowSpanFirst.GetBuffer() : nullptr; }

int* CCanvas::GetRowSpanLast() { return SpanRows() == height ? rowSpanLast.GetBuffer() : nullptr; }

void CCanvas::AddDirtyRows(int first, int last) {
  dirtyRowFirst = std::min(dirtyRowFirst, std::max(first, 0));
  dirtyRowLast = std::max(dirtyRowLast, std::min(last, height - 1));
}

void CCanvas::AddDirtyColumns(int x0, int x1) {
  dirtyColFirst = std::min(dirtyColFirst, std::max(x0, 0));
  dirtyColLast = std::max(dirtyColLast, std::min(x1, width - 1));
}

// Takes exclusive x1 and y1 but stores inclusive ends: (-3, 2, 5, 4) on a 10 by 10 canvas with
// full stores gives rows 2 and 3 the span 0 to 4.
void CCanvas::MarkDirtyRect(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width);
  y0 = std::max(y0, 0);
  // Rows without span entries stay clean, so a canvas without stores
  // records nothing.
  y1 = std::min(y1, SpanRows());
  if (x0 >= x1 || y0 >= y1) return;
  int* first = rowSpanFirst.GetBuffer();
  int* last = rowSpanLast.GetBuffer();
  for (int y = y0; y < y1; ++y) {
    first[y] = std::min(first[y], x0);
    last[y] = std::max(last[y], x1 - 1);
  }
  dirtyRowFirst = std::min(dirtyRowFirst, y0);
  dirtyRowLast = std::max(dirtyRowLast, y1 - 1);
  AddDirtyColumns(x0, x1 - 1);
}

void CCanvas::ResetDirtySpans() {
  // Only rows inside the box are cleared, so code that writes spans through the raw pointers must
  // also call AddDirtyRows, or its spans outlive the reset.
  const int rowEnd = std::min(dirtyRowLast + 1, SpanRows());
  int* first = rowSpanFirst.GetBuffer();
  int* last = rowSpanLast.GetBuffer();
  for (int y = std::max(dirtyRowFirst, 0); y < rowEnd; ++y) {
    first[y] = INT_MAX;
    last[y] = -1;
  }
  dirtyRowFirst = INT_MAX;
  dirtyRowLast = -1;
  dirtyColFirst = INT_MAX;
  dirtyColLast = -1;
}

CCanvas::SDirtySnapshot CCanvas::SaveDirtySpans() const {
  SDirtySnapshot snapshot;
  snapshot.rowFirst = dirtyRowFirst;
  snapshot.rowLast = dirtyRowLast;
  snapshot.colFirst = dirtyColFirst;
  snapshot.colLast = dirtyColLast;
  try {
    for (int y = std::max(dirtyRowFirst, 0); y <= std::min(dirtyRowLast, SpanRows() - 1); ++y) {
      snapshot.spanFirst.push_back(rowSpanFirst.GetBuffer()[y]);
      snapshot.spanLast.push_back(rowSpanLast.GetBuffer()[y]);
    }
  } catch (const std::bad_alloc&) {
    // A failed push can leave the two lists unequal, so both are dropped and the box alone stands
    // in.
    snapshot.spanFirst.clear();
    snapshot.spanLast.clear();
    snapshot.wholeBox = true;
  }
  return snapshot;
}

void CCanvas::RestoreDirtySpans(const SDirtySnapshot& snapshot) {
  ResetDirtySpans();
  if (snapshot.wholeBox) {
    // Coarser than what was saved: each row gets the full column range of the box, so no saved
    // mark inside it is lost.
    MarkDirtyRect(snapshot.colFirst, snapshot.rowFirst, snapshot.colLast + 1, snapshot.rowLast + 1);
    return;
  }
  // Same clamp as in SaveDirtySpans, so entry i belongs to row first + i.
  const int first = std::max(snapshot.rowFirst, 0);
  for (size_t i = 0; i < snapshot.spanFirst.size(); ++i) {
    const int y = first + static_cast<int>(i);
    if (y >= SpanRows()) break;
    rowSpanFirst.GetBuffer()[y] = snapshot.spanFirst[i];
    rowSpanLast.GetBuffer()[y] = snapshot.spanLast[i];
  }
  dirtyRowFirst = snapshot.rowFirst;
  dirtyRowLast = snapshot.rowLast;
  dirtyColFirst = snapshot.colFirst;
  dirtyColLast = snapshot.colLast;
}
