#include "tools/base/GrainRowScan.h"

#include "tools/base/CellRounding.h"
#include "tools/base/StrokeFalloffTable.h"

void ScanGrainRow(const SGrainRowScan& row, SGrainRange* range, EGrainRowScan form) {
  if (form == EGrainRowScan::kSse42) {
    ScanGrainRowSse42(row, range);
    return;
  }
  for (int i = 0; i < row.count; ++i) {
    const float dx = (static_cast<float>(row.firstColumn + i) - row.centreX) * row.scale;
    const int index = RoundCellValue(row.dy2 + dx * dx);
    if (index < 0 || index >= kStrokeFalloffEntries) continue;
    WidenGrainRange(range, row.values[i], StrokeFalloffWeights[index]);
  }
}
