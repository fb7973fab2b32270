#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"

// How the tracing image is laid over the canvas.
enum TraceScaleMode : int32_t {
  kTraceStretch = 0,    // over the whole canvas, each axis on its own
  kTraceInsideFit = 1,  // aspect kept, all of it inside, centred
  kTraceOutsideFit = 2, // aspect kept, covering the canvas, centred
  kTraceNoScale = 3,    // at the scale and offset
  kTraceTile = 4,       // as kTraceNoScale, repeated both ways
};

// The tracing image's settings as they are used: a scale mode outside the
// five places as the inside fit, a scale is held to 0.1..10 and an opacity
// to 0..1; a value that is not finite counts as the default.
int32_t PlacedTraceScaleMode(int32_t mode);
float PlacedTraceScale(float scale);
float PlacedTraceOpacity(float opacity);
inline constexpr float kDefaultTraceScale = 0.5f;
inline constexpr float kDefaultTraceOpacity = 0.4f;

// The mapping from canvas to picture the display, the tools' colour and
// the paint share: canvas cell (cx, cy) lies over picture position
// (cx * sx + ox, cy * sy + oy), all in 16.16 picture pixels. Wide enough
// for any picture or canvas size an image can have.
struct TracingPlacement {
  int64_t sx = 0;
  int64_t sy = 0;
  int64_t ox = 0;
  int64_t oy = 0;
};

// The step of one canvas pixel at the (placed) scale: round(65536 / s).
int64_t TraceScaleStep(float scale);

// For a canvas of width x height and a picture of iw x ih (all positive).
TracingPlacement ComputeTracingPlacement(int width, int height, int iw, int ih, int32_t mode,
                                         float scale, tCPoint offset);

// A 16.16 position held within one period of the tiles, [0, period).
inline int64_t IntoTracePeriod(int64_t position, int64_t period) {
  const int64_t r = position % period;
  return r < 0 ? r + period : r;
}

// Two neighbouring picture pixels blended at the picture's edge, f (0..255)
// toward q; a transparent one lends only its weight, equal colours blend
// their alpha alone.
PixelARGB TraceEdgeBlend(PixelARGB p, PixelARGB q, uint32_t f);
