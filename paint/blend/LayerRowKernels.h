#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Laying a run of layer colours over a canvas row with a layer blend mode,
// the inner loop of row blending. The vector forms give the per-pixel
// combiners' results bit for bit, a register of pixels at a time, for every
// mode but dissolve (which draws pixel by pixel).

// Which instructions lay the row: the per-pixel combiners alone (the
// reference), SSE4.2 (every processor the binaries run on), or AVX2 with
// FMA, where the processor has both.
enum class ELayerRowKernels { kReference, kSse42, kAvx2 };

// The blended colours (alpha 0) of the colour and luminosity modes for one
// pair, by the row kernels' own L*a*b* steps, so that the per-pixel
// combiners give the kernels' results.
PixelARGB LabColourOf(PixelARGB base, PixelARGB top);
PixelARGB LabLuminosityOf(PixelARGB base, PixelARGB top);

// The fastest the processor runs.
ELayerRowKernels BestLayerRowKernels();

// Lays count top colours, read every stride words (1 for a row of pixels,
// 2 for paint cells, whose colour comes first), their alpha scaled by
// op/256 (0..256), over row with the blend mode (as SelectLayerBlendMode
// numbers it, ending with NormalOver, which becomes the thread's current
// normal combiner). Top colours that scale to alpha 0 leave the row; a
// dissolve pixel i draws from the seed firstSeed + i.
void BlendLayerRow(int mode, uint32_t op, uint32_t firstSeed, const uint32_t* top, int stride,
                   PixelARGB* row, int count,
                   ELayerRowKernels kernels = BestLayerRowKernels());

// A run of top colours from another place (a tile's cells) laid over the
// row from column start on.
struct SLayerRowRun {
  const uint32_t* top;
  int start;
  int count;
};

// BlendLayerRow over each run in turn, the mode chosen once for all of
// them; the dissolve pixel at column x of the row draws from the seed
// firstSeed + x. The colours of the next run are asked for while one is
// laid.
void BlendLayerRuns(int mode, uint32_t op, uint32_t firstSeed, const SLayerRowRun* runs,
                    int runCount, int stride, PixelARGB* row,
                    ELayerRowKernels kernels = BestLayerRowKernels());
