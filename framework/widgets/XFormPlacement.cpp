/*
 * Turns a placement request into a new centre for the transform widget. PlaceOnScreen first picks
 * an area: a monitor or the main window in window mode, the main backdrop's frame otherwise. It
 * then resolves each axis on its own, builds a rectangle of the widget's current size around that
 * point and pushes it inside the area on axes that are not centred. Only m_centre is stored,
 * relative to the window in window mode, and Relayout derives the frame from it.
 */
#include <vector>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Monitors.h"

namespace {

// The edges are sorted, so a rectangle with swapped sides still yields a non-negative width and
// height; the tCRect overload keeps its edges as they come.
tCRectF ToFloatRect(const platform::WindowRect& r) {
  return {static_cast<float>(std::min(r.left, r.right)), static_cast<float>(std::min(r.top, r.bottom)),
          static_cast<float>(std::max(r.left, r.right)), static_cast<float>(std::max(r.top, r.bottom))};
}

tCRectF ToFloatRect(const tCRect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

CBackdrop* MainBackdrop() {
  // Null both when there is no main window and when its backdrop is of another class, so callers
  // need only one check.
  CWinWindow* main = GetMainWindow();
  return main ? dynamic_cast<CBackdrop*>(main->GetBackdrop()) : nullptr;
}

// False when the area kind has no area to give.
bool ScreenArea(int kind, const PanePlacement& placement, tCRectF& area) {
  platform::MonitorInfo monitor;
  switch (kind) {
    case kPlacementMonitorAtPoint:
      // A point that no monitor claims gives an empty area but still returns true, so the
      // placement carries on with zero extents.
      area = platform::GetMonitorFromPoint(TruncateToInt(placement.x), TruncateToInt(placement.y),
                                           monitor)
                 ? ToFloatRect(monitor.work)
                 : tCRectF();
      return true;
    case kPlacementPrimaryWorkArea:
      area = ToFloatRect(platform::GetPrimaryMonitor().work);
      return true;
    case kPlacementSecondMonitor: {
      std::vector<platform::MonitorInfo> monitors;
      // The primary work area is set first and stays the answer when the listing fails or holds no
      // other monitor.
      area = ToFloatRect(platform::GetPrimaryMonitor().work);
      if (platform::GetMonitors(monitors))
        for (const platform::MonitorInfo& each : monitors)
          if (!each.primary) {
            area = ToFloatRect(each.work);
            break;
          }
      return true;
    }
    case kPlacementMainWindowMonitor: {
      CWinWindow* main = GetMainWindow();
      if (main && main->GetHandle() &&
          platform::GetMonitorFromWindow(main->GetHandle(), monitor))
        area = ToFloatRect(monitor.work);
      else
        area = ToFloatRect(platform::GetPrimaryMonitor().work);
      return true;
    }
    case kPlacementMainWindow: {
      CBackdrop* backdrop = MainBackdrop();
      if (!backdrop) return false;
      tCRect frame = backdrop->GetFrame();
      backdrop->LocalToScreenRect(frame);
      area = ToFloatRect(frame);
      return true;
    }
    default:
      area = tCRectF();
      return true;
  }
}

// The position along one axis, before the rectangle is moved there.
float AxisPosition(float value, int fraction, int fromFarEdge, int alignFar, int centre,
                   float extent, float size) {
  // Centring overrides every other option. Otherwise the order matters: with extent 1920, value
  // 0.25 as a fraction gives 480, counting from the far edge gives 1440, and aligning a size of
  // 200 gives 1240.
  if (centre) return extent / 2.0f;
  float position = fraction ? value * extent : value;
  if (fromFarEdge) position = extent - position;
  if (alignFar) position -= size;
  return position;
}

// Moves [low, high) inside [areaLow, areaHigh), the low edge winning.
void KeepInside(float& low, float& high, float areaLow, float areaHigh) {
  // Both edges shift by the same amount, so the size is kept: [1800, 2000) in [0, 1920) becomes
  // [1720, 1920).
  if (low < areaLow) {
    high += areaLow - low;
    low = areaLow;
  } else if (high > areaHigh) {
    low -= high - areaHigh;
    high = areaHigh;
  }
}

}  // namespace

int CXFormWidget::PlaceOnScreen(const PanePlacement& placement, int areaKind, int present) {
  tCRectF area;
  if (m_windowMode) {
    if (!ScreenArea(areaKind, placement, area)) return kResultSuccess;
  } else {
    // Outside window mode areaKind is ignored.
    if (!GetParent() && placement.HasModes()) return kResultSuccess;
    CBackdrop* backdrop = MainBackdrop();
    if (!backdrop) return kResultSuccess;
    area = ToFloatRect(backdrop->GetFrame());
  }

  const float w = static_cast<float>(GetWidth());
  const float h = static_cast<float>(GetHeight());
  const float areaWidth = area.right - area.left;
  const float areaHeight = area.bottom - area.top;
  float x = AxisPosition(placement.x, placement.xFraction, placement.xFromFarEdge,
                         placement.xAlignFar, placement.xCentre, areaWidth, w);
  float y = AxisPosition(placement.y, placement.yFraction, placement.yFromFarEdge,
                         placement.yAlignFar, placement.yCentre, areaHeight, h);
  if (m_windowMode) {
    // Positions within the main window, and centres of any area, count from
    // the area's corner; the others are screen positions.
    const bool relative =
        areaKind == kPlacementMainWindowMonitor || areaKind == kPlacementMainWindow;
    if (relative || placement.xCentre) x += area.left;
    if (relative || placement.yCentre) y += area.top;
    // The widget's offset inside its window is added here and taken off again through origin
    // below, so it has an effect only where KeepInside moves the rectangle.
    x += static_cast<float>(GetTopLeft().x);
    y += static_cast<float>(GetTopLeft().y);
  }
  tCRectF rect(x - w / 2.0f, y - h / 2.0f, x - w / 2.0f + w, y - h / 2.0f + h);
  // A centred axis skips the clamp and keeps its place even when the widget is larger than the
  // area.
  if (!placement.xCentre) KeepInside(rect.left, rect.right, area.left, area.right);
  if (!placement.yCentre) KeepInside(rect.top, rect.bottom, area.top, area.bottom);

  if (m_windowMode) {
    tCPoint origin = GetTopLeft();
    if (CWinWindow* window = OwnWindow()) origin = origin + PaneWindowRect(window).TopLeft();
    // LocalCentre uses m_centre unchanged in window mode, so the screen position has to lose both
    // the window's corner and the widget's offset in it.
    m_centre = rect.Centre() - ToFloat(origin);
    m_dirty = 1;
    Relayout(present);
    return kResultSuccess;
  }
  // An unchanged frame needs no new layout, only the requested present.
  if (rect == ToFloatRect(GetFrame())) {
    if (present) Present();
    return kResultSuccess;
  }
  m_centre = rect.Centre();
  Relayout(present);
  return kResultSuccess;
}
