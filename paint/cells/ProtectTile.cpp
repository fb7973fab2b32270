/*
 * Blends one tile toward another through a mask, or returns 0 when any pointer is null.
 */
#include "paint/cells/ProtectTile.h"

#include "paint/cells/PaintCellTile.h"

int ProtectTileByMask(CPaintCellMap::CPaintCellTile* current, CPaintCellMap::CPaintCellTile* backup,
                      CImNav16* mask) {
  if (!current || !backup || !mask) return 0;
  return current->BlendTowardMasked(backup, mask);
}
