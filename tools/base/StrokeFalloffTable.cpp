#include "tools/base/StrokeFalloffTable.h"

#include <cmath>

#include "tools/base/CellRounding.h"

float StrokeFalloffTable[kStrokeFalloffEntries];
int StrokeFalloffWeights[kStrokeFalloffEntries];

void BuildStrokeFalloffTable() {
  const float step = 3.5f / std::sqrt(10000.0f);
  const float rim = step * std::sqrt(9999.0f);
  const float base = std::exp(-rim * rim / 2.0f);
  for (int i = 0; i < kStrokeFalloffEntries; ++i) {
    const float x = step * std::sqrt(static_cast<float>(i));
    StrokeFalloffTable[i] = (std::exp(-x * x / 2.0f) - base) / (1.0f - base);
    StrokeFalloffWeights[i] = RoundCellValue(StrokeFalloffTable[i] * 256.0f);
  }
}
