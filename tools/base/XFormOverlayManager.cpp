/*
 * Runs one transform session at a time between a target and the widget that shows the frame.
 * Widget events arrive through the free functions below, and the handlers edit m_current;
 * ApplyChange then recomputes the handles and passes the record to the target's callback through
 * Notify. The first notification sets m_changing, which suppresses drawing and invalidation of the
 * frame until a drag ends or OnTick sees a quiet spell. m_initial keeps the starting record for
 * Cancel. EndTransform must still find m_target set, since Notify does nothing without it.
 */
#include "tools/base/XFormOverlayManager.h"

#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEvents.h"
#include "tools/base/StrokeCanvas.h"

namespace {

// Undoes the cast made in AttachWidget, so the overlay must outlive the handlers it registered.
CXFormOverlayManager* OverlayOf(intptr_t data) {
  return reinterpret_cast<CXFormOverlayManager*>(data);
}

// A point of the widget in the window's coordinates below its backdrop, as
// the canvas maps them.
tCPointF InWindow(const CWidget* widget, tCPoint point) {
  // The walk stops at the widget without a parent, whose own position is not added. A point (1, 1)
  // in a widget at (10, 20), inside a parent at (5, 5) below that root, gives (16, 26).
  for (const CWidget* at = widget; at && at->GetParent(); at = at->GetParent())
    point = point + at->GetTopLeft();
  return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

int OnOverlayKeyDown(intptr_t overlay, CWidget*, CWidget** handled, int key) {
  OverlayOf(overlay)->OnKeyDown(handled, key);
  return 0;
}

int OnOverlayWheel(intptr_t overlay, CWidget* widget, CWidget** handled, tCPoint point, int wheelX,
                   int wheelY) {
  OverlayOf(overlay)->OnWheel(handled, InWindow(widget, point), wheelX, wheelY);
  return 0;
}

int OnOverlayLeftDown(intptr_t overlay, CWidget* widget, CWidget** handled, tCPoint point) {
  OverlayOf(overlay)->OnLeftDown(handled, InWindow(widget, point));
  return 0;
}

int OnOverlayRightDown(intptr_t overlay, CWidget* widget, CWidget** handled, tCPoint point) {
  OverlayOf(overlay)->OnRightDown(handled, InWindow(widget, point));
  return 0;
}

int OnOverlayManipulation(intptr_t overlay, CWidget*, CWidget** handled, tCPoint,
                          const SGestureRecord& gesture, int phase) {
  OverlayOf(overlay)->OnManipulation(handled, gesture, phase);
  return 0;
}

int OnOverlayTick(intptr_t overlay, CWidget*) { return OverlayOf(overlay)->OnTick(); }

int OnOverlayDraw(intptr_t overlay, CWidget*, const tCRect& rect, CImage* target, int) {
  return OverlayOf(overlay)->Draw(rect, target);
}

// The overlay owns the handle pictures it was given unless they are pooled, so pooled ones are
// left alone here.
void DeleteUnpooled(CImage* image) {
  if (image && !image->IsPooled()) delete image;
}

// fmax returns its other operand for NaN, so NaN gives 0; 0.8 gives 204.
uint32_t Channel(float v) {
  return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

}  // namespace

CXFormOverlayManager::CXFormOverlayManager() = default;

CXFormOverlayManager::~CXFormOverlayManager() {
  DeleteUnpooled(m_cornerImage);
  DeleteUnpooled(m_sideImage);
}

// Passing null only drops the pointers here and in the highlights. A new widget starts without
// taking hits; BeginTransform turns them on.
void CXFormOverlayManager::AttachWidget(CWidget* widget) {
  m_widget = widget;
  m_highlights.SetWidget(widget);
  if (!widget) return;
  widget->SetHitTestable(0);
  widget->SetDrawHandler(OnOverlayDraw, reinterpret_cast<intptr_t>(this));
  widget->SetKeyDownHandler(OnOverlayKeyDown, reinterpret_cast<intptr_t>(this));
  widget->SetRightDownHandler(OnOverlayRightDown, reinterpret_cast<intptr_t>(this));
  widget->SetLeftDownHandler(OnOverlayLeftDown, reinterpret_cast<intptr_t>(this));
  widget->SetWheelHandler(OnOverlayWheel, reinterpret_cast<intptr_t>(this));
  widget->SetTickHandler(OnOverlayTick, reinterpret_cast<intptr_t>(this));
  widget->SetGestureHandler(OnOverlayManipulation, reinterpret_cast<intptr_t>(this));
}

// The handles are updated on both sides of the swap because the invalidated area depends on the
// picture's size: first for the old pictures, then for the new. The comparisons keep a picture
// that is set again from being deleted.
void CXFormOverlayManager::SetHandleImages(CImage* corner, CImage* side) {
  UpdateHandles(0);
  if (corner != m_cornerImage) DeleteUnpooled(m_cornerImage);
  if (side != m_sideImage) DeleteUnpooled(m_sideImage);
  m_cornerImage = corner;
  m_sideImage = side;
  UpdateHandles(1);
}

void CXFormOverlayManager::SetWidgetTakesHits(int takes) {
  if (m_widget) m_widget->SetHitTestable(takes);
}

// Keeps hue and saturation but fixes the lightness at 0.8, so a dark colour still gives a light
// frame. A colour without saturation becomes the grey of that lightness, 0.8 * 255 = 204 or 0xCC.
// The alpha byte stays, as DrawEdge uses it for the strength of the tint.
void CXFormOverlayManager::TakeColour(PixelARGB colour) {
  float hue = 0.0f;
  float lightness = 0.0f;
  float saturation = 0.0f;
  RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  uint32_t rgb = 0xCCCCCCu;
  if (saturation != 0.0f) {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    HslToRgb(hue, 0.8f, saturation, &red, &green, &blue);
    rgb = (Channel(red) << 16) | (Channel(green) << 8) | Channel(blue);
  }
  m_handleColour = (m_handleColour & 0xFF000000u) | rgb;
}

int CXFormOverlayManager::Notify(int code, XFormRecord* record) {
  if (!m_callback || !m_target) return 0;
  if (!m_changing) {
    // Must come before the flag is set, because InvalidateOverlay does nothing while m_changing is
    // on; the drag's end clears the flag first for the same reason.
    EraseHandles(0);
    m_changing = 1;
    // The ticks that end the changing state come even to an idle program.
    TickDemand().RequestTick();
  } else if (code == kDragEnd) {
    m_changing = 0;
    UpdateHandles(1);
  }
  // A target may end its own transform from within, which calls back.
  const int outer = m_inCallback;
  m_inCallback = 1;
  const int result = m_callback(m_target, m_userLow, m_userHigh, record, code);
  // Putting back the saved value rather than 0 keeps the flag set for an outer callback when a
  // nested one returns.
  m_inCallback = outer;
  return result;
}

int CXFormOverlayManager::BeginTransform(const XFormRecord* record, XFormCallback callback,
                                         tCCmdTarget* target, uint32_t userLow, uint32_t userHigh) {
  PixelARGB colour = 0xFF000000u;
  QueryBackdrop(kQueryCurrentColour, this, PayloadOf(&colour));
  TakeColour(colour);
  // The earlier session ends before the members below are overwritten, so its kEnd still goes to
  // its own callback with its own user values.
  if (m_target) EndTransform(m_target, 0);
  m_target = target;
  m_userLow = userLow;
  m_userHigh = userHigh;
  m_callback = callback;
  m_initial = record ? *record : XFormRecord();
  m_current = m_initial;
  SetWidgetTakesHits(1);
  Notify(kBegin, &m_current);
  m_shownAlpha = 255;
  if (m_widget) m_widget->TakeFocus(0);
  // Notify has just set this for kBegin; left on, it would keep UpdateHandles from invalidating
  // the new frame.
  m_changing = 0;
  SendToBackdrop(kMessageTransformBegins, this, 0);
  UpdateHandles(1);
  CAppBase* app = GetApp();
  // The press that made the target begin drags it on.
  if (app && app->IsLeftButtonDown() && (m_current.flags & XFormRecord::kMayMove) && m_canvas)
    RunDrag(kHitInside, 5.0f);
  return 0;
}

// If the target is not the current one, the frame is hidden but the session stays, without a kEnd,
// and SetShown can bring it back.
void CXFormOverlayManager::EndTransform(tCCmdTarget* target, int present) {
  // Without a widget too: a target that goes away must not stay current.
  if (!m_target) return;
  // The frame's last area is invalidated as it goes.
  UpdateHandles(0);
  m_shownAlpha = 0;
  if (target == m_target) {
    Notify(kEnd, &m_current);
    m_target = nullptr;
  }
  SetWidgetTakesHits(0);
  // The keyboard goes back to the window.
  if (CWidget* backdrop = m_widget ? m_widget->GetBackdrop() : nullptr) backdrop->TakeFocus(0);
  if (present) Present();
  m_handlesValid = 0;
}

void CXFormOverlayManager::SetShown(int show, int present) {
  if (show) {
    if (!m_target || !m_callback || m_shownAlpha) return;
    m_shownAlpha = 255;
    SetWidgetTakesHits(1);
    m_changing = 0;
    UpdateHandles(0);
    Notify(kShownChanged, &m_current);
  } else {
    if (!m_shownAlpha) return;
    SetWidgetTakesHits(0);
    // Runs while m_shownAlpha is still set; the branch above sets the alpha before its own update.
    UpdateHandles(0);
    m_shownAlpha = 0;
    m_handlesValid = 0;
    Notify(kShownChanged, &m_current);
  }
  if (present) Present();
}

void CXFormOverlayManager::Present() {
  if (m_widget) m_widget->Present();
}

void CXFormOverlayManager::ApplyChange(int code, int present) {
  EraseHandles(0);
  UpdateHandles(0);
  // The target receives m_current by pointer and may edit it, so this copy shows whether the
  // handles must be worked out again.
  const XFormRecord sent = m_current;
  Notify(code, &m_current);
  // The target may have kept the record within its own limits.
  if (!(m_current == sent)) {
    EraseHandles(0);
    UpdateHandles(0);
  }
  if (present) Present();
  // Each change restarts the quiet period that OnTick measures.
  m_changeTimer.Start();
}

void CXFormOverlayManager::EndWith(int code) {
  Notify(code, &m_current);
  EndTransform(m_target, 1);
}

void CXFormOverlayManager::Cancel() {
  // The target gets a copy, so its edits cannot reach m_initial. m_current is restored before
  // EndTransform, so kEnd carries the starting record as well.
  XFormRecord initial = m_initial;
  Notify(kCancel, &initial);
  UpdateHandles(0);
  m_current = m_initial;
  EndTransform(m_target, 1);
}

int CXFormOverlayManager::OnTick() {
  if (const int result = m_highlights.Tick()) return result;
  if (!m_changing || !IsActive()) return 0;
  // Until the quiet period has passed, each tick requests the next one; without that an idle
  // program might never bring the frame back.
  if (m_changeTimer.GetElapsedMilliseconds() > kChangeQuietMilliseconds) {
    m_changing = 0;
    UpdateHandles(1);
  } else {
    TickDemand().RequestTick();
  }
  return 0;
}
