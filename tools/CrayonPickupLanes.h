#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/StrokeInputState.h"

// The crayon's pickup for eight samples at once where neither the cell
// crossed nor the paint source changes the sample's colour (each is laid by
// no alpha, or has the RGB of a sample that is opaque): only the metallic
// value and the shine move, by the sample's weight. The AVX2 form takes
// the weight's float step of CCrayonNew::PickUpPaint without contraction
// and rounds it as the single call does; it is called only where the
// processor has it.

// What the samples of one sweep share, read once from the crayon.
struct SCrayonPickup {
  const SNibProfileSample* profile;
  PixelARGB paint;
  uint32_t metallic;
  // The share of the crossed colour smeared in, plus one.
  uint32_t taken;
  // 255 times the pressure's fifth power: times the profile, the weight.
  float weightScale;
  // The shine the samples move toward.
  uint32_t shine;
};

// Every sample of head over the cell under it (null: none, left as it is),
// eight at a time; bit k % 64 of left[k / 64] is set for each sample k
// left for the single call (the cell or the paint colour changes the
// sample's, or the weight rounds beyond the range the lanes round as a
// cell does). PickUpPaint reads the cell and no other sample, so the
// single calls may follow.
void CrayonRefreshTipAvx2(const SCrayonPickup& pickup, SPaintSample* head,
                          CPaintCell* const under[SStrokeInputState::kPaintSamples],
                          uint64_t left[2]);
