// Every placement value of a stencil set at once, as a replayed transform
// hands them over: one undo step, one rebuild, both images refreshed over
// the former and the new areas.
#include <algorithm>
#include <cmath>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilTransform.h"
#include "content/stencils/StencilTurns.h"
#include "framework/base/Result.h"

namespace {

bool IsFinite(tCPointF point) { return std::isfinite(point.x) && std::isfinite(point.y); }

bool IsUsable(const StencilTransform& values) {
  return values.kind >= CFrisketWidget::kModeStencil &&
         values.kind <= CFrisketWidget::kModeGuide && IsFinite(values.location) &&
         IsFinite(values.pin) && std::isfinite(values.scale) && std::isfinite(values.rotation) &&
         std::isfinite(values.aspect) && std::isfinite(values.rulerLength);
}

// The units a stencil record takes back.
int32_t UsableUnit(int32_t unit) { return unit >= 0 && unit <= 3 ? unit : 0; }

}  // namespace

// Values that are not finite, or a kind that is none, change nothing: 6.
// Scale, aspect and ruler length keep the single setters' limits.
int CFrisketWidget::SetTransform(const StencilTransform& values) {
  if (!IsUsable(values)) return kResultBadParameter;
  SendToBackbone(CTN3FrisketManager::kMessageWillChange, this, PayloadOf(this));
  const tCRect oldCanvas = GetCanvasBounds();
  const tCRect oldWindow = GetFrame();
  const bool wasProtecting = ProtectsPaint(), wasGuiding = GuidesStrokes();
  ApplyMode(values.kind);
  position = values.location;
  pinOffset = values.pin;
  scale = std::max(values.scale, GetLeastScale());
  rotation = IntoOneTurn(values.rotation);
  aspect = std::clamp(values.aspect, 0.1f, 10.0f);
  StoreMirrors(values.mirrorHorizontal, values.mirrorVertical);
  invert = values.invert ? 1 : 0;
  rulerLength = std::max(values.rulerLength, kRulerLeastLength);
  rulerUnitA = UsableUnit(values.unitA);
  rulerUnitB = UsableUnit(values.unitB);
  MarkDirty();
  int result = Update(1);
  if (!m_host) return result;
  if (wasProtecting || ProtectsPaint()) {
    const int rebuilt = m_host->RebuildProtection(oldCanvas.Union(GetCanvasBounds()));
    if (!result) result = rebuilt;
  }
  if (wasGuiding || GuidesStrokes()) {
    const int rebuilt = m_host->RebuildEdges(oldWindow.Union(GetFrame()));
    if (!result) result = rebuilt;
  }
  return result;
}
