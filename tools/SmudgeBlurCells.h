#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/SmudgeNew.h"

// The blur pass's blurred cells along a row of its capture images, as the
// blend-back mixes the layer toward them: eight at a time in AVX2 lanes
// where the processor has them, with the same values, else one by one.
namespace smudge {

// The rows of the four blurred images at one box row.
struct SBlurredRow {
  const uint32_t* alphaRed;
  const uint32_t* greenBlue;
  const uint32_t* depthAttribute;
  const uint16_t* last;
};

// The blurred cells of box positions first .. end - 1 into cells[first ..
// end - 1]; the all-zero cell where the blurred alpha is 0.
void BlurredCellsOfRow(const SBlurredRow& row, const CSmudgeNew::SBlurSummary& summary, int first,
                       int end, CPaintCell* cells);

// The lanes' part, from first in whole eights: the first position left.
int BlurredCellsAvx2(const SBlurredRow& row, const CSmudgeNew::SBlurSummary& summary, int first,
                     int end, CPaintCell* cells);

}  // namespace smudge
