// The pin marker drag: the marker follows the pointer (Shift keeps the
// longer axis) and, when it is let go, the stencil's pin point moves to
// its tip; the stencil itself stays where it is.
#include <cstdlib>

#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilPointer.h"
#include "framework/app/AppBase.h"
#include "framework/base/ModalGuards.h"
#include "framework/widgets/WidgetWatch.h"
#include "paint/layers/LayerCanvas.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

// The pin point lies this far from the marker's top-left corner.
constexpr float kTipX = 4.0f;
constexpr float kTipY = 44.0f;

struct SPinDrag {
  CFrisketWidget* stencil;
  CWidget* pin;
  tCPointF start;
  tCPoint corner;
  bool moved = false;
};

int PinStep(intptr_t data, CWidget* widget) {
  auto& drag = *reinterpret_cast<SPinDrag*>(data);
  const tCPointF now = StencilPointerInWindow(widget);
  const tCPoint travel{static_cast<int>(now.x - drag.start.x), static_cast<int>(now.y - drag.start.y)};
  if (!drag.moved && travel.x == 0 && travel.y == 0) return 0;
  if (!drag.moved) {
    drag.moved = true;
    drag.stencil->SendToBackbone(CTN3FrisketManager::kMessageWillChange, drag.stencil,
                                 PayloadOf(drag.stencil));
  }
  CAppBase* app = GetApp();
  const tCPoint delta = CFrisketWidget::PinDragDelta(travel, app && app->IsShiftDown());
  drag.pin->SetPosition(static_cast<float>(drag.corner.x + delta.x),
                        static_cast<float>(drag.corner.y + delta.y), 1);
  return 0;
}

int OnPinPress(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* stencil = reinterpret_cast<CFrisketWidget*>(data);
  if (handled) *handled = widget;
  return stencil->OnPinLeftDown(widget);
}

}  // namespace

tCPoint CFrisketWidget::PinDragDelta(tCPoint travel, int shift) {
  if (!shift) return travel;
  if (std::abs(travel.x) <= std::abs(travel.y)) return {0, travel.y};
  return {travel.x, 0};
}

void CFrisketWidget::TakePinPress(CWidget* pin) {
  pin->SetLeftDownHandler(&OnPinPress, reinterpret_cast<intptr_t>(this));
  pin->EnableEvents(kEventLeftButton, 1);
}

int CFrisketWidget::SettlePin() {
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  if (!canvas || !m_pinWidget) return 0;
  const tCPoint corner = m_pinWidget->GetFrame().TopLeft();
  const tCPointF tip{static_cast<float>(corner.x) + kTipX, static_cast<float>(corner.y) + kTipY};
  const tCPointF half{canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f};
  pinOffset = canvas->WindowToCanvas(tip) - half - position;
  return 0;
}

int CFrisketWidget::OnPinLeftDown(CWidget* pin) {
  if (!m_host || !pin || pin != m_pinWidget) return 0;
  CursorStateSaver cursors;
  cursors.Save();
  if (CAppBase* app = GetApp()) {
    app->HideSystemCursor();
    app->HideCustomCursor();
  }
  SPinDrag drag{this, pin, StencilPointerInWindow(pin), pin->GetFrame().TopLeft()};
  BringToFront(0);
  pin->BringToFront(0);
  pin->SetOpacity(255, 1);
  // Held opaque while it is dragged.
  m_pinFade.Start(255.0f, 255.0f, 0.0f, 40.0f);
  const CWidgetWatch watch(this);
  // A lost release ends the drag where the marker last was.
  CModalPointerLoop::Run(pin, CModalPointerLoop::kLeftButton, &PinStep,
                         reinterpret_cast<intptr_t>(&drag));
  cursors.Restore();
  if (!watch.IsAlive()) return 0;
  RestartPinFade();
  if (!drag.moved) return 0;
  SettlePin();
  RecordStencilTransform(*this);
  return 0;
}
