#include "tools/base/GrainRowScan.h"

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/base/StrokeFalloffTable.h"

EGrainRowScan FastestGrainRowScan() {
  static const EGrainRowScan fastest =
      ProcessorHasAvx2() ? EGrainRowScan::kAvx2 : EGrainRowScan::kSse42;
  return fastest;
}

void ScanGrainRow(const SGrainRowScan& row, SGrainRange* range, EGrainRowScan form) {
  if (form == EGrainRowScan::kAvx2) {
    ScanGrainRowAvx2(row, range);
    return;
  }
  if (form == EGrainRowScan::kSse42) {
    ScanGrainRowSse42(row, range);
    return;
  }
  for (int i = 0; i < row.count; ++i) {
    const int index = GrainFalloffIndex(row, row.firstColumn + i);
    if (index < 0 || index >= row.indexEnd) continue;
    WidenGrainRange(range, GrainSampleAt(row, i), StrokeFalloffWeights[index]);
  }
}
