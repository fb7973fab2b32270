#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"

// The canvas cells the deposit mixes, gathered across its pieces and rows
// until they fill the list, so that the lanes mix them eight at a time
// however few of them each piece changes. Each cell comes once.
struct SWetMixes {
  static constexpr int kCapacity = 256;
  CPaintCell* cells[kCapacity];
  // The cell laid on each, and its mix share before it is squared.
  CPaintCell laid[kCapacity];
  float mix[kCapacity];
  // Each cell's alpha before its mix, for a layer that keeps transparency.
  uint8_t alphas[kCapacity];
  int count = 0;
};

// Each cell of the list moved toward its laid cell by the square of its
// mix share, as CPaintColourMixer::LerpCells moves it, and marked wet.
void MixWetCells(const SWetMixes& mixes);
// The same eight cells at a time, for the mixer's plain blending alone,
// with the very bytes; called only where the processor has AVX2 (and so
// FMA).
void MixWetCellsAvx2(const SWetMixes& mixes);
