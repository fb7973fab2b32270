#include "ui/manager/Pane.h"

#include <cmath>
#include <new>

#include "framework/app/TimeStep.h"
#include "framework/app/WindowBase.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEvents.h"
#include "ui/manager/UIManager.h"

namespace {

// The fade moves in steps this many milliseconds apart.
constexpr float kFadeStepMilliseconds = 2.5f;

}  // namespace

CTN3Pane::CTN3Pane(int paneId) : m_paneId(paneId) {}

// A pane whose main widget went away has been told so (DestroyWidgets or a
// new main widget), so a widget still named is there to be left as found.
CTN3Pane::~CTN3Pane() {
  if (m_fade && m_mainWidget) m_mainWidget->SetTickHandler(nullptr, 0);
}

int CTN3Pane::OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) {
  if (code == kNoticeStrokeStarting) {
    CTN3UIManager* manager = GetUIManager();
    SetHideData(manager ? manager->GetBackdrop() : nullptr);
  }
  return 0;
}

void CTN3Pane::SetMainWidget(CWidget* widget) {
  if (m_fade) EndFade();
  m_mainWidget = widget;
}

int CTN3Pane::IsShown() const { return m_mainWidget && m_mainWidget->IsVisible() ? 1 : 0; }

int CTN3Pane::Close(int, int, int, int) {
  ShowFaded(0);
  if (CTN3UIManager* manager = GetUIManager()) manager->ReleasePane(this);
  return 0;
}

int CTN3Pane::DestroyWidgets() {
  if (m_fade) EndFade();
  m_mainWidget = nullptr;
  return 0;
}

// A floating pane covers its window's client area; a docked one its main
// widget's frame, wherever in the tree it lies.
int CTN3Pane::SetHideData(CWidget* root) {
  CTN3UIManager* manager = GetUIManager();
  if (!root || !manager || !IsShown()) return 0;
  tCRect rect;
  if (m_floatingWindow) {
    rect = m_floatingWindow->GetScreenRect();
    root->RootToLocalRect(rect);
  } else if (CWidget* parent = m_mainWidget->GetParent()) {
    rect = m_mainWidget->GetFrame();
    if (parent != root) {
      parent->LocalToRootRect(rect);
      root->RootToLocalRect(rect);
    }
  }
  auto* record = new (std::nothrow) CTN3PanelHideData{this, rect.left, rect.top, rect.right,
                                                      rect.bottom};
  return record ? manager->AddHideRecord(record) : 0;
}

void CTN3Pane::ShowFaded(int visible) {
  if (m_floatingWindow) {
    m_floatingWindow->Show(visible != 0);
    return;
  }
  if (!m_mainWidget) return;
  const float target = visible ? 1.0f : 0.0f;
  float from = m_mainWidget->IsVisible() ? 1.0f : 0.0f;
  if (m_fade) {
    from = m_fade->GetValue();
  } else {
    if (from == target) return;
    m_fullOpacity = m_mainWidget->GetOpacity();
    m_fade.reset(new (std::nothrow) CTimeStep(from, target, kFadeStepMilliseconds, 0.01f, 0));
    if (!m_fade) {
      // No memory for the animation: the pane goes or comes at once.
      m_mainWidget->SetVisible(visible, 1);
      return;
    }
  }
  m_fade->Start(from, target, std::fabs(target - from) * kFullFadeMilliseconds,
                kFadeStepMilliseconds);
  if (visible) {
    m_mainWidget->SetOpacity(static_cast<int>(std::lround(from * m_fullOpacity)), 0);
    m_mainWidget->SetVisible(1, 1);
  }
  m_mainWidget->SetTickHandler(FadeTick, reinterpret_cast<intptr_t>(this));
  // Ticks reach the widget only through parents that take them.
  m_mainWidget->EnableEvents(kEventTick, 1);
}

int CTN3Pane::FadeTick(intptr_t pane, CWidget* widget) {
  reinterpret_cast<CTN3Pane*>(pane)->StepFade();
  return widget->OnTick();
}

void CTN3Pane::StepFade() {
  const float value = m_fade->GetValue();
  m_mainWidget->SetOpacity(static_cast<int>(std::lround(value * m_fullOpacity)), 1);
  if (!m_fade->IsRunning()) EndFade();
}

// The widget keeps its own opacity for the next time it shows.
void CTN3Pane::EndFade() {
  const bool hidden = m_fade->GetTarget() == 0.0f;
  m_fade.reset();
  m_mainWidget->SetTickHandler(nullptr, 0);
  if (hidden) m_mainWidget->SetVisible(0, 1);
  m_mainWidget->SetOpacity(m_fullOpacity, !hidden);
}
