#pragma once
#include "paint/cells/PaintCellMap.h"

class CImNav16;

// Takes back the paint a protection mask covers: every cell of the current
// tile, up to the navigator's width and height (at most a tile), moves
// toward the same cell of the backup tile by
// d = 255 - (255 - low) x (255 - high) / 255, the stencils' and the
// selection's protection screened together. 0, or 5 when a tile cannot be
// locked; nothing for a null navigator or backup tile.
int ProtectTileByMask(CPaintCellMap::CPaintCellTile* current, CPaintCellMap::CPaintCellTile* backup,
                      CImNav16* mask);
