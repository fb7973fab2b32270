// The painter's settings, the sampling of its prepared picture and the
// controller that shapes each stroke.
#include "tools/autopaint/SimpleAutoPainter.h"

#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "framework/base/FloatRounding.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "tools/OilPaintNew.h"

// Weights not set here stay 0, so by default the length output is always 0 and the length setting
// is used as it stands. Direction takes the distance input at full weight: with strokeDirection
// 0.5 the heading runs from -0.5 half turns at the canvas centre to 1.5 at a corner, give or take
// the 0.02 of chance.
SSimplePainterSettings::SSimplePainterSettings() {
  weights[kWidth][kRandom] = 0.02f;
  weights[kDirection][kFromCentre] = 1.0f;
  weights[kDirection][kRandom] = 0.02f;
  weights[kCurvature][kRandom] = 0.06f;
}

CSimpleAutoPainter::CSimpleAutoPainter() = default;

CSimpleAutoPainter::~CSimpleAutoPainter() = default;

int CSimpleAutoPainter::CanvasWidth() const { return GetCanvas() ? GetCanvas()->GetWidth() : 0; }

int CSimpleAutoPainter::CanvasHeight() const { return GetCanvas() ? GetCanvas()->GetHeight() : 0; }

// With v 0.1, an output of 0.5 gives 0.1 + 0.9 x 0.5 = 0.55 and -0.5 gives 0.05.
float CSimpleAutoPainter::Unit(float o, float v) {
  return o >= 0.0f ? v + (1.0f - v) * o : (o + 1.0f) * v;
}

// With v 0.2, an output of -0.5 gives 0.2 - 1.2 x 0.5 = -0.4.
float CSimpleAutoPainter::Signed(float o, float v) {
  return o >= 0.0f ? v + (1.0f - v) * o : v + (-1.0f - v) * -o;
}

CSimpleAutoPainter::SSourceFit CSimpleAutoPainter::FitSource(const CImNav& prepared) const {
  SSourceFit fit;
  fit.width = prepared.GetWidth();
  fit.height = prepared.GetHeight();
  const int64_t w = CanvasWidth();
  const int64_t h = CanvasHeight();
  // Sampling needs a block of 2 x 2 pixels, and the divisions below need a canvas with a size;
  // otherwise the fit stays empty and samples as transparent.
  if (w <= 0 || h <= 0 || fit.width < 2 || fit.height < 2) return fit;
  // The margins on the axis the picture does not fill are left transparent.
  fit.scale = std::max(fit.width * 65536 / w, fit.height * 65536 / h);
  // The origin is negative on the axis with margins. A 1280 x 1024 picture on a 1920 x 1080 canvas
  // gets scale 62137 from the heights, and originX comes to about -270 picture pixels, so the
  // leftmost canvas cells fall outside the picture.
  fit.originX = (fit.width * 65536 - w * fit.scale) / 2;
  fit.originY = (fit.height * 65536 - h * fit.scale) / 2;
  fit.empty = false;
  return fit;
}

PixelARGB CSimpleAutoPainter::SampleFitted(const SSourceFit& fit, const CImNav& prepared,
                                           tCPointF point) {
  if (fit.empty) return 0;
  // The product is taken in double because it outgrows a float's 24 bits: cell 1000 at scale 62137
  // is already over 62 million, and the low bits carry the blending fraction.
  const auto scaled = [&fit](float at) {
    return static_cast<int64_t>(
        std::nearbyint(static_cast<double>(at) * static_cast<double>(fit.scale)));
  };
  const int64_t fx = fit.originX + scaled(point.x);
  const int64_t fy = fit.originY + scaled(point.y);
  const int64_t ix = fx >> 16;
  const int64_t iy = fy >> 16;
  // The shift rounds down, so a position just left of or above the picture becomes -1 and is
  // refused instead of landing on pixel 0. The last column and row are refused too, since the
  // blend reads the neighbours to the right and below.
  if (ix < 0 || iy < 0 || ix >= fit.width - 1 || iy >= fit.height - 1) return 0;
  const PixelARGB* top = prepared.GetRow(static_cast<int>(iy)) + ix;
  const PixelARGB* bottom = prepared.GetRow(static_cast<int>(iy) + 1) + ix;
  return BilinearPixel(top[0], top[1], bottom[0], bottom[1], static_cast<int>((fx >> 8) & 255),
                       static_cast<int>((fy >> 8) & 255));
}

// Works out the fit on each call; a slice of painting takes it once and uses SampleFitted
// directly.
PixelARGB CSimpleAutoPainter::SampleSource(const CImNav& prepared, tCPointF point) const {
  return SampleFitted(FitSource(prepared), prepared, point);
}

// Reads m_reference and the progress's strokeStart, so BeginStroke must set both before it calls
// this. Each call also advances the controller's random source by four draws.
void CSimpleAutoPainter::EvaluateController(float out[SSimplePainterSettings::kOutputs]) {
  using S = SSimplePainterSettings;
  const float w = static_cast<float>(CanvasWidth());
  const float h = static_cast<float>(CanvasHeight());
  const SAutoPaintProgress& p = m_progress;
  // A run planned with no strokes at all counts as over.
  const float time = p.strokesPlanned > 0 ? static_cast<float>(p.strokesDone) /
                                                static_cast<float>(p.strokesPlanned)
                                          : 1.0f;
  const float dx = p.strokeStart.x - p.centre.x;
  const float dy = p.strokeStart.y - p.centre.y;
  const float distance = p.halfDiagonal > 0.0f ? std::sqrt(dx * dx + dy * dy) / p.halfDiagonal : 1.0f;
  // The order must match the Input columns before kRandom. Each value is stretched from 0..1 to
  // -1..1: 25 of 100 strokes done gives a time of -0.5. The limits on position matter because a
  // jittered start point can lie outside the canvas.
  const float inputs[S::kRandom] = {
      2.0f * (m_reference[0] - 0.5f),
      2.0f * (m_reference[1] - 0.5f),
      2.0f * (m_reference[2] - 0.5f),
      2.0f * std::min(1.0f, time) - 1.0f,
      2.0f * std::min(1.0f, distance) - 1.0f,
      2.0f * std::max(0.0f, std::min(1.0f, p.strokeStart.x / w)) - 1.0f,
      2.0f * std::max(0.0f, std::min(1.0f, p.strokeStart.y / h)) - 1.0f,
  };
  CombineInputs(m_settings.weights, inputs, &m_progress.controllerRandom, out);
}

void CSimpleAutoPainter::CombineInputs(const float weights[SSimplePainterSettings::kOutputs]
                                                          [SSimplePainterSettings::kInputs],
                                       const float inputs[SSimplePainterSettings::kRandom],
                                       tCRandom* random,
                                       float out[SSimplePainterSettings::kOutputs]) {
  using S = SSimplePainterSettings;
  for (int r = 0; r < S::kOutputs; ++r) {
    float v = 0.0f;
    // Clamping after each term makes the column order count: terms of 0.8, 0.5 and -0.5 end at
    // 0.5, not 0.8.
    for (int k = 0; k < S::kRandom; ++k)
      v = std::min(1.0f, std::max(-1.0f, weights[r][k] * inputs[k] + v));
    // Drawn even where the random weight is 0, so changing a weight does not shift the draws of
    // later outputs and strokes.
    const float u = random->NextFloat();
    v = std::min(1.0f, std::max(-1.0f, (2.0f * u - 1.0f) * weights[r][S::kRandom] + v));
    out[r] = v;
  }
}
