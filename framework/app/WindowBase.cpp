#include "framework/app/WindowBase.h"

#include "framework/app/AppBase.h"
#include "framework/app/Backdrop.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ErrorReporter.h"
#include "platform/MessageQueue.h"

namespace {

int gApplicationActive = 0;

constexpr tChar kBufferFailure[] = u"Window SetSize failed. Offscreen buffer error.";
// A press this soon after the program was activated may be the click that
// activated it.
constexpr uint32_t kActivationGuardMilliseconds = 100;

void Report(int result) {
  if (result) ReportErrorCode(result);
}

// A press of the pen on the stylus or ink path that the button press
// already stands for.
void RemoveOnePenPress() {
  platform::Message message;
  platform::PeekMessage(message, {0, platform::kMessagePenPress, platform::kMessagePenPress},
                        true);
}

}  // namespace

int IsApplicationActive() { return gApplicationActive; }
void SetApplicationActive(int active) { gApplicationActive = active; }

CWindowBase::~CWindowBase() { Close(); }

void CWindowBase::SetBackdrop(CBackdrop* backdrop, bool keepSize) {
  if (m_backdrop && keepSize) {
    const int width = static_cast<int>(m_backdrop->GetWidth());
    const int height = static_cast<int>(m_backdrop->GetHeight());
    delete m_backdrop;
    m_backdrop = backdrop;
    if (m_backdrop) m_backdrop->SetSize(width, height, 1);
  } else {
    m_backdrop = backdrop;
  }
  if (m_backdrop) m_backdrop->SetWindow(this);
}

void CWindowBase::SetFullMonitor(int on, int argument) {
  if (on == m_fullMonitor) return;
  m_fullMonitor = on;
  OnFullMonitorChanged(on, argument);
  if (m_maximised) ApplyPlacement(kPlaceMaximised, -1.0f, -1.0f, nullptr, true);
}

int CWindowBase::OnTick() {
  if (!m_backdrop) return 0;
  CWidget* taken = nullptr;
  return m_backdrop->DispatchTick(&taken);
}

int CWindowBase::UpdateHoverWidget() {
  if (!m_backdrop) return 0;
  if (IsApplicationActive() || IsCursorOver())
    m_backdrop->RefreshHoverWidget();
  else
    m_backdrop->ClearHoverWidgets();
  return 0;
}

void CWindowBase::OnKeyDown(int keyCode) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchKeyDown(keyCode, &taken));
}

void CWindowBase::OnKeyUp(int virtualKey) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchKeyUp(virtualKey, &taken));
}

void CWindowBase::OnTimer(int timerId) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchTimer(timerId, &taken));
}

bool CWindowBase::IsGuardedActivationClick() const {
  CWidget* hover = m_backdrop->GetHoverWidget();
  tCArray<CWidget*>& guarded = m_backdrop->GetGuardedWidgets();
  CAppBase* app = GetApp();
  if (!hover || !guarded.GetCount() || !app) return false;
  if (app->GetActivationTimer().GetElapsedMilliseconds() >= kActivationGuardMilliseconds)
    return false;
  for (int i = 0; i < guarded.GetCount(); ++i)
    if (guarded[i] == hover) return true;
  return false;
}

void CWindowBase::OnLeftDown(tCPoint point) {
  if (!m_backdrop) return;
  UpdateHoverWidget();
  if (IsGuardedActivationClick()) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchLeftDown(point, &taken));
}

void CWindowBase::OnLeftUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchLeftUp(point, &taken));
}

void CWindowBase::OnMiddleDown(tCPoint point) {
  if (!m_backdrop) return;
  UpdateHoverWidget();
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMiddleDown(point, &taken));
  RemoveOnePenPress();
}

void CWindowBase::OnMiddleUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMiddleUp(point, &taken));
}

void CWindowBase::OnWheel(tCPoint point, int horizontal, int vertical, int* taken) {
  if (!m_backdrop) return;
  const tCPoint delta(horizontal, vertical);
  CWidget* widget = nullptr;
  Report(m_backdrop->DispatchWheel(point, &delta, &widget));
  if (widget && taken) *taken = 1;
}

void CWindowBase::OnMouseMove(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMouseMove(point, &taken));
}

void CWindowBase::OnRightDown(tCPoint point) {
  if (!m_backdrop) return;
  UpdateHoverWidget();
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchRightDown(point, &taken));
  RemoveOnePenPress();
}

void CWindowBase::OnRightUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchRightUp(point, &taken));
}

void CWindowBase::OnGesture(const tCPoint* centre, const float* record, int phase) {
  if (!m_backdrop || !centre) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchDrop(*centre, record, phase, &taken));
}

void CWindowBase::SetBufferSize(int width, int height) {
  if (!m_backdrop || width <= 7) return;
  if (static_cast<int>(m_backdrop->GetWidth()) == width &&
      static_cast<int>(m_backdrop->GetHeight()) == height)
    return;
  if (const int result = m_backdrop->SetSize(width, height, 1)) {
    ReportError(result, kBufferFailure);
    if (CAppBase* app = GetApp()) app->RequestQuit();
  }
}

void CWindowBase::Close() {
  m_open = 0;
  if (m_backdrop) {
    if (tCCmdTarget::GetBackdropTarget() == m_backdrop) tCCmdTarget::SetBackdropTarget(nullptr);
    delete m_backdrop;
    m_backdrop = nullptr;
  }
  if (GetMainWindow() && static_cast<CWindowBase*>(GetMainWindow()) == this) SetMainWindow(nullptr);
}
