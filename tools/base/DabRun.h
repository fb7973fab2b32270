#pragma once
#include "paint/cells/PaintCell.h"

// Consecutive cells of one row of a piece with what the dab engine needs
// of each, handed to the engine in one call (CToolBase::ComputeDabRun) so
// that it keeps what the cells share out of the per-cell work.
struct SDabRun {
  static constexpr int kCapacity = 64;

  CPaintCell* cells[kCapacity];
  int grain[kCapacity];
  float alongAcross[kCapacity][2];
  float widths[kCapacity];
  int coverage[kCapacity];
  int count = 0;
};
