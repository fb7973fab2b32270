#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/StrokeInputState.h"

// What the pen's pickup of one sweep shares, read once from the pen: the
// alpha scale (1..256) of paint picked up from a cell without depth and
// from one with, each sample's refill from the pen, and the ink, whose
// alpha transparent ink pulls every sample's toward.
struct SPenPickup {
  const uint32_t* pickedScale;
  const PixelARGB* refills;
  PixelARGB ink;
  bool opaque;
};

// Every sample of head over the cell under it (null: none, left as it is),
// eight at a time where neither mix of CPenNew::PickUpPaint needs the
// mixer's blending: the paint picked up is laid by no alpha, and the
// refill by none, by all of it, over no alpha, or in the sample's own RGB.
// Bit k % 64 of left[k / 64] is set for each sample k left for the single
// call. PickUpPaint reads the cell and no other sample, so the single calls
// may follow. Compiled for AVX2: call only where the processor has it.
void PenPickUpAcrossAvx2(const SPenPickup& pickup, SPaintSample* head,
                         CPaintCell* const under[SStrokeInputState::kPaintSamples],
                         uint64_t left[2]);
