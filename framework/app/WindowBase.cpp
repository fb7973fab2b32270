/*
 * Passes a window's input to its backdrop and manages that backdrop from SetBackdrop to Close.
 * Without a backdrop the input handlers do nothing. Key, timer and pointer handlers make one
 * Dispatch call and report a failure code, while OnTick returns its code to the caller. Button
 * presses refresh the hover widget before they are dispatched, and a left press may then be
 * dropped as an activation click. The active flag is shared by all windows.
 */
#include "framework/app/WindowBase.h"

#include "framework/app/AppBase.h"
#include "framework/app/WindowBackdrop.h"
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
  // The filter's first and last message are the same, so only a pen press matches. At most one is
  // taken off the queue, and finding none is no error.
  platform::PeekMessage(message, {0, platform::kMessagePenPress, platform::kMessagePenPress},
                        true);
}

}  // namespace

int IsApplicationActive() { return gApplicationActive; }
void SetApplicationActive(int active) { gApplicationActive = active; }

// The derived parts are already gone here, so this runs the base version of Close; it does little
// if a derived destructor has closed before.
CWindowBase::~CWindowBase() { Close(); }

void CWindowBase::SetBackdrop(CWindowBackdrop* backdrop, bool keepSize) {
  if (m_backdrop && keepSize) {
    // The size is read before the old backdrop is deleted, as nothing else here remembers it.
    const int width = m_backdrop->GetWidth();
    const int height = m_backdrop->GetHeight();
    delete m_backdrop;
    m_backdrop = backdrop;
    if (m_backdrop)
      m_backdrop->SetSize(static_cast<float>(width), static_cast<float>(height), 1);
  } else {
    m_backdrop = backdrop;
  }
  if (m_backdrop) m_backdrop->SetWindow(this);
}

void CWindowBase::SetFullMonitor(int on, int argument) {
  if (on == m_fullMonitor) return;
  // Stored before the hook and the new placement run, so both already see the new setting.
  m_fullMonitor = on;
  OnFullMonitorChanged(on, argument);
  if (m_maximised) ApplyPlacement(kPlaceMaximised, -1.0f, -1.0f, nullptr, true);
}

int CWindowBase::OnTick() {
  if (!m_backdrop) return 0;
  return m_backdrop->DispatchTick();
}

int CWindowBase::UpdateHoverWidget() {
  if (!m_backdrop) return 0;
  // In an inactive program the hover still follows the cursor while it is over this window;
  // otherwise it is cleared.
  if (IsApplicationActive() || IsCursorOver())
    m_backdrop->UpdateHover();
  else
    m_backdrop->ClearHoverWidgets();
  return 0;
}

void CWindowBase::OnKeyDown(int keyCode) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchKeyDown(&taken, keyCode));
}

void CWindowBase::OnKeyUp(int virtualKey) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchKeyUp(&taken, virtualKey));
}

void CWindowBase::OnTimer(int timerId) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchTimer(&taken, timerId));
}

// Reads the backdrop without a check and trusts the hover widget to be current, so the caller must
// see to both first. A press on a guarded widget 40 milliseconds after activation is dropped; at
// 100 it passes.
bool CWindowBase::IsGuardedActivationClick() const {
  CWidget* hover = m_backdrop->GetHoverWidget();
  tCArray<CWidget*>& guarded = m_backdrop->ClickGuardList();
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
  // The guard below compares the hover widget, which must be the one under the pointer now, not at
  // the last move.
  UpdateHoverWidget();
  if (IsGuardedActivationClick()) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchLeftDown(&taken, point));
}

void CWindowBase::OnLeftUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchLeftUp(&taken, point));
}

void CWindowBase::OnMiddleDown(tCPoint point) {
  if (!m_backdrop) return;
  UpdateHoverWidget();
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMiddleDown(&taken, point));
  RemoveOnePenPress();
}

void CWindowBase::OnMiddleUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMiddleUp(&taken, point));
}

void CWindowBase::OnWheel(tCPoint point, int horizontal, int vertical, int* taken) {
  if (!m_backdrop) return;
  CWidget* widget = nullptr;
  Report(m_backdrop->DispatchWheel(&widget, horizontal, vertical, point));
  // The flag is only ever set, so the caller must start it at 0.
  if (widget && taken) *taken = 1;
}

void CWindowBase::OnMouseMove(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchMouseMove(&taken, point));
}

void CWindowBase::OnMouseLeave() {
  if (m_backdrop) Report(m_backdrop->DispatchPointerLeft());
}

void CWindowBase::OnRightDown(tCPoint point) {
  if (!m_backdrop) return;
  UpdateHoverWidget();
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchRightDown(&taken, point));
  RemoveOnePenPress();
}

void CWindowBase::OnRightUp(tCPoint point) {
  if (!m_backdrop) return;
  CWidget* taken = nullptr;
  Report(m_backdrop->DispatchRightUp(&taken, point));
}

void CWindowBase::OnGesture(const tCPoint* centre, const float* record, int phase) {
  if (!m_backdrop || !centre) return;
  CWidget* taken = nullptr;
  SGestureRecord gesture;
  // The record must hold four floats; a null one sends a default-made gesture record.
  if (record) gesture = {record[0], record[1], record[2], record[3]};
  Report(m_backdrop->DispatchGesture(&taken, *centre, gesture, phase));
}

void CWindowBase::SetBufferSize(int width, int height) {
  // A width of 7 is ignored and 8 goes through; the height is not tested.
  if (!m_backdrop || width <= 7) return;
  if (m_backdrop->GetWidth() == width && m_backdrop->GetHeight() == height) return;
  if (const int result =
          m_backdrop->SetSize(static_cast<float>(width), static_cast<float>(height), 1)) {
    // A window without its image cannot show anything, so this failure also asks the application
    // to quit.
    ReportError(result, kBufferFailure);
    if (CAppBase* app = GetApp()) app->RequestQuit();
  }
}

void CWindowBase::Close() {
  m_open = 0;
  if (m_backdrop) {
    // The backdrop leaves the command target and the modal stack as it goes.
    CWindowBackdrop* backdrop = m_backdrop;
    // Cleared before the hook and the deletion, so calls that come back to this window meanwhile
    // find no backdrop, and a nested Close cannot delete it twice.
    m_backdrop = nullptr;
    backdrop->OnWindowClosing();
    delete backdrop;
  }
  // The main window pointer must not outlive the object, as Close also runs from the destructors.
  if (GetMainWindow() && static_cast<CWindowBase*>(GetMainWindow()) == this) SetMainWindow(nullptr);
}
