/*
 * Fills three shared global arrays: the normalised gaussian, its rounded integer weights, and a
 * reverse lookup from weight to last index. Each array is derived from the one before, so the
 * loops must run in this order, and before any reader uses the tables.
 */
#include "tools/base/StrokeFalloffTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/base/CellRounding.h"

float StrokeFalloffTable[kStrokeFalloffEntries];
uint16_t StrokeFalloffWeights[kStrokeFalloffEntries];
int StrokeFalloffLastIndexOfWeight[257];

void BuildStrokeFalloffTable() {
  const float step = 3.5f / std::sqrt(10000.0f);
  const float rim = step * std::sqrt(9999.0f);
  // Subtracting the rim's value and rescaling brings entry 0 to 1 and entry 9999 to 0.
  const float base = std::exp(-rim * rim / 2.0f);
  for (int i = 0; i < kStrokeFalloffEntries; ++i) {
    const float x = step * std::sqrt(static_cast<float>(i));
    StrokeFalloffTable[i] = (std::exp(-x * x / 2.0f) - base) / (1.0f - base);
    StrokeFalloffWeights[i] = static_cast<uint16_t>(RoundCellValue(StrokeFalloffTable[i] * 256.0f));
  }
  std::fill(std::begin(StrokeFalloffLastIndexOfWeight), std::end(StrokeFalloffLastIndexOfWeight), -1);
  for (int i = 0; i < kStrokeFalloffEntries; ++i) {
    int& last = StrokeFalloffLastIndexOfWeight[StrokeFalloffWeights[i]];
    last = std::max(last, i);
  }
  // A running maximum from the top gives a weight that no entry rounds to the index of the next
  // higher one.
  for (int w = 255; w >= 0; --w) {
    StrokeFalloffLastIndexOfWeight[w] =
        std::max(StrokeFalloffLastIndexOfWeight[w], StrokeFalloffLastIndexOfWeight[w + 1]);
  }
}
