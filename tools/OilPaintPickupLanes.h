#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/base/StrokeInputState.h"

// The oil brush's pickup for eight bristles at once where nothing is picked
// up: no cell under the bristle, or a bare one (no paint, nothing wet), and
// a metallic value within a byte. The AVX2 form takes every float step of
// COilPaintNew::PickUpPaint in its order, without contraction, so that
// each lane gives the single call's sample; it is called only where the
// processor has it, with the brush's settings finite.

inline constexpr int kPickupLanes = 8;

// What the bristles of one sweep share, read once from the brush.
struct SOilPickup {
  const SNibProfileSample* profile;
  // Every bristle's streak noise.
  const float* streaks;
  float pressure;
  float thinners;
  // The most one bristle lays.
  float most;
  // A fully loaded brush never runs dry.
  int fullyLoaded;
  // No paint loaded: over a bare cell the brush works as over dry paint.
  int unloaded;
  // The paint is dry: no cell counts as wet.
  int dry;
};

// Every bristle of head over the cell under it (null: none) that picks
// nothing up, eight at a time; bit k % 64 of left[k / 64] is set for each
// bristle k left for the single call (a cell with paint or wet under it, or
// a metallic value beyond a byte). PickUpPaint reads the cells and no
// other bristle, so the single calls may follow.
void PickUpNothingAvx2(const SOilPickup& pickup, SPaintSample* head,
                       CPaintCell* const under[SStrokeInputState::kPaintSamples], uint64_t left[2]);
