#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/StrokeInputState.h"

// The paint roller's pickup (CPaintRoller::PickUpPaint) for eight samples
// at once where nothing wet lies under them: no cell, or a cell without the
// wet flag, which only lays from the reserve and sets the sample's alpha.
// The AVX2 form takes every float step in its order, without contraction,
// so that each lane gives the single call's sample; it is called only where
// the processor has it.

// What the samples of one sweep share, read once from the roller.
struct SRollerPickup {
  const SNibProfileSample* profile;
  // The most one sample lays.
  float most;
  // The share of its reserve a sample over a cell lays: more in a click's
  // dab than in a rolling piece.
  float share;
};

// Every sample of head over the cell under it (null: none) with nothing wet
// there, eight at a time; bit k % 64 of left[k / 64] is set for each sample
// k left for the single call, with wet paint under it. PickUpPaint reads
// the cell and no other sample, so the single calls may follow.
void PickUpDryAvx2(const SRollerPickup& pickup, SPaintSample* head,
                   CPaintCell* const under[SStrokeInputState::kPaintSamples], uint64_t left[2]);
