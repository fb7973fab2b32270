// The colour pickup of the sampler and of an Alt-press: the colour under
// the pointer becomes the current colour while the button is held.
#include "canvas/Canvas.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "tools/base/ToolBase.h"

namespace {

struct SPickupSettings {
  int currentLayerOnly = 0;
  int withLighting = 1;
};

// The sampler's own settings while it is the tool; all layers with
// lighting for an Alt-press with another tool.
SPickupSettings SettingsOf(CToolBase* tool) {
  SPickupSettings settings;
  if (!tool || tool->GetToolId() != CCanvasPointerInput::kSamplerId) return settings;
  settings.currentLayerOnly = tool->GetProperty(CCanvasPointerInput::kSamplerLayerOnlyId) != 0.0f;
  settings.withLighting = tool->GetProperty(CCanvasPointerInput::kSamplerLightingId) != 0.0f;
  return settings;
}

// The pointer in the backdrop's pixels.
tCPoint PointerInBackdrop(CAppBase* app, CBackdrop* backdrop) {
  tCPoint point;
  app->GetCursorPos(point);
  backdrop->RootToLocalPoint(point);
  return point;
}

// Pops the widget from the modal stack however the drag ends.
class ModalScope {
 public:
  explicit ModalScope(CWidget* widget) : m_pushed(PushModalWidget(widget, 1) == kResultSuccess) {}
  ~ModalScope() {
    if (m_pushed) PopModalWidget();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  bool m_pushed;
};

}  // namespace

int CCanvasPointerInput::SampleColourDrag(CCanvas* canvas) {
  CAppBase* app = GetApp();
  CWidget* widget = canvas->GetWidget();
  CBackdrop* backdrop = widget ? dynamic_cast<CBackdrop*>(widget->GetBackdrop()) : nullptr;
  if (!app || !backdrop) return kResultSuccess;
  const SPickupSettings settings = SettingsOf(canvas->GetCurrentTool());
  const auto canvasPointOf = [&](tCPoint window) {
    return canvas->WindowToCanvas({static_cast<float>(window.x), static_cast<float>(window.y)});
  };

  const tCPoint pressed = PointerInBackdrop(app, backdrop);
  const tCPointF cell = canvasPointOf(pressed);
  if (cell.x < 0.0f || cell.y < 0.0f || cell.x >= static_cast<float>(canvas->GetWidth()) ||
      cell.y >= static_cast<float>(canvas->GetHeight())) {
    // Outside the canvas the current colour goes around the canvas instead.
    uint32_t colour = 0xFF000000u;
    canvas->QueryBackbone(kQueryCurrentColour, canvas, PayloadOf(&colour));
    backdrop->SetBackground(colour);
    backdrop->Invalidate(0);
    widget->Invalidate(0);
    if ((colour & 0x00FFFFFFu) == kTastelessColour) ReportErrorCode(kTastelessResult);
    return kResultSuccess;
  }

  CTabletManager* tablet = app->GetTabletManager();
  if (tablet) tablet->SetStrokeActive(1);
  const ModalScope modal(widget);
  // The loop waits for messages: the ticks keep it going while the pen
  // rests.
  const CTickHold ticks(1);
  tCPoint last(-1, -1);
  do {
    const tCPoint window = PointerInBackdrop(app, backdrop);
    if (window != last) {
      last = window;
      // Over the tracing picture, while tools take its colours, the pick
      // takes the picture's colour.
      CCanvasTracing* tracing = canvas->GetTracing();
      if (tracing && (tracing->GetTraceColour(window.x, window.y) >> 24) != 0) {
        tracing->PickUpTracingColour({static_cast<float>(window.x), static_cast<float>(window.y)});
        app->RunTickNow();
        continue;
      }
      int fromComposite = 0;
      const PixelARGB colour =
          canvas->SampleColourAtWindow(window, canvasPointOf(window), settings.currentLayerOnly,
                                       settings.withLighting, &fromComposite);
      if (!fromComposite || (colour >> 24) != 0) {
        canvas->SendToBackbone(kNoticeColourChanged, canvas, colour | 0xFF000000u);
        if (fromComposite && !settings.withLighting) {
          float opacity = static_cast<float>(colour >> 24) / 255.0f;
          canvas->SendToBackbone(kMessageSampledOpacity, canvas, PayloadOf(&opacity));
        }
      }
    }
    app->RunTickNow();
  } while (tablet && tablet->PumpPenEvents());
  return kResultSuccess;
}
