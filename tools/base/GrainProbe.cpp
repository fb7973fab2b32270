// How high and how low the paper grain lies under the round dab of the
// current step: a running range in which samples near the dab's centre
// count most.
#include <algorithm>
#include <mutex>

#include "framework/base/FloatRounding.h"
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
  int low = 0, high = 0;
  CGrainPhase row(rect.top + firstRow, d, grain.GetHeight());
  for (int i = 0; i < rowCount; ++i, row.Advance()) {
    const float dy = (static_cast<float>(rect.top + firstRow + i) - NewHd.point.y) * k;
    CGrainPhase column(rect.left, d, grain.GetWidth());
    for (int x = rect.left; x < rect.right; ++x, column.Advance()) {
      const float dx = (static_cast<float>(x) - NewHd.point.x) * k;
      const int index = RoundHalfEvenToInt(dy * dy + dx * dx);
      if (index < 0 || index >= kStrokeFalloffEntries) continue;
      int g = SampleGrain(grain, column, row);
      if (s < 0) g -= 255;
      g *= s;
      if (scale) g >>= 8;
      if (high == 0) {
        low = high = g;
        continue;
      }
      const int w = RoundHalfEvenToInt(StrokeFalloffTable[index] * 256.0f);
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
