// The end zones of a ruler: the last window pixels at each end, near its
// axis, where a press stretches the ruler instead of moving it.
#include <algorithm>
#include <cmath>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilTurns.h"
#include "paint/layers/LayerCanvas.h"

namespace {

constexpr float kZoneAcross = 19.0f;
constexpr float kZoneAlong = 12.0f;

}  // namespace

int CFrisketWidget::HitRulerEnd(tCPoint point) {
  if (shape != kShapeRuler || !HitTest(point)) return -1;
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  if (!canvas) return -1;
  const float length = std::max(kRulerLeastLength, canvas->GetZoom() * scale * rulerLength);
  const tCPointF centre = canvas->CanvasToWindow(GetCanvasCentre());
  const tCPoint topLeft = GetFrame().TopLeft();
  const float x = static_cast<float>(point.x + topLeft.x) - centre.x;
  const float y = static_cast<float>(point.y + topLeft.y) - centre.y;
  const float alpha = -kTurnRadians * (rotation + canvas->GetRotation());
  const float along = x * std::cos(alpha) - y * std::sin(alpha);
  const float across = x * std::sin(alpha) + y * std::cos(alpha);
  if (std::fabs(across) > kZoneAcross || std::fabs(along) < length / 2.0f - kZoneAlong) return -1;
  return along > 0.0f ? 1 : 0;
}
