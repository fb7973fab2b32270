#include "framework/imaging/BilinearPixel.h"
#include "paint/cells/PaintCellNav.h"

const CPaintCell* CPaintCellNav::PeekCell(int col, int row) {
  const int x = rect.left + col;
  const int y = rect.top + row;
  const int index = map->GetTileIndex(x, y);
  if (!cell || cell != peekBase || index != tileIndex) {
    ReleasePaintTile();
    tileIndex = index;
    FetchPaintTile(0, 0);
    peekBase = cell;
    if (!cell) return nullptr;
  }
  return peekBase + ((y & 127) << 7) + (x & 127);
}

void CPaintCellNav::SampleCell(int u, int v, CPaintCell* out) {
  const int x0 = u >> 16;
  const int y0 = v >> 16;
  *out = {};
  if (x0 < -1 || y0 < -1 || x0 >= width || y0 >= height) return;
  constexpr int kLastInTile = CPaintCellMap::kTileSize - 1;
  if (x0 >= 0 && y0 >= 0 && x0 < width - 1 && y0 < height - 1 &&
      ((rect.left + x0) & kLastInTile) != kLastInTile &&
      ((rect.top + y0) & kLastInTile) != kLastInTile) {
    // All four in one tile: one look-up, the others beside and below it.
    const CPaintCell* c = PeekCell(x0, y0);
    if (!c) return;
    const CPaintCell* below = c + CPaintCellMap::kTileSize;
    if (c[0].HoldsPaint() || c[1].HoldsPaint() || below[0].HoldsPaint() || below[1].HoldsPaint())
      out->Bilerp(c[0], c[1], below[0], below[1], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
    return;
  }
  CPaintCell q[4] = {};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + (i & 1);
    const int y = y0 + (i >> 1);
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    if (const CPaintCell* c = PeekCell(x, y)) {
      q[i] = *c;
      any = any || c->HoldsPaint();
    }
  }
  if (any) out->Bilerp(q[0], q[1], q[2], q[3], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
}

void CPaintCellNav::SampleColour(int u, int v, PixelARGB* out) {
  const int x0 = u >> 16;
  const int y0 = v >> 16;
  *out = 0;
  if (x0 < -1 || y0 < -1 || x0 >= width || y0 >= height) return;
  PixelARGB q[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int x = x0 + (i & 1);
    const int y = y0 + (i >> 1);
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    if (const CPaintCell* c = PeekCell(x, y)) q[i] = c->colour;
  }
  if ((q[0] | q[1] | q[2] | q[3]) >> 24)
    *out = BilinearPixel(q[0], q[1], q[2], q[3], (u >> 8) & 0xFF, (v >> 8) & 0xFF);
}
