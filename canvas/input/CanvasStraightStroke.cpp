// The Control-press: a rubber line while the pointer is held, and at the
// release one stroke of the current tool along it, in one undo record.
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/MousePressure.h"
#include "canvas/PressAndHoldGuard.h"
#include "canvas/UndoRecordGuard.h"
#include "canvas/input/CanvasPointerInput.h"
#include "canvas/input/CanvasStrokeSession.h"
#include "canvas/input/TabletStrokeState.h"
#include "framework/app/AppBase.h"
#include "framework/app/StrokeQuitHold.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "platform/VirtualKeys.h"
#include "tools/base/ToolBase.h"

namespace {

// The points a line is painted with, and for the oil brush one more for
// every this many cells of the last stretch, beside a few.
constexpr int kLinePoints = 6;
constexpr int kOilCellsPerPoint = 5;
constexpr int kOilExtraPoints = 3;
// Shift snaps the line to multiples of this angle (15 degrees).
constexpr float kSnapAngle = CCanvas::kTurn / 24.0f;

SStrokePoint Between(const SStrokePoint& from, const SStrokePoint& to, float t) {
  return SStrokePoint(from + (to - from) * t, 0);
}

// The end moved onto the nearest multiple of 15 degrees about the start,
// at the same distance.
void SnapToAngle(const SStrokePoint& start, SStrokePoint* end) {
  const float dx = end->x - start.x;
  const float dy = end->y - start.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float angle = std::nearbyint(std::atan2(dy, dx) / kSnapAngle) * kSnapAngle;
  end->x = start.x + length * std::cos(angle);
  end->y = start.y + length * std::sin(angle);
}

bool EscapeDown(CAppBase* app) { return app && app->IsKeyDown(platform::kKeyEscape); }

}  // namespace

int CStrokeSession::RunStraight() {
  if (!m_layer || (m_layer->GetKind() != CLayerBase::kKindPaint &&
                   m_layer->GetKind() != CLayerBase::kKindSticker))
    return kResultBadParameter;
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  const CStrokeQuitHold quitHold;
  const TabletStrokeState strokeState(tablet);
  const int id = m_tool->GetToolId();
  // Whatever the device, the line starts with the mouse's first pressure.
  SPenSample first;
  CCanvasPointerInput::ReadSample(m_canvas, &first, 0.0f);
  if (CCanvasTracing* tracing = m_canvas->GetTracing())
    if (const int picked = tracing->PickUpTracingColour({first.x, first.y})) return picked;
  first.pressure = MousePressureFor(id, 1);
  m_canvas->WindowToCanvasInPlace(&first);
  m_canvas->SetStrokeActive(1);
  if (id == CCanvasPointerInput::kPencilId) m_tool->SetNibReversed(0);
  const int noticed =
      m_canvas->SendToBackdrop(CCanvasPointerInput::kNoticeStrokeStarting, m_canvas, 0);
  if (noticed != kResultSuccess) return noticed;

  UndoRecordGuard undo;
  m_canvas->BeginUndoRecord(UndoKind());
  undo.Arm(m_canvas);
  const SStrokePoint start(first, 0);
  CWinWindow* main = GetMainWindow();
  PressAndHoldGuard pressAndHold(main ? main->GetHandle() : 0);
  CCanvasLassoPath* line = m_canvas->GetLassoPath();
  line->BeginLasso(m_canvas->CanvasToWindow({start.x, start.y}));
  SStrokePoint end = start;
  const auto follow = [&] {
    SPenSample sample;
    CCanvasPointerInput::ReadSample(m_canvas, &sample, MousePressureFor(id, 0));
    m_canvas->SendToBackdrop(CCanvasPointerInput::kNoticeStrokeSample, m_canvas,
                             PayloadOf(&sample));
    m_canvas->WindowToCanvasInPlace(&sample);
    m_canvas->SetLastPressure(sample.pressure);
    end = SStrokePoint(sample, 0);
    if (app && app->IsShiftDown()) SnapToAngle(start, &end);
    line->AddLassoPoint(m_canvas->CanvasToWindow({end.x, end.y}), 1);
  };
  // The loop waits for messages: the ticks keep it going while the pen
  // rests, and a release that a pointer grab took brings none. A close or
  // the session's end asked meanwhile ends it as a release.
  const CTickHold ticks(1);
  while (tablet && tablet->PumpPenEvents() && !quitHold.EndAsked()) follow();
  // The line ends where the pointer was let go, even when the release came
  // before the loop saw the pointer move; it keeps the pressure held last,
  // not the lift's.
  const float held = m_canvas->GetLastPressure();
  follow();
  end.pressure = held;
  m_canvas->SetLastPressure(held);
  line->EndLasso(1);

  const int painted = PaintStraight(start, end);
  undo.Release();
  pressAndHold.Release();
  m_canvas->SendToBackbone(CCanvas::kMessageCanvasChanged, m_canvas, -1);
  return painted;
}

int CStrokeSession::PaintStraight(const SStrokePoint& start, const SStrokePoint& end) {
  CAppBase* app = GetApp();
  const int started = m_tool->StrokeStart(m_canvas, m_target, start);
  if (started != kResultSuccess) return started;
  int failure = kResultSuccess;
  bool escaped = false;
  SStrokePoint last = start;
  for (int k = 1; k <= kLinePoints && failure == kResultSuccess && !escaped; ++k) {
    last = Between(start, end, static_cast<float>(k) / kLinePoints);
    failure = m_tool->StrokePoint(m_canvas, m_target, &last, 0);
    escaped = EscapeDown(app);
  }
  if (m_tool->GetToolId() == tool_id::kOilBrush && failure == kResultSuccess && !escaped) {
    // The oil brush lays its paint out over the last stretch in more steps.
    const SStrokePoint from = last;
    const float rest = std::hypot(end.x - from.x, end.y - from.y);
    const int extra = static_cast<int>(rest) / kOilCellsPerPoint + kOilExtraPoints;
    for (int k = 1; k <= extra && failure == kResultSuccess && !EscapeDown(app); ++k) {
      SStrokePoint point = Between(from, end, static_cast<float>(k) / extra);
      failure = m_tool->StrokePoint(m_canvas, m_target, &point, 0);
    }
  }
  // The stroke ends even after a failure, so that its coverage is
  // committed and the next stroke starts clean.
  const int ended = m_tool->StrokeEnd(m_canvas, m_target, end);
  if (failure != kResultSuccess) return failure;
  return ended;
}
