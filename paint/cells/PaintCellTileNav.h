#pragma once
#include <cstdint>

#include "framework/imaging/ImNavBase.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"

// Walks one tile (or a rectangle of it, clipped to the tile) as a plain
// image: cell (col, row) is GetPixels() + row x GetStride() + col. Locks on
// construction, unlocks when destroyed.
class CPaintCellMap::CPaintCellTileNav : public CImNavT<CPaintCell> {
 public:
  explicit CPaintCellTileNav(CPaintCellTile* tile, const tCRect* rect = nullptr);
  ~CPaintCellTileNav() override;

  void Fill(const CPaintCell& value);
  // The colour at a 16.16 position relative to the locked rectangle, cells
  // outside it counting as transparent: 0 left of or above -1.0 and at or
  // beyond the width or height.
  PixelARGB SampleColour(int x, int y) const;

 private:
  PixelARGB ColourAt(int col, int row) const;
};
