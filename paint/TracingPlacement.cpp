#include "paint/TracingPlacement.h"

#include <algorithm>
#include <cmath>

int32_t PlacedTraceScaleMode(int32_t mode) {
  return mode >= kTraceStretch && mode <= kTraceTile ? mode : kTraceInsideFit;
}

float PlacedTraceScale(float scale) {
  if (!std::isfinite(scale)) return kDefaultTraceScale;
  return std::clamp(scale, 0.1f, 10.0f);
}

float PlacedTraceOpacity(float opacity) {
  if (!std::isfinite(opacity)) return kDefaultTraceOpacity;
  return std::clamp(opacity, 0.0f, 1.0f);
}

int64_t TraceScaleStep(float scale) {
  return static_cast<int64_t>(std::nearbyint(65536.0 / PlacedTraceScale(scale)));
}

TracingPlacement ComputeTracingPlacement(int width, int height, int iw, int ih, int32_t mode,
                                         float scale, tCPoint offset) {
  TracingPlacement p;
  if (width <= 0 || height <= 0 || iw <= 0 || ih <= 0) return p;
  const int64_t W = width;
  const int64_t H = height;
  const int64_t pw = static_cast<int64_t>(iw) << 16;
  const int64_t ph = static_cast<int64_t>(ih) << 16;
  switch (PlacedTraceScaleMode(mode)) {
    case kTraceStretch:
      p.sx = pw / W;
      p.sy = ph / H;
      break;
    case kTraceInsideFit:
    case kTraceOutsideFit: {
      const int64_t a = pw / W;
      const int64_t b = ph / H;
      p.sx = p.sy = PlacedTraceScaleMode(mode) == kTraceInsideFit ? std::max(a, b) : std::min(a, b);
      p.ox = (pw - W * p.sx) / 2;
      p.oy = (ph - H * p.sy) / 2;
      break;
    }
    default: {
      const int64_t step = TraceScaleStep(scale);
      p.sx = p.sy = step;
      p.ox = (pw - W * step) / 2 - static_cast<int64_t>(offset.x) * step;
      p.oy = (ph - H * step) / 2 - static_cast<int64_t>(offset.y) * step;
      break;
    }
  }
  return p;
}
