// The rectangle of the stroke being drawn: every cell with coverage.
#include <algorithm>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kUnset = 0x3FFFFFF;

// The grown bounds, inclusive.
struct SCoverageBounds {
  int left = kUnset;
  int top = kUnset;
  int right = -kUnset;
  int bottom = -kUnset;

  bool Found() const { return right >= left; }
  void Add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// Walks columns [from, to) of one row; calls hit(col) for every covered
// cell until it answers false.
template <class Hit>
void ScanRow(CPaintCellNav& nav, int row, int from, int to, Hit hit) {
  if (from >= to) return;
  nav.SeekTransit(from, row, 0);
  for (int col = from; col < to; ++col) {
    const uint16_t* value = nav.NextTransitValue(0);
    if (!value) return;  // the tile cannot be locked: no coverage to find
    if (*value && !hit(col)) return;
  }
}

}  // namespace

tCRect CPaintCellMap::GetTransitBounds() {
  SCoverageBounds found;
  for (int i = 0; i < transitTiles.GetSize(); ++i) {
    if (!transitTiles.GetBuffer()[i]) continue;
    const tCRect tileRect = GetTileRect(i);
    CPaintCellNav nav(this, &tileRect);
    const int originX = nav.GetRect().left;
    const int width = nav.GetWidth();
    for (int row = 0; row < nav.GetHeight(); ++row) {
      const int y = nav.GetRect().top + row;
      bool rowHit = false;
      auto first = [&](int col) {
        found.Add(originX + col, y);
        rowHit = true;
        return false;
      };
      auto every = [&](int col) {
        found.Add(originX + col, y);
        rowHit = true;
        return true;
      };
      const int leftEnd = found.Found() ? std::clamp(found.left - originX, 0, width) : width;
      ScanRow(nav, row, 0, leftEnd, first);
      if (found.Found()) ScanRow(nav, row, std::max(0, found.right + 1 - originX), width, every);
      if (!rowHit && found.Found() && (y < found.top || y > found.bottom)) {
        ScanRow(nav, row, std::clamp(found.left - originX, 0, width),
                std::clamp(found.right + 1 - originX, 0, width), first);
      }
    }
  }
  if (!found.Found()) return {-1, -1, -1, -1};
  return {found.left, found.top, found.right, found.bottom};
}
