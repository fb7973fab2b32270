#pragma once
#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeNew.h"

// The blur pass's cells into its capture images and its blurred cells out
// of them along a row, eight at a time in AVX2 lanes where the processor
// has them, with the same values, else one by one.
namespace smudge {

// The first value a band met and whether another followed.
struct SSeen {
  int value = -1;
  int varies = 0;
  void Note(int v) {
    if (value < 0) {
      value = v;
    } else if (v != value) {
      varies = 1;
    }
  }
  // Into the summary's value and flag: flags are only ever set.
  void MergeInto(int* recorded, int* flag) const {
    if (value >= 0) {
      if (*recorded < 0) {
        *recorded = value;
      } else if (*recorded != value) {
        *flag = 1;
      }
    }
    *flag |= varies;
  }
};

// What a band's capture found, for the summary.
struct SCaptureNotes {
  int notOpaque = 0;
  int coverage = 0;
  SSeen depth, attribute, last;
};

// The rows of the four capture images at one box row.
struct SCaptureRow {
  uint32_t* alphaRed;
  uint32_t* greenBlue;
  uint32_t* depthAttribute;
  uint16_t* last;
};

// Box positions first .. end - 1 of a row captured from the layer cells
// that lie there, cells[0] at first.
void CaptureCells(const CPaintCell* cells, const SCaptureRow& row, int first, int end,
                  SCaptureNotes* notes);

// The lanes' part, from first in whole eights: the first position left.
int CaptureCellsAvx2(const CPaintCell* cells, const SCaptureRow& row, int first, int end,
                     SCaptureNotes* notes);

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

// The blend-back along a run of one row's cells of a tile, eight at a time
// in AVX2 lanes under plain blending, for targets without a mask: each
// cell of the disc (falloff not kOutsideDisc) moves toward its blurred
// cell by its falloff, except one without paint where nothing was blurred
// (alpha half 0 in alphaRed), keeping the layer's transparency as kept
// says; each comes out as the cell-by-cell walk leaves it. The columns of
// the disc in the run, which all join the row's dirty span. Only for
// processors that have AVX2 (ProcessorHasAvx2).
SChangedRun BlurLayDownRunAvx2(CPaintCell* cells, const CPaintCell* blurred, const float* falloffs,
                               const uint32_t* alphaRed, int count, const SKeptAlpha& kept);

}  // namespace smudge
