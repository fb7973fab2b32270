#pragma once
#include <cstdint>

#include "tools/OilPaintDabLanes.h"

// A nib profile's first channels in a row, as the eight-cell paint reads
// (ReadOilNibAvx2) take them: zeros past the profile's samples, and for
// each sample the first of the run of equal first channels that it ends.
struct SNibEdges {
  float edges[kOilEdgeSamples] = {};
  uint8_t alikeFrom[SStrokeInputState::kPaintSamples] = {};

  // Taken anew from the profile.
  void Take(const SNibProfileSample* profile);
};
