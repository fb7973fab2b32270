#include <algorithm>

#include "canvas/Canvas.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"

namespace {

// The pointer moves this far either way before the drag starts.
constexpr int kDeadZone = 2;
constexpr float kSizePerStep = 0.01f;
constexpr float kLargestSize = 5.0f;

// Picks the tool that the eraser stood in for again when it goes, however
// the drag ends.
class EraserStandIn {
 public:
  EraserStandIn(CCanvas& canvas, int toolId) : m_canvas(canvas), m_toolId(toolId) {}
  ~EraserStandIn() {
    if (m_active) m_canvas.SendToBackbone(CCanvas::kMessagePickTool, &m_canvas, m_toolId);
  }
  EraserStandIn(const EraserStandIn&) = delete;
  EraserStandIn& operator=(const EraserStandIn&) = delete;
  void Begin() {
    m_canvas.SendToBackbone(CCanvas::kMessagePickTool, &m_canvas, CCanvas::kEraserToolId);
    m_active = true;
  }

 private:
  CCanvas& m_canvas;
  int m_toolId;
  bool m_active = false;
};

}  // namespace

int CCanvas::AdjustToolSizeByDrag() {
  CAppBase* app = GetApp();
  if (!currentTool || !app) return kResultSuccess;
  int32_t toolId = 0;
  QueryBackbone(kMessageToolId, this, PayloadOf(&toolId));
  EraserStandIn eraser(*this, toolId);
  if (toolId != kEraserToolId && GetPenInverted()) eraser.Begin();
  float startSize = 0.0f;
  const int asked = QueryBackbone(kMessageToolSize, this, PayloadOf(&startSize));
  if (Failed(asked)) return asked;

  auto pointerX = [&]() {
    tCPoint point;
    app->GetCursorPos(point);
    if (widget) widget->RootToLocalPoint(point);
    return point.x;
  };
  int x0 = pointerX();
  int anchor = 0;
  bool started = false;
  // The loop waits for a message: the ticks keep it going, and a release
  // that a pointer grab took brings none.
  const CTickHold ticks(1);
  while (app->IsLeftButtonHeld() && !app->IsQuitting()) {
    // A pump that ran the program's end took the canvas widget with the
    // window.
    if (app->PumpMessage() || app->IsQuitting()) break;
    const int x = pointerX();
    if (!started) {
      if (x < x0 - kDeadZone || x > x0 + kDeadZone) {
        started = true;
        anchor = x;
        x0 = x;
      }
      continue;
    }
    if (x == x0) continue;
    x0 = x;
    SToolPropertyValue size{kSizePropertyId,
                            std::clamp(startSize + static_cast<float>((x - anchor) / 2) *
                                                       kSizePerStep,
                                       0.0f, kLargestSize)};
    const int set = SendToBackbone(kMessageToolProperty, this, PayloadOf(&size));
    if (Failed(set)) return set;
    const int announced = SendToBackbone(kMessageToolSettingsChanged, this, 0);
    if (Failed(announced)) return announced;
  }
  return kResultSuccess;
}
