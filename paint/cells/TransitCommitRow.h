#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/PaintCombiners.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/TransitCommitLookups.h"

// A stroke as its commit lays it into the paint cells.
struct STransitStroke {
  PixelARGB colour;
  uint32_t shine;     // 0..255
  uint32_t metallic;  // 0..255
  int keepAlpha;
  tColourCombiner combiner;
  SCommitWeightCurve weights;
};

// Whether the stroke's combiner is one of the normal ones, which depend on
// their arguments alone: the vector steps lay them inline, and the commit
// may spread their tiles over the job group.
bool CombinesNormally(const STransitStroke& stroke);

// Whether the stroke's combiner takes the cell where the source is clear
// and the source where the cell is clear, the glaze: the vector steps lay
// those cells inline and pass the others to it one by one, in order.
bool TakesEitherSideWhereClear(const STransitStroke& stroke);

// The commit's cell step over count cells and their coverage: every cell
// whose coverage weighs more than 0 takes the stroke. With the reference
// kernels cell by cell through the combiner and the lookups' weights;
// otherwise, for the normal combiners and lookups with mixes, and for the
// glaze, a register of cells at a time in SSE4.2 or AVX2, giving the same
// cells bit for bit.
void CommitTransitRow(const STransitStroke& stroke, CTransitCommitLookups& lookups,
                      const uint16_t* coverage, CPaintCell* cells, int count,
                      ELayerRowKernels kernels);

// The AVX2 steps, for processors that have it: whole registers from the
// first cell; returns how many cells they laid.
int CommitTransitRowAvx2(const STransitStroke& stroke, CTransitCommitLookups& lookups,
                         const uint16_t* coverage, CPaintCell* cells, int count);
