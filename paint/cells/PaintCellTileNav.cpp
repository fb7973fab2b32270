/*
 * Fills a locked rectangle of one tile with a single cell value and samples its colours
 * bilinearly, reading neighbours beyond its edges as 0.
 */
#include "paint/cells/PaintCellTileNav.h"

#include <algorithm>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/FixedPoint.h"
#include "paint/cells/PaintCellTile.h"

CPaintCellMap::CPaintCellTileNav::CPaintCellTileNav(CPaintCellTile* tile, const tCRect* rect)
    : CImNavT<CPaintCell>(tile, rect) {}

CPaintCellMap::CPaintCellTileNav::~CPaintCellTileNav() = default;

void CPaintCellMap::CPaintCellTileNav::Fill(const CPaintCell& value) {
  // Row by row, as a rectangle narrower than the tile leaves cells between its rows untouched.
  for (int y = 0; y < m_height; ++y) std::fill_n(GetRow(y), m_width, value);
}

PixelARGB CPaintCellMap::CPaintCellTileNav::ColourAt(int col, int row) const {
  if (col < 0 || row < 0 || col >= m_width || row >= m_height) return 0;
  return GetRow(row)[col].colour;
}

PixelARGB CPaintCellMap::CPaintCellTileNav::SampleColour(int x, int y) const {
  // Positions from -1.0 to 0 pass so the edge fades in: x = -0x8000 mixes column -1, read as 0,
  // equally with column 0.
  if (x < -0x10000 || y < -0x10000) return 0;
  const int col = FixedIndex(x);
  const int row = FixedIndex(y);
  if (col >= m_width || row >= m_height) return 0;
  return BilinearPixel(ColourAt(col, row), ColourAt(col + 1, row), ColourAt(col, row + 1),
                       ColourAt(col + 1, row + 1), static_cast<int>(FixedWeight(x)),
                       static_cast<int>(FixedWeight(y)));
}
