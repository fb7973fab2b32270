// A slice of painting: stroke after stroke from the grid's start points for
// about 100 ms, each walked one canvas cell a step and broken where the
// picture's colour leaves the tolerances.
#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/Canvas.h"
#include "framework/app/Timer.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "tools/OilPaintNew.h"
#include "tools/autopaint/SimpleAutoPainter.h"

namespace {

constexpr float kPi = 3.14159265358979f;

bool IsTransparent(PixelARGB colour) { return colour <= 0x00FFFFFFu; }

void ToHsl(PixelARGB colour, float hsl[3]) {
  RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, &hsl[0], &hsl[1], &hsl[2]);
}

bool Outside(float value, float reference, float tolerance) {
  return tolerance != 1.0f && (value < reference - tolerance || value > reference + tolerance);
}

}  // namespace

SPenSample CSimpleAutoPainter::WindowSample(tCPointF cell) const {
  const CCanvas* canvas = GetCanvas();
  const tCPointF at = canvas->CanvasToRoot(cell);
  // The base takes the view's turn off the azimuth again, as it does for a
  // pen: planned upright in the canvas, the stroke is upright there.
  return SPenSample(at.x, at.y, 1.0f, 1.0f, canvas->GetRotation(), 0, 0.0f, 1.0f);
}

bool CSimpleAutoPainter::LeftTolerances() const {
  return Outside(m_current[1], m_reference[1], m_settings.luminanceTolerance) ||
         Outside(m_current[2], m_reference[2], m_settings.saturationTolerance) ||
         Outside(m_current[0], m_reference[0], m_settings.hueTolerance);
}

int CSimpleAutoPainter::BeginStroke(PixelARGB colour, tCPointF at) {
  ToHsl(colour, m_reference);
  std::copy(m_reference, m_reference + 3, m_current);
  m_strokeColour = colour | 0xFF000000u;
  m_progress.strokeStart = at;
  float out[SSimplePainterSettings::kOutputs];
  EvaluateController(out);
  const float d = static_cast<float>(std::max(CanvasWidth(), CanvasHeight()));
  const float length = d * Unit(out[SSimplePainterSettings::kLength], m_settings.strokeLength);
  m_brush->SetSize(Unit(out[SSimplePainterSettings::kWidth], m_settings.strokeWidth));
  m_direction = m_settings.strokeDirection + out[SSimplePainterSettings::kDirection];
  m_curve = Signed(out[SSimplePainterSettings::kCurvature], m_settings.strokeCurve);
  return RoundHalfEvenToInt(length / 2.0f);
}

tCPointF CSimpleAutoPainter::NextStartPoint(int* status) {
  const tCPointF cell = m_cellSize;
  if (!m_settings.randomSequence) {
    const float r1 = m_jitter.NextFloat();
    const float r2 = m_jitter.NextFloat();
    return {m_scan.x + r1 * cell.x - cell.x / 2.0f, m_scan.y + r2 * cell.y - cell.y / 2.0f};
  }
  int32_t cx = 0;
  int32_t cy = 0;
  *status = m_cells.Next(&cx, &cy);
  const float r1 = m_jitter.NextFloat();
  const float r2 = m_jitter.NextFloat();
  return {(static_cast<float>(cx) + r1) * cell.x - cell.x / 2.0f,
          (static_cast<float>(cy) + r2) * cell.y - cell.y / 2.0f};
}

int CSimpleAutoPainter::AdvanceScan() {
  m_scan.x += m_cellSize.x;
  if (m_scan.x < static_cast<float>(CanvasWidth())) return kResultSuccess;
  m_scan.x = 0.0f;
  m_scan.y += m_cellSize.y;
  return m_scan.y >= static_cast<float>(CanvasHeight()) ? kResultCompleted : kResultSuccess;
}

int CSimpleAutoPainter::Walk(const CImNav& prepared, const SSourceFit& fit, tCPointF* p,
                             int steps) {
  int n = steps;
  // The turn per step, and the last heading's sine and cosine: a straight
  // stroke keeps one heading all along.
  float turn = m_curve / static_cast<float>(n);
  float heading = std::numeric_limits<float>::quiet_NaN();
  float across = 0.0f;
  float down = 0.0f;
  int result = kResultSuccess;
  for (int i = 0; i <= n; ++i) {
    if (Stopped(result = AddToolPoint(m_brush.get(), WindowSample(*p)))) return result;
    if (i >= n) break;
    const bool broken = LeftTolerances();
    if (broken && Stopped(result = EndToolStroke(m_brush.get(), WindowSample(*p)))) return result;
    const float a = (turn * static_cast<float>(i) * 2.0f + m_direction) * kPi;
    if (a != heading) {
      heading = a;
      across = std::sin(a);
      down = std::cos(a);
    }
    p->x += across;
    p->y += down;
    const PixelARGB c = SampleFitted(fit, prepared, *p);
    m_lastSample = c;
    if (!IsTransparent(c)) ToHsl(c, m_current);
    if (!broken) continue;
    // Past the picture's edge there is no colour to go on with: the walk
    // ends with the stroke just laid.
    if (IsTransparent(c)) return kResultSuccess;
    n = BeginStroke(c, *p);
    turn = m_curve / static_cast<float>(n);
    if (Stopped(result = StartToolStroke(m_brush.get(), WindowSample(*p), c, 0.0f))) return result;
  }
  return EndToolStroke(m_brush.get(), WindowSample(*p));
}

bool CSimpleAutoPainter::Stopped(int result) const { return result != kResultSuccess || !IsRunning(); }

int CSimpleAutoPainter::Step() {
  if (!m_prepared || !m_brush || !GetCanvas()) return kResultBadParameter;
  const CImNav prepared(m_prepared.get());
  if (!prepared.IsValid()) return kResultOutOfMemory;
  const SSourceFit fit = FitSource(prepared);
  const CTimer slice;
  int status = kResultSuccess;
  while (status == kResultSuccess && slice.GetElapsedMilliseconds() <= kSliceMilliseconds) {
    tCPointF p = NextStartPoint(&status);
    ++m_startPoints;
    const PixelARGB c = SampleFitted(fit, prepared, p);
    m_lastSample = c;
    if (!IsTransparent(c)) {
      const int steps = BeginStroke(c, p);
      // A drive operation that failed or refused has stopped the run.
      int result = StartToolStroke(m_brush.get(), WindowSample(p), c, 0.0f);
      if (Stopped(result) || Stopped(result = Walk(prepared, fit, &p, steps))) return result;
      ++m_progress.strokesDone;
    }
    if (!m_settings.randomSequence) status = AdvanceScan();
  }
  return status;
}
