/*
 * Widens the range one sample at a time, either along the whole row or only until a sample sets
 * it.
 */
#include "tools/base/GrainRowScan.h"

#include "tools/base/StrokeFalloffTable.h"

void ScanGrainRowSampleBySample(const SGrainRowScan& row, SGrainRange* range) {
  for (int i = 0; i < row.count; ++i) {
    const int index = GrainFalloffIndex(row, row.firstColumn + i);
    if (index < 0 || index >= row.indexEnd) continue;
    WidenGrainRange(range, GrainSampleAt(row, i), StrokeFalloffWeights[index]);
  }
}

void ScanGrainRowFromUnset(const SGrainRowScan& row, SGrainRange* range) {
  int i = 0;
  for (; i < row.count && range->high == 0; ++i) {
    const int index = GrainFalloffIndex(row, row.firstColumn + i);
    // A sample of 0 leaves high at 0, so the search goes on.
    if (index >= 0 && index < row.indexEnd) range->low = range->high = GrainSampleAt(row, i);
  }
  // Samples remain only once high is nonzero, so ScanGrainRow does not call back here.
  if (i < row.count) ScanGrainRow(GrainRowFrom(row, i), range);
}
