// The colour tools take from the tracing picture under the pen, and the
// colour pick that makes it the paint colour.
#include <cmath>

#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// A float product rounded to the nearest integer; a value beyond any
// picture answers a position far outside it.
int64_t RoundedProduct(float position, int64_t step) {
  const double product = static_cast<double>(position) * static_cast<double>(step);
  if (!(std::fabs(product) < 9.0e15)) return INT64_MIN / 2;
  return static_cast<int64_t>(std::nearbyint(product));
}

}  // namespace

PixelARGB CTracingManager::GetTraceColour(int x, int y) const {
  if (!m_picture || !m_autoTrace || !m_canvas) return 0;
  const tCPointF cell =
      m_canvas->WindowToCanvas({static_cast<float>(x), static_cast<float>(y)});
  TracingPlacement p;
  if (!GetPlacement(&p)) return 0;
  CImNav nav(m_picture);
  if (!nav.IsValid()) return 0;
  const int64_t iw = nav.GetWidth();
  const int64_t ih = nav.GetHeight();
  const int64_t u = RoundedProduct(cell.x, p.sx) + p.ox;
  const int64_t v = RoundedProduct(cell.y, p.sy) + p.oy;
  const int fx = static_cast<int>((u >> 8) & 255);
  const int fy = static_cast<int>((v >> 8) & 255);
  int64_t xi = u >> 16;
  int64_t yi = v >> 16;
  if (PlacedTraceScaleMode(m_scaleMode) == kTraceTile) {
    xi = IntoTracePeriod(xi, iw);
    yi = IntoTracePeriod(yi, ih);
  }
  // The last row and column (in tiles, the seams) have no right or lower
  // neighbour to blend with.
  if (xi < 0 || yi < 0 || xi >= iw - 1 || yi >= ih - 1) return 0;
  const PixelARGB* r0 = nav.GetRow(static_cast<int>(yi)) + xi;
  const PixelARGB* r1 = nav.GetRow(static_cast<int>(yi) + 1) + xi;
  return BilinearPixel(r0[0], r0[1], r1[0], r1[1], fx, fy);
}

int CTracingManager::PickUpTracingColour(tCPointF point) {
  const PixelARGB colour = GetTraceColour(static_cast<int>(std::lround(point.x)),
                                          static_cast<int>(std::lround(point.y)));
  if (colour >> 24) SendToBackbone(kNotifyPaintColour, this, colour | 0xFF000000u);
  return kResultSuccess;
}
