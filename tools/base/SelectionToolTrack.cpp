// The selection tool's pointer interaction: a drag shapes a rectangle,
// ellipse or lasso, clicks build a polygon, the wand takes its click, and
// a press inside the selection drags the selection away.
#include <algorithm>
#include <cmath>

#include "canvas/CanvasLassoPath.h"
#include "framework/app/AppBase.h"
#include "framework/app/TabletManager.h"
#include "framework/app/StrokeQuitHold.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/PenSample.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/Window.h"
#include "platform/VirtualKeys.h"
#include "tools/base/CombineModeScope.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionTool.h"

namespace {

constexpr uint32_t kMessageMaskChanging = 0xFF001099u;
// A drag starts this far from the press; a polygon closes this near to its
// first vertex or its last click.
constexpr float kDragDistance = 4.0f;
constexpr float kClickDistance = 3.0f;
constexpr uint32_t kDoubleClickMilliseconds = 499;
// Mask cells below this count as selected for a press.
constexpr int kInsideBelow = 0x7F00;
constexpr float kFarAway = -1e23f;

float Distance(tCPointF a, tCPointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The pointer in canvas widget coordinates; the sample as read.
tCPointF ReadWindowPoint(CSelectionCanvas* canvas, SPenSample* sample) {
  *sample = SPenSample();
  CAppBase* app = GetApp();
  CTabletManager* tablet = app ? app->GetTabletManager() : nullptr;
  int fromMouse = 1;
  if (tablet) {
    fromMouse = tablet->ReadPointer(sample);
  } else if (app) {
    tCPoint cursor;
    app->GetCursorPos(cursor);
    sample->x = static_cast<float>(cursor.x);
    sample->y = static_cast<float>(cursor.y);
  }
  if (fromMouse) {
    const tCPointF origin = canvas->GetWidgetOrigin();
    sample->x += origin.x;
    sample->y += origin.y;
  }
  return {sample->x, sample->y};
}

// Where the mouse's button came up, in canvas widget coordinates, once the
// release has arrived.
bool ReleaseWindowPoint(CSelectionCanvas* canvas, tCPointF* release) {
  int x = 0;
  int y = 0;
  if (!platform::GetLeftButtonReleasePos(x, y)) return false;
  const tCPointF origin = canvas->GetWidgetOrigin();
  *release = {static_cast<float>(x) + origin.x, static_cast<float>(y) + origin.y};
  return true;
}

bool KeyDown(CAppBase* app, int key) { return app && app->IsKeyDown(key); }

// What the interaction changed, put back on every way out: the tablet's
// stroke state and its queued input, the outline's drag offset.
class TrackScope {
 public:
  explicit TrackScope(CSelectionCanvas* canvas) : m_canvas(canvas) {
    CAppBase* app = GetApp();
    m_tablet = app ? app->GetTabletManager() : nullptr;
    if (m_tablet) {
      m_tablet->SetStrokeActive(1);
      m_tablet->SetWaitForPacket(1);
    }
    m_canvas->SetOutlineOffset({0, 0});
  }
  ~TrackScope() {
    if (m_tablet) {
      m_tablet->SetStrokeActive(0);
      m_tablet->FlushPenInput();
    }
    m_canvas->SetOutlineOffset({0, 0});
  }
  TrackScope(const TrackScope&) = delete;
  TrackScope& operator=(const TrackScope&) = delete;
  CTabletManager* Tablet() const { return m_tablet; }

 private:
  CSelectionCanvas* m_canvas;
  CTabletManager* m_tablet = nullptr;
};

// Pointer events go to the canvas widget while the loop runs.
class ModalWidgetScope {
 public:
  explicit ModalWidgetScope(CWidget* widget)
      : m_pushed(widget && PushModalWidget(widget, 1) == kResultSuccess) {}
  ~ModalWidgetScope() { Pop(); }
  ModalWidgetScope(const ModalWidgetScope&) = delete;
  ModalWidgetScope& operator=(const ModalWidgetScope&) = delete;
  void Pop() {
    if (m_pushed) PopModalWidget();
    m_pushed = false;
  }

 private:
  bool m_pushed;
};

bool PressInsideSelection(CSelectionCanvas* canvas, tCPointF cell) {
  if (canvas->GetSelectionMode() != 1) return false;
  CImage16* mask = canvas->GetSelectionMask();
  const int x = RoundToInt(cell.x);
  const int y = RoundToInt(cell.y);
  if (!mask || x < 0 || y < 0 || x >= mask->GetWidth() || y >= mask->GetHeight()) return false;
  const tCRect one(x, y, x + 1, y + 1);
  CImNav16 nav(mask, &one);
  return nav.IsValid() && nav.GetRow(0)[0] < kInsideBelow;
}

}  // namespace

int CSelectionTool::TrackPointer(CSelectionCanvas* canvas) {
  if (!canvas) return kResultSuccess;
  // A close or the session's end that comes during the drag waits for it:
  // the shape is made as a release would make it, before the canvas goes.
  const CStrokeQuitHold quitHold;
  selectionCanvas = canvas;
  CAppBase* app = GetApp();
  TrackScope scope(canvas);
  CCanvasLassoPath* path = canvas->GetLassoPath();
  SPenSample sample;
  const tCPointF press = ReadWindowPoint(canvas, &sample);

  // With a selection in force the keys choose how the shape combines.
  int mode = m_combineMode;
  bool keysForMode = false;
  if (canvas->GetSelectionMode() == 1 && app) {
    const bool shift = app->IsShiftDown();
    const bool alt = app->IsAltDown();
    if (shift || alt) {
      mode = shift && alt ? 4 : shift ? 1 : 2;
      keysForMode = true;
    }
  }
  const CombineModeScope modeInForce(*this, mode);

  const int pathCount = path->GetLassoCount();
  const bool movesSelection =
      m_shapeKind != kPaintedShape && mode == 0 &&
      (m_shapeKind != kPolygon || pathCount <= 2) &&
      PressInsideSelection(canvas, canvas->WindowToCanvas(press));

  if (m_shapeKind == kPolygon && pathCount >= 3 &&
      Distance(press, lastPolygonClick) < kDragDistance &&
      polygonClickTimer.GetElapsedMilliseconds() <= kDoubleClickMilliseconds) {
    path->AppendLassoPoint(path->GetLassoPoint(0), 0);
    const int applied = ApplyShape(canvas, tCRectF());
    path->EndLasso(1);
    return applied;
  }
  if (m_shapeKind == kMagicWand && !movesSelection)
    return ApplyShape(canvas, tCRectF(press.x, press.y, 0.0f, 0.0f));

  SendToBackdrop(kMessageInteractionStarting, this, 0);
  if (!(m_shapeKind == kPolygon && pathCount > 0)) path->BeginLasso(press);
  bool started = m_shapeKind == kPolygon || m_shapeKind == kMagicWand;
  bool moved = m_shapeKind == kPolygon && pathCount > 1;
  ModalWidgetScope modal(canvas->GetWidget());
  // The loop waits for messages: the ticks keep it going while the pen
  // rests.
  const CTickHold ticks(1);
  CTabletManager* tablet = scope.Tablet();
  tCPointF anchor = press;
  tCPointF previous = press;
  tCPointF lastRead = press;
  tCPointF drag;
  tCRectF rect(press.x, press.y, press.x, press.y);
  bool cancelled = false;
  // Follows the pointer to where it is now, or to where the mouse's button
  // came up; false while a press has not yet moved far enough to start a
  // drag.
  const auto follow = [&](const tCPointF* release) {
    if (keysForMode && app && !app->IsShiftDown() && !app->IsAltDown()) keysForMode = false;
    tCPointF point;
    if (release) {
      point = *release;
      sample.x = point.x;
      sample.y = point.y;
    } else {
      point = ReadWindowPoint(canvas, &sample);
    }
    bool ignored = false;
    if (point != lastRead) {
      lastRead = point;
      if (!started) {
        started = Distance(point, press) >= kDragDistance;
        ignored = !started;
      }
      if (!ignored) {
        if (!moved) moved = Distance(point, previous) >= kDragDistance;
        // Space moves the whole shape with the pointer.
        if (KeyDown(app, platform::kKeySpace)) anchor = anchor + (point - previous);
        drag = point - anchor;
        if (movesSelection) {
          canvas->InvalidateOutline();
          canvas->SetOutlineOffset({RoundToInt(drag.x), RoundToInt(drag.y)});
          canvas->InvalidateOutline();
        } else if (m_shapeKind == kRectangle || m_shapeKind == kEllipse) {
          tCPointF corner = point;
          tCPointF first = anchor;
          if (app && app->IsShiftDown() && !keysForMode) {
            // A square, on the side the pointer is.
            const float side = std::min(std::fabs(drag.x), std::fabs(drag.y));
            corner = {anchor.x + std::copysign(side, drag.x), anchor.y + std::copysign(side, drag.y)};
          }
          if (app && app->IsAltDown() && !keysForMode) first = anchor - (corner - anchor);
          rect = tCRectF(std::min(first.x, corner.x), std::min(first.y, corner.y),
                         std::max(first.x, corner.x), std::max(first.y, corner.y));
          if (m_shapeKind == kRectangle) {
            if (rect.left != rect.right || rect.top != rect.bottom) {
              path->EndLasso(0);
              path->AppendLassoPoint({rect.left, rect.top}, 0);
              path->AppendLassoPoint({rect.left, rect.bottom}, 0);
              path->AppendLassoPoint({rect.right, rect.bottom}, 0);
              path->AppendLassoPoint({rect.right, rect.top}, 0);
              path->AppendLassoPoint({rect.left, rect.top}, 1);
            }
          } else {
            path->ShowRubberEllipse({rect.left, rect.top}, {rect.right, rect.bottom}, 1);
          }
        } else if (m_shapeKind == kPolygon) {
          path->AddLassoPoint(point, 1);
        } else if (m_shapeKind == kLasso) {
          path->AppendLassoPoint(point, 1);
        }
        previous = point;
        SendToBackdrop(kMessageInteractionSample, this, PayloadOf(&sample));
      }
    }
    return !ignored;
  };
  do {
    if (!follow(nullptr)) continue;
    cancelled = (app && app->IsRightButtonDown()) || KeyDown(app, platform::kKeyEscape);
    if (app) app->RunTickNow();
  } while (!cancelled && tablet && tablet->PumpPenEvents() && !quitHold.EndAsked());
  // The last pump may have carried the pointer on together with the
  // release: a mouse's shape ends where the button came up.
  tCPointF release;
  if (!cancelled && !sample.flags && ReleaseWindowPoint(canvas, &release)) follow(&release);
  SendToBackbone(kMessageInteractionEnded, this, -1);
  modal.Pop();

  if (!started || !moved || cancelled) {
    if (m_shapeKind == kEllipse) {
      path->EndRubberEllipse({rect.left, rect.top}, {rect.right, rect.bottom}, 1);
    } else if (m_shapeKind != kPolygon) {
      path->EndLasso(1);
    }
    // A click in replace mode clears the selection.
    if (!moved && mode == 0) SendToBackbone(kMessageDeselectAll, this, 0);
    return kResultSuccess;
  }
  if (movesSelection) {
    canvas->InvalidateOutline();
    path->EndLasso(1);
    SendToBackdrop(kMessageMaskChanging, this, 0);
    const float dx = static_cast<float>(RoundToInt(drag.x));
    const float dy = static_cast<float>(RoundToInt(drag.y));
    const int shifted = canvas->MoveSelection(dx, dy, 0);
    if (shifted != kResultSuccess) return shifted;
    RecordPan(canvas, dx, dy);
    return kResultSuccess;
  }
  switch (m_shapeKind) {
    case kPolygon: {
      const tCPointF release = lastRead;
      lastPolygonClick = {kFarAway, kFarAway};
      const int count = path->GetLassoCount();
      if (count >= 3 && Distance(release, path->GetLassoPoint(0)) < kDragDistance) {
        path->SetLassoPoint(count - 1, path->GetLassoPoint(0), 1);
        const int applied = ApplyShape(canvas, tCRectF());
        path->EndLasso(1);
        return applied;
      }
      if (Distance(release, press) < kClickDistance) {
        lastPolygonClick = press;
        polygonClickTimer.Start();
      }
      path->AppendLassoPoint(release, 1);
      return kResultSuccess;
    }
    case kLasso: {
      path->AppendLassoPoint(path->GetLassoPoint(0), 1);
      const int applied = ApplyShape(canvas, tCRectF());
      path->EndLasso(1);
      return applied;
    }
    case kEllipse:
      path->EndRubberEllipse({rect.left, rect.top}, {rect.right, rect.bottom}, 1);
      return ApplyShape(canvas, rect);
    case kRectangle: {
      const int applied = ApplyShape(canvas, rect);
      path->EndLasso(1);
      return applied;
    }
    default:
      path->EndLasso(1);
      return kResultSuccess;
  }
}

int CSelectionTool::UpdatePolygonRubberBand(CSelectionCanvas* canvas) {
  if (m_shapeKind != kPolygon || !canvas) return kResultSuccess;
  CCanvasLassoPath* path = canvas->GetLassoPath();
  if (path->GetLassoCount() == 0) return kResultSuccess;
  CAppBase* app = GetApp();
  if (app && app->IsRightButtonDown()) {
    path->EndLasso(1);
    return kResultSuccess;
  }
  SPenSample sample;
  path->AddLassoPoint(ReadWindowPoint(canvas, &sample), 1);
  return kResultHandled;
}
