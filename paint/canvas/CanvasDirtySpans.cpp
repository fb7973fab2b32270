/*
 * Tracks which part of the canvas has changed, as an inclusive first and last column per row plus
 * one overall range of rows and one of columns. An empty range runs from INT_MAX to -1, so min and
 * max widen it with no special case. ResetDirtySpans clears only rows inside the overall range, so
 * code that writes spans through the raw pointers must also report its rows with AddDirtyRows.
 */
#include <algorithm>

#include "paint/canvas/Canvas.h"

int CCanvas::SpanRows() const {
  return std::min({height, rowSpanFirst.GetSize(), rowSpanLast.GetSize()});
}

int CCanvas::GetRowSpanFirst(int y) const {
  return y >= 0 && y < SpanRows() ? rowSpanFirst.GetBuffer()[y] : INT_MAX;
}

int CCanvas::GetRowSpanLast(int y) const {
  return y >= 0 && y < SpanRows() ? rowSpanLast.GetBuffer()[y] : -1;
}

// Null unless both arrays cover every row, so a non-null result can be indexed up to height - 1.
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
    // x1 is exclusive but spans are inclusive: x0 = 2 and x1 = 5 give 2 to 4.
    last[y] = std::max(last[y], x1 - 1);
  }
  dirtyRowFirst = std::min(dirtyRowFirst, y0);
  dirtyRowLast = std::max(dirtyRowLast, y1 - 1);
  AddDirtyColumns(x0, x1 - 1);
}

void CCanvas::ResetDirtySpans() {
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
