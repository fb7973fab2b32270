// A pane's frame alone in a palette window of its own (floating), torn off
// from its parent widget and docked back, and kept on its monitor.
#include <new>

#include "framework/app/App.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/PaletteWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"

namespace {

// The parent of a docked frame takes dropped objects.
constexpr WidgetEventMask kDropEvents = 512;

void InvalidateWhole(CBackdrop* backdrop) {
  if (backdrop)
    backdrop->InvalidateRect(tCRect(0, 0, backdrop->GetWidth(), backdrop->GetHeight()), 0);
}

}  // namespace

// A borderless tool window of the frame's size (or the one given), whose
// backdrop shows nothing but the frame.
int CTN3Pane::CreatePaletteWindow(const tCPoint* size) {
  if (m_paletteWindow || !m_frame || m_frame->GetParent()) return 0;
  CTN3PanelStateManager* states = PanelStates();
  CTN3PanelState* state = states ? states->FindState(m_stateTag, 1) : nullptr;
  auto* window = new (std::nothrow) CPaletteWindow();
  if (!window) return kResultCreateFailed;
  tCRect rect = size ? tCRect(0, 0, size->x, size->y)
                     : tCRect(0, 0, m_frame->GetWidth(), m_frame->GetHeight());
  // The window deletes itself when it cannot be made.
  if (!window->CreateToolWindow(&rect, m_modal)) return kResultCreateFailed;
  auto* backdrop = dynamic_cast<CBackdrop*>(window->GetBackdrop());
  if (!backdrop || backdrop->AddChild(m_frame, 0)) {
    window->Destroy();
    return kResultCreateFailed;
  }
  backdrop->SetSystemFrame(0, 0);
  backdrop->SetBackground(0x00000000u);
  backdrop->SetHitTestable(kPaletteHitAlpha);
  backdrop->SetHoverTracking(1);
  InvalidateWhole(backdrop);
  if (state) window->SetPosition(state->x, state->y, false);
  window->SetSystemKeys(true);
  m_frame->SetWindowMode(1, 0);
  m_paletteWindow = window;
  return 0;
}

int CTN3Pane::PlaceAtPointer(PanePlacement& placement, int& kind) {
  tCPoint pointer;
  if (CAppBase* app = GetApp()) app->GetCursorPos(pointer);
  placement.x = static_cast<float>(pointer.x);
  placement.y = static_cast<float>(pointer.y);
  kind = kPlacementMonitorAtPoint;
  return kResultHandled;
}

int CTN3Pane::Float(int) {
  if (m_paletteWindow || !m_frame) return 0;
  CTN3PanelStateManager* states = PanelStates();
  CTN3PanelState* state = states ? states->FindState(m_stateTag, 1) : nullptr;
  CWidget* formerParent = m_frame->GetParent();
  if (formerParent && m_frame->DetachFromParent(0)) return 0;
  if (state) {
    m_frame->SetRotation(state->rotation, 1, 0, 0);
    m_frame->SetScale(state->scale, 1, 0, 0);
  }
  const int width = m_frame->GetWidth();
  const int height = m_frame->GetHeight();
  m_frame->SetCentre(tCPointF(static_cast<float>(width / 2), static_cast<float>(height / 2)), 1, 0);
  m_frame->SetAnchor(tCPointF(0.5f, 0.5f));
  const tCPoint size(width, height);
  if (CreatePaletteWindow(&size)) {
    // Without a window the frame goes back where it was, rather than being
    // left in no tree at all.
    if (m_frame && formerParent) formerParent->AddChild(m_frame, 1);
    return 0;
  }
  RefreshGrip();
  m_frame->RefreshEffects(0);
  PanePlacement placement;
  int kind = kPlacementMainWindow;
  if (state && !state->unplaced) {
    placement.x = static_cast<float>(state->x);
    placement.y = static_cast<float>(state->y);
    kind = kPlacementMonitorAtPoint;
  } else if (GetDefaultPlacement(placement, kind) != kResultHandled) {
    placement.xCentre = 1;
    placement.yCentre = 1;
  }
  m_frame->PlaceOnScreen(placement, kind, 0);
  OnFloated();
  if (m_dockHost) m_dockHost->OnMessage(kMessagePaneFloated, this, 0, 1);
  m_frame->UpdateWindowBounds(1);
  if (m_content) m_content->InvalidateRect(m_content->GetDrawnArea(), 0);
  InvalidateWhole(dynamic_cast<CBackdrop*>(m_paletteWindow->GetBackdrop()));
  m_paletteWindow->Show(true);
  if (formerParent) formerParent->Present();
  m_dockHost = nullptr;
  m_frame->SetGestureParts(1, 1, 1);
  SaveState();
  return 0;
}

int CTN3Pane::Dock(tCCmdTarget* host, CWidget* parent, int update) {
  if (!m_paletteWindow || !m_frame || !host || !parent || m_frame->GetParent() == parent) return 0;
  parent->EnableEvents(kDropEvents, 0);
  m_frame->SetGestureParts(1, 1, 0);
  SScreenUpdateHold hold(dynamic_cast<CBackdrop*>(parent->GetBackdrop()));
  if (m_frame->SetParent(parent, 0)) return 0;
  m_frame->SetWindowMode(0, 0);
  m_frame->SetRotation(0.0f, 1, 1, 0);
  CloseFloatingWindow();
  OnDocked(host, parent);
  if (host->OnMessage(kMessagePaneDocked, this, 0, 1)) return 0;
  m_dockHost = host;
  FadeTo(1.0f, kFadeNothing, 0);
  hold.Release();
  if (update) parent->Present();
  SaveState();
  return 0;
}

// Docking may come from inside the window's own procedure (the end of its
// drag), whose callers still stand on the window and its backdrop: the
// window is then only hidden, and closed once they have returned.
void CTN3Pane::CloseFloatingWindow() {
  CWindowBase* window = m_paletteWindow;
  m_paletteWindow = nullptr;
  if (CTN3UIManager* manager = GetUIManager())
    manager->RetireWindow(window);
  else
    window->Destroy();
}

int CTN3Pane::KeepOnScreen(int redraw) {
  auto* window = dynamic_cast<CWinWindow*>(m_paletteWindow);
  if (!window) return 0;
  tCRect area;
  GetWorkArea(area, window);
  tCRect rect = window->GetScreenRect();
  if (rect.left >= area.left && rect.top >= area.top && rect.right <= area.right &&
      rect.bottom <= area.bottom)
    return 0;
  if (rect.bottom > area.bottom) rect = rect - tCPoint(0, rect.bottom - area.bottom);
  if (rect.top < area.top) rect = rect + tCPoint(0, area.top - rect.top);
  if (rect.right > area.right) rect = rect - tCPoint(rect.right - area.right, 0);
  if (rect.left < area.left) rect = rect + tCPoint(area.left - rect.left, 0);
  window->SetPosition(rect.left, rect.top, redraw != 0);
  return 0;
}
