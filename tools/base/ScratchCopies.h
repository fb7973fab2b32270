#pragma once
#include <cstdint>
#include <vector>

#include "tools/base/StrokeTarget.h"

// The copies of partly masked tiles into the scratch map when a pass runs
// in bands. A band copying a whole tile would read rows other bands are
// painting, so the pass is looked over first on the calling thread: each
// tile it will copy is copied before the bands start and, once they are
// done, takes over the cells the pass painted before it reached the tile's
// first partly masked pixel. The scratch map then holds what one thread
// would have kept.

// A tile the pass copies, and the cell (row-major within the tile) of its
// first partly masked pixel in the pass's order.
struct SScratchCopy {
  int index;
  int firstCell;
};

// The mask a fill honours: only with the scratch map beside it.
const CImNav16* FillMaskOf(const SStrokeTarget& target);

// A mask value (low byte the stencils', high byte 255 minus the selection)
// that keeps paint out of its cell entirely.
inline bool MaskBlocks(uint32_t value) { return (value & 0xFFu) == 0xFFu || (value >> 8) == 0xFFu; }

// Copies the noted tiles as they stand: false when one of them could not
// be copied (the pass must then run on one thread).
bool CopyScratchTilesAhead(const SStrokeTarget& target, const std::vector<SScratchCopy>& copies);

// After the pass: each copy takes the layer's cells before its first cell.
void CatchUpScratchTiles(const SStrokeTarget& target, const std::vector<SScratchCopy>& copies);
