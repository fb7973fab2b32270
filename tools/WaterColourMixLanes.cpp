// The deposit's mixing one cell at a time, in either of the mixer's models.
#include "tools/WaterColourMixLanes.h"

#include "paint/blend/PaintColourMixer.h"

void MixWetDeposit(CPaintCell* cells, const SWetLaid& laid, const SWetShapes& shapes, int count) {
  for (int i = 0; i < count; ++i) {
    if (!(laid.changed[i / 64] >> (i % 64) & 1u)) continue;
    g_paintColourMixer.LerpCells(cells[i], laid.laid[i], shapes.mix[i] * shapes.mix[i]);
    cells[i].SetWet(1);
  }
}
