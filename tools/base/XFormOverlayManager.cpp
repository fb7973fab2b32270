#include "tools/base/XFormOverlayManager.h"

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEvents.h"

namespace {

int OnOverlayKeyDown(intptr_t overlay, CWidget*, CWidget** handled, int key) {
  reinterpret_cast<CXFormOverlayManager*>(overlay)->OnKeyDown(handled, key);
  return 0;
}

int OnOverlayWheel(intptr_t overlay, CWidget* widget, CWidget** handled, tCPoint point, int wheelX,
                   int wheelY) {
  // Into the window's coordinates below its backdrop, as the canvas maps them.
  for (const CWidget* at = widget; at && at->GetParent(); at = at->GetParent())
    point = point + at->GetTopLeft();
  reinterpret_cast<CXFormOverlayManager*>(overlay)->OnWheel(
      handled, {static_cast<float>(point.x), static_cast<float>(point.y)}, wheelX, wheelY);
  return 0;
}

}  // namespace

CXFormOverlayManager::CXFormOverlayManager() = default;

CXFormOverlayManager::~CXFormOverlayManager() = default;

void CXFormOverlayManager::AttachWidget(CWidget* widget) {
  m_widget = widget;
  if (!widget) return;
  widget->SetHitTestable(0);
  widget->EnableEvents(kEventKey | kEventWheel, 0);
  widget->SetKeyDownHandler(OnOverlayKeyDown, reinterpret_cast<intptr_t>(this));
  widget->SetWheelHandler(OnOverlayWheel, reinterpret_cast<intptr_t>(this));
}

void CXFormOverlayManager::SetWidgetTakesHits(int takes) {
  if (m_widget) m_widget->SetHitTestable(takes);
}

int CXFormOverlayManager::Notify(int code, XFormRecord* record) {
  if (!m_callback || !m_target) return 0;
  // A target may end its own transform from within, which calls back.
  const int outer = m_inCallback;
  m_inCallback = 1;
  const int result = m_callback(m_target, m_userLow, m_userHigh, record, code);
  m_inCallback = outer;
  return result;
}

int CXFormOverlayManager::BeginTransform(const XFormRecord* record, XFormCallback callback,
                                         tCCmdTarget* target, uint32_t userLow, uint32_t userHigh) {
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
  return 0;
}

void CXFormOverlayManager::EndTransform(tCCmdTarget* target, int present) {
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
  if (m_widget)
    if (CWidget* backdrop = m_widget->GetBackdrop()) backdrop->TakeFocus(0);
  if (present) Present();
  m_handlesValid = 0;
}

void CXFormOverlayManager::SetShown(int show, int /*present*/) {
  if (show) {
    if (!m_target || !m_callback || m_shownAlpha) return;
    m_shownAlpha = 255;
    SetWidgetTakesHits(1);
    UpdateHandles(0);
    Notify(kShownChanged, &m_current);
    return;
  }
  if (!m_shownAlpha) return;
  SetWidgetTakesHits(0);
  UpdateHandles(0);
  m_shownAlpha = 0;
  m_handlesValid = 0;
  Notify(kShownChanged, &m_current);
}

void CXFormOverlayManager::Present() {
  if (m_widget) m_widget->Present();
}

void CXFormOverlayManager::ApplyChange(int code) {
  Notify(code, &m_current);
  Present();
}

void CXFormOverlayManager::EndWith(int code) {
  Notify(code, &m_current);
  EndTransform(m_target, 1);
}

void CXFormOverlayManager::Cancel() {
  XFormRecord initial = m_initial;
  Notify(kCancel, &initial);
  m_current = m_initial;
  EndTransform(m_target, 1);
}
