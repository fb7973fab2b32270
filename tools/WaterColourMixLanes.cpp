// The deposit's mixing one cell at a time, in either of the mixer's models.
#include "tools/WaterColourMixLanes.h"

#include "paint/blend/PaintColourMixer.h"

void MixWetCells(const SWetMixes& mixes) {
  for (int i = 0; i < mixes.count; ++i) {
    g_paintColourMixer.LerpCells(*mixes.cells[i], mixes.laid[i], mixes.mix[i] * mixes.mix[i]);
    mixes.cells[i]->SetWet(1);
  }
}
