// The palette knife's blade dabs a run of cells at a time: in the body of a
// stroke the blade's paint is read and the cells laid eight at a time,
// each as the single call lays it.
#include <algorithm>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/OilNibEights.h"
#include "tools/PaletteKnifeDabLanes.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/base/NibPaintRead.h"

void CPaletteKnifeNew::ComputeDabRun(const SDabRun& run) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  LayDabRun(run, hasAvx2 ? EDabRunForm::kAvx2 : EDabRunForm::kCellByCell);
}

void CPaletteKnifeNew::LayDabRun(const SDabRun& run, EDabRunForm form) {
  // The caps' frayed edges and a click's jittered reads go cell by cell.
  if (form == EDabRunForm::kCellByCell || segmentKind != kSegmentBody || !Blade()) {
    CToolBase::ComputeDabRun(run);
    return;
  }
  const SOilPiece piece =
      NibReadPiece(nibProfile, nibEdges, OldHd.paint, NewHd.paint, nibReversed, nibPaintSums);
  const SKnifeCellTerms terms{.oldPressure = OldHd.point.pressure,
                              .pressureStep = NewHd.point.pressure - OldHd.point.pressure,
                              .oldMin = OldHd.grainMin,
                              .newMin = NewHd.grainMin,
                              .oldMax = OldHd.grainMax,
                              .newMax = NewHd.grainMax};
  // Not cleared: an eight's reads fill all its lanes or none, the lanes
  // they leave are filled by the single reads, and the cells' lanes read
  // none past the run's end.
  SOilNib lanesNib;
  for (int i = 0; i < run.count; i += kOilLanes) {
    const int lanes = std::min(kOilLanes, run.count - i);
    ReadNibEight(piece, run, i, lanes, &lanesNib, [&](int cell, CPaintCell* paint) {
      const float* at = run.alongAcross[cell];
      float cover = 0.0f;
      ReadNibPaint(paint, &cover, at[0], nibReversed ? 1.0f - at[1] : at[1], run.widths[cell]);
      return cover;
    });
    // The deposits that mix, and an eight the lanes cannot round, cell by
    // cell.
    alignas(32) int32_t strength[kOilLanes];
    int mixes = 0;
    if (LayKnifeCellsAvx2(terms, lanesNib, run, i, lanes, strength, &mixes)) {
      MixLeftDeposits(run, i, lanes, lanesNib, strength, mixes);
      continue;
    }
    for (int k = 0; k < lanes; ++k) {
      ComputeDab(run.cells[i + k], run.grain[i + k], run.alongAcross[i + k], run.widths[i + k],
                 run.coverage[i + k]);
    }
  }
}
