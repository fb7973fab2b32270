// The fades of a pane: its floating window's opacity on the frame's ticks,
// the fade a stroke gives the panes it passes over, and the rectangle a
// shown pane covers.
#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

int CTN3Pane::FadeTo(float target, int action, int immediate) {
  CTimeStep* animator = GetFadeAnimator();
  if (!animator) return 0;
  m_pendingFadeAction = action;
  target = std::clamp(target, 0.0f, 1.0f);
  if (immediate) {
    animator->Start(target, target, 0.0f, kFadeStepMilliseconds);
    if (m_paletteWindow) m_paletteWindow->SetOpacity(target);
    return 0;
  }
  const float from = animator->GetValue();
  animator->Start(from, target, std::fabs(target - from) * kFullFadeMilliseconds,
                  kFadeStepMilliseconds);
  return 0;
}

// The floating window follows the animator; the fade ends when the window
// has reached the target. An immediate fade set the window already, so it
// ends in nothing.
int CTN3Pane::FadeTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  if (pane->m_strokeFade) pane->StepStrokeFade();
  CTimeStep* animator = pane->GetFadeAnimator();
  if (pane->m_paletteWindow && animator) {
    const float value = animator->GetValue();
    if (value != pane->m_paletteWindow->GetOpacity()) {
      pane->m_paletteWindow->SetOpacity(value);
      if (value == animator->GetTarget()) pane->OnFadeFinished();
    }
  }
  return widget->OnTick();
}

int CTN3Pane::OnFadeFinished() {
  const int action = m_pendingFadeAction;
  m_pendingFadeAction = kFadeNothing;
  if (action == kFadeShown) {
    if (m_paletteWindow) m_paletteWindow->BringToTop();
  } else if (action == kFadeHidden && m_frame) {
    m_frame->SetVisible(0, 1);
    SaveState();
    OnHidden();
    if (m_releaseAfterClose) return ReleaseAfterClose();
  }
  if (CWinWindow* window = GetMainWindow()) window->BringToTop();
  return 0;
}

// A floating pane covers its window's client area; a docked one its frame,
// wherever in the tree it lies.
int CTN3Pane::ReportHideData(CWidget* root) {
  CTN3UIManager* manager = GetUIManager();
  if (!root || !manager || !IsShown() || m_modal) return 0;
  tCRect rect;
  if (m_paletteWindow) {
    rect = m_paletteWindow->GetScreenRect();
    root->RootToLocalRect(rect);
  } else if (CWidget* parent = m_frame->GetParent()) {
    rect = m_frame->GetFrame();
    if (parent != root) {
      parent->LocalToRootRect(rect);
      root->RootToLocalRect(rect);
    }
  }
  auto* record =
      new (std::nothrow) CTN3PanelHideData{this, rect.left, rect.top, rect.right, rect.bottom};
  return record ? manager->AddHideRecord(record) : 0;
}

void CTN3Pane::ShowFaded(int visible) {
  if (m_paletteWindow) {
    m_paletteWindow->Show(visible != 0);
    return;
  }
  if (!m_frame) return;
  const float target = visible ? 1.0f : 0.0f;
  float from = m_frame->IsVisible() ? 1.0f : 0.0f;
  if (m_strokeFade) {
    from = m_strokeFade->GetValue();
  } else {
    if (from == target) return;
    m_fullOpacity = m_frame->GetOpacity();
    m_strokeFade.reset(new (std::nothrow)
                           CTimeStep(from, target, kFadeStepMilliseconds, kFadeIncrement, 0));
    if (!m_strokeFade) {
      // No memory for the animation: the pane goes or comes at once.
      m_frame->SetVisible(visible, 1);
      return;
    }
  }
  m_strokeFade->Start(from, target, std::fabs(target - from) * kFullFadeMilliseconds,
                      kFadeStepMilliseconds);
  if (visible) {
    m_frame->SetOpacity(static_cast<int>(std::lround(from * m_fullOpacity)), 0);
    m_frame->SetVisible(1, 1);
  }
  m_frame->SetTickHandler(FadeTick, reinterpret_cast<intptr_t>(this));
  // Ticks reach the frame only through parents that take them.
  m_frame->EnableEvents(kEventTick, 1);
}

void CTN3Pane::StepStrokeFade() {
  const float value = m_strokeFade->GetValue();
  m_frame->SetOpacity(static_cast<int>(std::lround(value * m_fullOpacity)), 1);
  if (!m_strokeFade->IsRunning()) EndStrokeFade();
}

// The frame keeps its own opacity for the next time it shows.
void CTN3Pane::EndStrokeFade() {
  const bool hidden = m_strokeFade->GetTarget() == 0.0f;
  m_strokeFade.reset();
  if (hidden) m_frame->SetVisible(0, 1);
  m_frame->SetOpacity(m_fullOpacity, !hidden);
}
