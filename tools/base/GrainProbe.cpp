// How high and how low the paper grain lies under the round dab of the
// current step: a running range in which samples near the dab's centre
// count most.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolBase.h"

void CToolBase::ProbeGrain(const SStrokeTarget& target, const tCRect& rect, float nibSize,
                           int firstRow, int rowCount, int scale) {
  const int s = target.grainStrength;
  if (s == 0 || !IsUsableGrain(target.grain)) return;
  const CImNav8& grain = *target.grain;
  const float radius = std::max(1.0f, nibSize / 2.0f);
  const float k = 100.0f / radius;
  const int d = target.grainStep;
  // Only the columns within the dab's circle can count: a squared term of
  // 10000.5 or more already rounds outside it.
  const float reach = std::sqrt(10000.5f) / k + 1.0f;
  const int columnFirst = std::max(rect.left, static_cast<int>(std::floor(NewHd.point.x - reach)));
  const int columnEnd = std::min(rect.right, static_cast<int>(std::ceil(NewHd.point.x + reach)) + 1);
  int low = 0, high = 0;
  CGrainPhase row(rect.top + firstRow, d, grain.GetHeight());
  for (int i = 0; i < rowCount; ++i, row.Advance()) {
    const float dy = (static_cast<float>(rect.top + firstRow + i) - NewHd.point.y) * k;
    if (dy * dy >= 10000.5f) continue;
    CGrainPhase column(columnFirst, d, grain.GetWidth());
    for (int x = columnFirst; x < columnEnd; ++x, column.Advance()) {
      const float dx = (static_cast<float>(x) - NewHd.point.x) * k;
      const int index = RoundCellValue(dy * dy + dx * dx);
      if (index < 0 || index >= kStrokeFalloffEntries) continue;
      int g = SampleGrain(grain, column, row);
      if (s < 0) g -= 255;
      g *= s;
      if (scale) g >>= 8;
      if (high == 0) {
        low = high = g;
        continue;
      }
      const int w = RoundCellValue(StrokeFalloffTable[index] * 256.0f);
      if (g > high) {
        high += ((g - high) * w + 127) >> 8;
      } else if (g < low) {
        low -= ((low - g) * w + 127) >> 8;
      }
    }
  }
  std::lock_guard<std::mutex> guard(grainLock);
  NewHd.grainMax = std::max(NewHd.grainMax, high);
  NewHd.grainMin = std::min(NewHd.grainMin, low);
}
