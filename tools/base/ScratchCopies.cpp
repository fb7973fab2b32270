/*
 * Brackets a banded fill: the noted tiles are copied into the scratch map beforehand, then the
 * same list patches each copy's leading cells from the layer. Both steps dereference scratchCells
 * unchecked, so FillMaskOf must have returned non-null first.
 */
#include "tools/base/ScratchCopies.h"

#include <algorithm>

#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"

namespace {

CPaintCell* CellsOf(CPaintCellMap& map, int index) {
  CPaintCellMap::CPaintCellTile* tile = map.GetTileUnlocked(index, 1);
  return tile ? tile->GetCells() : nullptr;
}

}  // namespace

const CImNav16* FillMaskOf(const SStrokeTarget& target) {
  return target.scratchCells && target.mask && target.mask->IsValid() ? target.mask : nullptr;
}

bool CopyScratchTilesAhead(const SStrokeTarget& target, const std::vector<SScratchCopy>& copies) {
  for (const SScratchCopy& copy : copies) {
    target.scratchCells->CopyTile(copy.index, target.paintCells->GetTileUnlocked(copy.index, 1));
    // The copy is judged by reading it back; tiles already copied stay.
    if (!CellsOf(*target.scratchCells, copy.index)) return false;
  }
  return true;
}

void CatchUpScratchTiles(const SStrokeTarget& target, const std::vector<SScratchCopy>& copies) {
  for (const SScratchCopy& copy : copies) {
    const CPaintCell* painted = CellsOf(*target.paintCells, copy.index);
    CPaintCell* kept = CellsOf(*target.scratchCells, copy.index);
    // The end is exclusive: firstCell 130 copies cells 0 to 129, 0 copies none.
    if (painted && kept) std::copy_n(painted, copy.firstCell, kept);
  }
}
