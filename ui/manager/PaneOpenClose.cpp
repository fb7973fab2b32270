// Opening and closing a pane: at once, with a fade of its floating window,
// or with a transition widget over a docked frame.
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TimeTrack.h"
#include "framework/widgets/TransitionWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/PointerImageUpdater.h"
#include "ui/manager/UIManager.h"

namespace {

// The transition widget's user slots.
constexpr unsigned kTrackSlot = 0;
constexpr unsigned kOpeningSlot = 0;
// 1 when the end of a closing transition runs OnHidden and the release.
constexpr unsigned kFinishSlot = 1;

// By the pane's opening transition: 0, 1 and 2; the closing one is 2.
constexpr TransitionFunction kTransitionEffects[] = {TransitionDissolve, TransitionSpin,
                                                     TransitionFade};
constexpr int kClosingEffect = 2;

bool TransitionsOn() {
  CTN3UIManager* manager = GetUIManager();
  return manager && manager->GetTransitionsOn();
}

void BringMainWindowToTop() {
  if (CWinWindow* window = GetMainWindow()) window->BringToTop();
}

// A modal pane whose opening was refused leaves the list it was put on.
// Still on top, it goes as a closing one does and the pane below is no
// longer dimmed; under panes its Refresh opened, only its own entry goes
// and those stay as they are.
void LeaveModalListUnopened(CTN3PanelStateManager& states, CTN3Pane* pane, int listedWithIt) {
  if (states.GetModalPaneCount() == listedWithIt)
    states.PopModalPane(pane);
  else
    states.ForgetPane(pane);
}

}  // namespace

int CTN3Pane::Open(int transition, int redraw, int64_t first, int64_t second,
                   tCCmdTarget* requester) {
  if (m_modal && m_isOpen) return 0;
  if (!m_frame) return kResultHandled;
  if (m_frame->IsVisible()) {
    // A closing fade turns round: the request to open is not lost.
    if (m_pendingFadeAction == kFadeHidden) {
      m_isOpen = 1;
      FadeTo(1.0f, kFadeShown, 0);
    }
    return 0;
  }
  // A closing transition under way gives way to the opening.
  CancelTransition();
  if (requester) m_requester = requester;
  if (!TransitionsOn()) transition = 0;
  CTN3PanelStateManager* const states = m_modal ? PanelStates() : nullptr;
  const int listedBefore = states ? states->GetModalPaneCount() : 0;
  if (states) states->PushModalPane(this);
  const int listedAfter = states ? states->GetModalPaneCount() : 0;
  if (m_grip) {
    RefreshGrip();
    m_frame->RefreshEffects(0);
  }
  if (const int refused = Refresh(0, redraw, first, second)) {
    if (listedAfter > listedBefore) LeaveModalListUnopened(*states, this, listedAfter);
    return refused == kResultHandled ? 0 : refused;
  }
  m_frame->BringToFront(0);
  m_isOpen = 1;
  if (m_content) m_frame->ResizeContent(m_content->GetWidth(), m_content->GetHeight(), 0);
  SendToBackbone(kMessagePaneOpening, this, 0);
  if (!transition) return ShowFrameNow(redraw);
  if (m_paletteWindow) {
    FadeTo(0.0f, kFadeNothing, 1);
    m_frame->SetVisible(1, redraw);
    if (m_modal) EnterModal(m_frame);
    FadeTo(1.0f, kFadeShown, 0);
    KeepOnScreen(0);
    SaveState();
    return OnOpened();
  }
  if (StartTransition(1) == 0) return 0;
  // No transition could be made: the pane shows at once.
  m_frame->SetVisible(1, redraw);
  if (m_modal) EnterModal(m_frame);
  SaveState();
  return OnOpened();
}

void CTN3Pane::HoldInput(int hold) {
  if (!m_modal || !m_isOpen || !m_frame) return;
  if (!hold)
    LeaveModal();
  else if (!m_captured)
    EnterModal(m_frame);
}

int CTN3Pane::ShowFrameNow(int redraw) {
  m_frame->SetVisible(1, redraw);
  FadeTo(1.0f, kFadeShown, 1);
  KeepOnScreen(0);
  SaveState();
  if (m_modal) EnterModal(m_frame);
  BringMainWindowToTop();
  return OnOpened();
}

int CTN3Pane::Close(int transition, int redraw, int64_t first, int64_t second) {
  m_isOpen = 0;
  if (m_modal) {
    if (CTN3PanelStateManager* states = PanelStates()) states->PopModalPane(this);
  }
  if (!m_frame) return kResultHandled;
  // An opening transition under way stops; the frame it held back stays
  // hidden.
  CancelTransition();
  if (!m_frame->IsVisible()) {
    LeaveModal();
    SaveState();
    return FinishHidden();
  }
  if (!TransitionsOn()) transition = 0;
  SendToBackbone(kMessagePaneOpening, this, 1);
  const int closing = OnClosing(transition, redraw, first, second);
  if (closing == kResultHandled) return 0;
  if (closing) return closing;
  LeaveModal();
  if (transition && m_paletteWindow) {
    const int closed = OnClosed(first, second);
    if (closed == 0) {
      FadeTo(0.0f, kFadeHidden, 0);
      return 0;
    }
    m_frame->SetVisible(0, redraw);
    return closed == kResultCompleted ? 0 : closed;
  }
  if (transition && StartTransition(0) == 0) {
    m_frame->SetVisible(0, 0);
    SaveState();
    const int closed = OnClosed(first, second);
    // OnHidden and the release wait for the end of the transition.
    if (closed == kResultCompleted) m_transition->SetUserValue(kFinishSlot, 0);
    return closed == 0 || closed == kResultCompleted ? 0 : closed;
  }
  m_frame->SetVisible(0, redraw);
  SaveState();
  const int closed = OnClosed(first, second);
  if (closed == 0) return FinishHidden();
  return closed == kResultCompleted ? 0 : closed;
}

int CTN3Pane::FinishHidden() {
  OnHidden();
  return m_releaseAfterClose ? ReleaseAfterClose() : 0;
}

// The transition widget lies over the frame in the main backdrop, holding
// the frame's picture, and is driven by a time track on its ticks.
int CTN3Pane::StartTransition(int opening) {
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  if (!backdrop) return kResultCreateFailed;
  auto* transition = new (std::nothrow) CTransitionWidget();
  if (!transition) return kResultOutOfMemory;
  Link(transition);
  transition->SetKeyDownHandler(TakeEventCallback, reinterpret_cast<intptr_t>(this));
  if (backdrop->AddChild(transition, 0)) {
    delete transition;
    return kResultCreateFailed;
  }
  tCRect rect = m_frame->GetDrawnArea();
  rect = {rect.left - kTransitionMargin, rect.top - kTransitionMargin,
          rect.right + kTransitionMargin, rect.bottom + kTransitionMargin};
  if (CWidget* parent = m_frame->GetParent(); parent && parent != backdrop) {
    parent->LocalToRootRect(rect);
    backdrop->RootToLocalRect(rect);
  }
  transition->SetPosition(static_cast<float>(rect.left), static_cast<float>(rect.top), 0);
  transition->SetSize(static_cast<float>(rect.right - rect.left),
                      static_cast<float>(rect.bottom - rect.top), 0);
  const int effect =
      opening && m_openTransition >= 0 && m_openTransition <= 2 ? m_openTransition : kClosingEffect;
  transition->SetTransition(kTransitionEffects[effect], 0);
  transition->SetProgress(-1.0f, 0);
  const float from = opening ? 1.0f : 0.0f;
  auto* track = new (std::nothrow)
      CTimeTrack(from, 1.0f - from, (opening ? m_openTime : m_closeTime) * 1000.0f, 0.0f,
                 CTimeTrack::kOnce, 1);
  if (!track || transition->CaptureWidget(m_frame, CTransitionWidget::kFrom)) {
    delete track;
    backdrop->DeleteChild(transition, 0);
    return kResultCreateFailed;
  }
  transition->SetProgress(from, 0);
  transition->SetVisible(1, 1);
  transition->SetUserValue(kOpeningSlot, opening);
  transition->SetUserValue(kFinishSlot, 1);
  transition->SetUserObject(kTrackSlot, track);
  transition->EnableEvents(kEventTick | kEventKey, 1);
  transition->SetTickHandler(TransitionTick, reinterpret_cast<intptr_t>(this));
  m_transition = transition;
  // A closing modal pane lets every widget tick while it goes.
  if (m_modal) EnterModal(transition, opening ? m_modalTicksOthers : 1);
  return 0;
}

int CTN3Pane::TransitionTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  auto* transition = static_cast<CTransitionWidget*>(widget);
  auto* track = dynamic_cast<CTimeTrack*>(transition->GetUserObject(kTrackSlot));
  if (!track || transition != pane->m_transition) return 0;
  const bool opening = transition->GetUserValue(kOpeningSlot) == 1;
  const float value = track->IsRunning() ? track->GetValue() : track->GetEnd();
  transition->SetProgress(value, 1);
  if (opening ? value > 0.0f : value < 1.0f) return 0;
  pane->EndTransition();
  return 0;
}

void CTN3Pane::EndTransition() {
  const bool opening = m_transition->GetUserValue(kOpeningSlot) == 1;
  const bool finish = m_transition->GetUserValue(kFinishSlot) == 1;
  CancelTransition();
  if (opening) {
    m_frame->SetVisible(1, 1);
    if (m_modal) EnterModal(m_frame);
    SaveState();
    OnOpened();
    return;
  }
  m_frame->SetVisible(0, 0);
  SaveState();
  if (finish) FinishHidden();
}

void CTN3Pane::CancelTransition() {
  CTransitionWidget* transition = m_transition;
  if (!transition) return;
  m_transition = nullptr;
  if (m_captured == transition) LeaveModal();
  if (CWidget* parent = transition->GetParent())
    parent->DeleteChild(transition, 1);
  else
    delete transition;
}

int CTN3Pane::TakeEventCallback(intptr_t, CWidget* widget, CWidget** handled, int) {
  if (handled) *handled = widget;
  return 0;
}

// Only the one widget this pane pushed leaves the stack: the entries of
// others stay where they are.
int CTN3Pane::EnterModal(CWidget* captured, int sharedTicks) {
  LeaveModal();
  if (const int result = PushModalWidget(captured, sharedTicks)) return result;
  m_captured = captured;
  UpdatePointerImage();
  return 0;
}

int CTN3Pane::EnterModal(CWidget* captured) { return EnterModal(captured, m_modalTicksOthers); }

void CTN3Pane::LeaveModal() {
  if (!m_captured) return;
  RemoveModalWidget(m_captured);
  m_captured = nullptr;
  UpdatePointerImage();
}

void CTN3Pane::UpdatePointerImage() {
  CTN3UIManager* ui = GetOwningUIManager();
  if (CPointerImageUpdater* cursors = ui ? ui->GetCursorUpdater() : nullptr)
    cursors->UpdateCursor(nullptr, nullptr, 1);
}
