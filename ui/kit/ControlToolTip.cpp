#include "ui/kit/ControlToolTip.h"

#include <cstdlib>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/Timer.h"
#include "framework/widgets/Backdrop.h"
#include "ui/kit/Control.h"
#include "ui/manager/UIManager.h"

namespace {

// A move of more than this many pixels from the anchor, in x or in y,
// starts the rest again.
constexpr int kRestTolerance = 4;

struct SToolTipState {
  CTN2Control* pending = nullptr;
  CTN2Control* shown = nullptr;
  CTimer restTimer;
  tCPoint anchor;
};

SToolTipState& State() {
  static SToolTipState state;
  return state;
}

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

}  // namespace

CTN2Control* GetPendingToolTipControl() { return State().pending; }
CTN2Control* GetShownToolTipControl() { return State().shown; }

void ForgetToolTipControls() {
  State().pending = nullptr;
  State().shown = nullptr;
}

void HideControlToolTip() {
  if (CTN3UIManager* manager = GetUIManager()) manager->HideToolTip(1, 0);
  ForgetToolTipControls();
}

void ForgetToolTipControl(const CTN2Control* control) {
  SToolTipState& state = State();
  if (state.pending == control) state.pending = nullptr;
  if (state.shown == control) {
    state.shown = nullptr;
    // Its text must not stay up without the control that asked for it.
    if (CTN3UIManager* manager = GetUIManager()) manager->HideToolTip(1, 0);
  }
}

void CTN2Control::UpdateToolTip() {
  SToolTipState& state = State();
  if (m_toolTipId == -1 && m_toolTipText.IsEmpty()) return;
  if (state.shown == this) return;
  CBackdrop* main = GetMainBackdrop();
  if (!main || !m_widget) return;
  // A floating window's widget under the pointer, as the main backdrop
  // recorded it, comes before the main window's own.
  CWidget* hover = main->GetOtherHoverWidget();
  if (!hover) hover = main->GetHoverWidget();
  if (hover != m_widget && !(hover && hover->IsDescendantOf(m_widget))) return;
  const tCPoint cursor = CursorPosition();
  // The rest is measured on ticks, which an idle program does not have:
  // each one under way asks for the next until the tip is due.
  TickDemand().RequestTick();
  if (state.pending != this) {
    state.pending = this;
    state.restTimer.Start();
    state.anchor = cursor;
    return;
  }
  if (std::abs(cursor.x - state.anchor.x) > kRestTolerance ||
      std::abs(cursor.y - state.anchor.y) > kRestTolerance) {
    state.restTimer.Start();
    state.anchor = cursor;
  }
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return;
  // Unsigned, so that a wrap of the millisecond clock still measures right.
  const uint32_t rested = state.restTimer.GetElapsedMilliseconds();
  if (rested <= static_cast<uint32_t>(manager->GetToolTipDelay())) return;
  state.shown = this;
  if (m_toolTipId != -1)
    manager->ShowToolTipString(m_toolTipId);
  else
    manager->ShowToolTip(m_toolTipText);
}
