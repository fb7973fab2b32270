/*
 * Maps canvas cells to picture positions in 16.16 fixed point and blends pixels at the picture's
 * edge. Settings pass through the Placed functions first, so ComputeTracingPlacement works with a
 * known mode and a finite scale above 0. Sizes that are not positive give an all-zero placement.
 */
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
      // A larger step shows the picture smaller, so the larger one fits it inside. A 1600 x 600
      // picture on an 800 x 600 canvas has steps 131072 and 65536; the inside fit takes 131072,
      // and oy becomes -300 picture pixels, centring it.
      p.sx = p.sy = PlacedTraceScaleMode(mode) == kTraceInsideFit ? std::max(a, b) : std::min(a, b);
      p.ox = (pw - W * p.sx) / 2;
      p.oy = (ph - H * p.sy) / 2;
      break;
    }
    default: {
      const int64_t step = TraceScaleStep(scale);
      p.sx = p.sy = step;
      // The offset counts canvas pixels, so it is multiplied by the step; a positive x moves the
      // picture right.
      p.ox = (pw - W * step) / 2 - static_cast<int64_t>(offset.x) * step;
      p.oy = (ph - H * step) / 2 - static_cast<int64_t>(offset.y) * step;
      break;
    }
  }
  return p;
}

PixelARGB TraceEdgeBlend(PixelARGB p, PixelARGB q, uint32_t f) {
  // Stretches f from 0..255 to 0..256, so that the shifts by 8 below reach q exactly: 128 gives
  // 129 and 255 gives 256.
  const uint32_t w = (f * 0x810101u) >> 23;
  const uint32_t pa = p >> 24;
  const uint32_t qa = q >> 24;
  if (pa == 0) return qa == 0 ? p : (q & 0x00FFFFFFu) | (((qa * w) >> 8) << 24);
  if (qa == 0) return (p & 0x00FFFFFFu) | (((pa * (256 - w)) >> 8) << 24);
  if ((p & 0x00FFFFFFu) == (q & 0x00FFFFFFu)) {
    const uint32_t a =
        qa >= pa ? pa + (((qa - pa) * w + 127) >> 8) : pa - (((pa - qa) * w + 127) >> 8);
    return (p & 0x00FFFFFFu) | (a << 24);
  }
  PixelARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((p >> shift) & 0xFFu);
    const int b = static_cast<int>((q >> shift) & 0xFFu);
    out |= static_cast<uint32_t>(a + (((b - a) * static_cast<int>(w)) >> 8)) << shift;
  }
  return out;
}
