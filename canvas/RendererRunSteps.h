#pragma once
// The per-cell steps of a paint layer's row that neither tint nor
// selection touches, a register of cells at a time. Private to the
// renderer's sources; each gives what its per-cell form in
// RendererPaintRow.cpp gives.
#include <cstdint>

#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCell.h"

namespace render_band {

// The heights of count cells at the layer's opacity a (0..256) combined
// into heights by depth mode 0 (the larger) or 2 (the sum), in SSE4.2 or
// AVX2 (kAvx2); returns how many it combined, 0 for another mode.
int CombineRunHeightsInVectors(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                               int32_t* heights, ELayerRowKernels kernels);

// The row's attributes (gloss bits 16-23, metal bits 0-7, the other bits
// clear) of count cells moved toward each cell's own over the paper's
// attributes, by the cell's alpha at the layer's opacity a; returns how
// many it moved.
int MixRunAttributesInVectors(uint32_t paperAttribute, const CPaintCell* cells, int count,
                              uint32_t a, uint32_t* attributes, ELayerRowKernels kernels);

// Both at once over the same cells, for the row composed ahead: returns
// how many it did, 0 for a depth mode other than 0 and 2.
int CombineRunHeightsAndAttributesInVectors(int depthMode, uint32_t paperAttribute,
                                            const CPaintCell* cells, int count, uint32_t a,
                                            int32_t* heights, uint32_t* attributes,
                                            ELayerRowKernels kernels);

// The AVX2 forms, for processors that have it.
int CombineRunHeightsAvx2(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                          int32_t* heights);
int MixRunAttributesAvx2(uint32_t paperAttribute, const CPaintCell* cells, int count, uint32_t a,
                         uint32_t* attributes);
int CombineRunHeightsAndAttributesAvx2(int depthMode, uint32_t paperAttribute,
                                       const CPaintCell* cells, int count, uint32_t a,
                                       int32_t* heights, uint32_t* attributes);

}  // namespace render_band
