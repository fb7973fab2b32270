#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/StrokeInputState.h"

// The palette knife blade's pickup (CPaletteKnifeNew::PickUpPaint) for
// eight samples at once where the colour it takes from the cell, if any,
// mixes plainly: the same paint, or either side without paint. The AVX2 form
// takes every float step in its order, without contraction, and every
// integer step within 32 bits, so that each lane gives the single call's
// sample; it is called only where the processor has it.

// What the samples of one sweep share, read once from the knife.
struct SKnifePickup {
  const SNibProfileSample* profile;
  float pressure;
};

// Every sample of head over the cell under it (null: none), eight at a
// time; bit k % 64 of left[k / 64] is set for each sample k left for the
// single call: one that mixes two paints or takes an amount the lanes do
// not, a metallic value beyond 31 bits, or a value beyond what the lanes
// round.
// PickUpPaint reads the cell and no other sample, so the single calls may
// follow.
void PickUpInLanesAvx2(const SKnifePickup& pickup, SPaintSample* head,
                       CPaintCell* const under[SStrokeInputState::kPaintSamples], uint64_t left[2]);
