// Two fingers on a stencil: the pinch scales it, the twist turns it and
// the pan moves it, all about its pin and relative to the gesture's start.
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilTurns.h"
#include "framework/app/GestureRecord.h"

namespace {

bool IsReadable(const SGestureRecord& m) {
  return std::isfinite(m.scale) && std::isfinite(m.rotation) && std::isfinite(m.translationX) &&
         std::isfinite(m.translationY);
}

}  // namespace

int CTN3FrisketManager::OnStencilManipulation(CFrisketWidget* stencil, CWidget** receiver,
                                              const SGestureRecord& m, int phase) {
  if (!stencil || !m_canvas || IndexOf(stencil) < 0) return 0;
  if (receiver) *receiver = stencil;
  if (phase == 0) {
    BeginStencilDrag(m_touch, stencil, {}, -1, 0);
    return 0;
  }
  // A gesture begun on another stencil, or one already ended.
  if (m_touch.stencil != stencil) return 0;
  SStencilDrag& touch = m_touch;
  // A reading that is not a number changes nothing; the gesture still ends.
  if (IsReadable(m)) {
    const float zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
    const tCPointF d =
        TurnByRadians({m.translationX, m.translationY}, -m_canvas->GetRotation() * kTurnRadians) *
        (1.0f / zoom);
    const auto noteChange = [&] {
      if (touch.changed) return;
      touch.changed = true;
      SendToBackbone(kMessageWillChange, this, PayloadOf(stencil));
    };
    const float scale = touch.start.scale * m.scale;
    if (scale != stencil->scale) {
      noteChange();
      stencil->SetScale(scale, 1, 0);
    }
    const float rotation = IntoOneTurn(touch.start.rotation - m.rotation);
    if (rotation != stencil->rotation) {
      noteChange();
      stencil->SetRotation(rotation, 1, 0);
    }
    const tCPointF position = touch.start.position + d;
    if (position != stencil->position) {
      noteChange();
      stencil->SetCanvasPosition(position, 1);
    }
    stencil->Present();
  }
  return phase == 2 ? EndStencilDrag(touch) : 0;
}
