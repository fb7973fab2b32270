#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "tools/base/DabRun.h"

class CNibPaintSums;
struct SNibProfileSample;
struct SPaintSample;
struct SPenInkAlphas;

// What every cell of a piece of the pen shares, read once for a run and
// kept in locals: the cells' bytes may alias any of the tool's fields, so
// the compiler would read them again for every cell.
struct SPenPiece {
  int kind;
  bool reversed;
  // A nib below the thin-line limit lays its deposit scaled by thinFactor.
  bool thin;
  float thinFactor;
  int oldMin, newMin, oldMax, newMax;
  float oldPressure, pressureStep;
  float wetness;
  bool opaque;
  // How much of the nib's channel opaque ink keeps against the paper's.
  uint32_t keep;
  int metallic;
  // The nib's profile and both heads' samples.
  const SNibProfileSample* profile;
  const SPaintSample* older;
  const SPaintSample* newer;
};

// What the ink does to a cell once the nib's colour and cover there are
// known: the alpha it lays (0 lays none), the cell's depth after the nib
// pressed it, and the share of the cell's alpha (0..256) that wet
// transparent ink leaves where no depth is left.
struct SPenCellTerms {
  int alpha;
  int depth;
  int thinned;
};

// The terms of a run's cells side by side.
struct SPenRunTerms {
  int alpha[SDabRun::kCapacity];
  int depth[SDabRun::kCapacity];
  int thinned[SDabRun::kCapacity];
};

// The ink's colour and the nib's cover at the cells of a body piece's run,
// as the cell-by-cell read finds them, where all eight of an eight read a
// point between two samples. Returns the eights it leaves, bit k for cells
// 8k..8k + 7: those whose cells average the samples, or whose places stray
// beyond what the lanes round as that read does. Compiled for AVX2: call
// only where the processor has it.
uint32_t PenPointInkAvx2(const SPenPiece& piece, const SDabRun& run, PixelARGB* nibs,
                         float* covers);

// The ink's colour and the nib's cover at the cells of a body piece's run
// that average the samples, as the cell-by-cell read finds them, the
// colour out of both heads' sums over each cell's span. Returns the cells
// it leaves to that read, bit i for cell i: those that read a point, whose
// span's ends stray beyond what the lanes round, or where the heads do not
// both hold paint. Compiled for AVX2: call only where the processor has it,
// with the sums built for it.
uint64_t PenAveragedInkAvx2(const SPenPiece& piece, const CNibPaintSums& sums,
                            const SDabRun& run, PixelARGB* nibs, float* covers);

// PenAveragedInkAvx2 where both heads hold one RGB throughout: the colour
// is that RGB with the alpha averaged out of both heads' alphas, eight
// cells at a time. Returns the cells it leaves to the cell-by-cell read, as
// PenAveragedInkAvx2 does, and those whose place along the piece is not
// finite, where that read's blend of the RGB comes to none. Compiled for
// AVX2: call only where the processor has it, with the alphas ready.
uint64_t PenOneColourInkAvx2(const SPenPiece& piece, const SPenInkAlphas& alphas,
                             const SDabRun& run, PixelARGB* nibs, float* covers);

// The terms of the run's cells eight at a time from the nib's colours and
// covers at them, every float step in the cell-by-cell form's order so that
// each lane rounds as that form's cell does, and the ink laid into the
// cells that take no mixing: those it lays nothing on, bare ones, and
// opaque ones under ink laid whole. Returns the cells it leaves, bit i for
// cell i, for the cell-by-cell form to lay from their terms; unrounded
// receives the eights, bit k for cells 8k..8k + 7, whose values stray
// beyond what the lanes round as that form does, whose terms are left
// unwritten too. Compiled for AVX2: call only where the processor has it.
uint64_t PenInkCellsAvx2(const SPenPiece& piece, const SDabRun& run, const PixelARGB* nibs,
                         const float* covers, SPenRunTerms* terms, uint32_t* unrounded);
