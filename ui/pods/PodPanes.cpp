/*
 * Keeps the pods and their panes out of each other's way as panes open, close, dock or are
 * restored. A pod is hidden while its pane stands in for it and comes back on closing unless it
 * was removed. The menu bar, tool picker and colour picker are corner panes, placed by their
 * frame's centre against the container, and the others only swap with their pod. The colour picker
 * also pushes neighbouring pods aside, and m_colourShift remembers by how much so that closing can
 * reverse it.
 */
#include <vector>

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

namespace {

// Moves a pod placed from the container's far edges further from them.
void ShiftFromFarEdges(CTN3Pod* pod, int dx, int dy) {
  if (!pod) return;
  CWidget* widget = pod->GetWidget();
  SWidgetAxis x = widget->GetAxis(kAxisX);
  SWidgetAxis y = widget->GetAxis(kAxisY);
  // The position counts from the far edge, so a positive dx moves the pod left and a positive dy
  // moves it up.
  x.position += static_cast<float>(dx);
  y.position += static_cast<float>(dy);
  widget->SetAxis(kAxisX, x);
  widget->SetAxis(kAxisY, y);
  widget->UpdateLayout(1);
}

// The result 0 means that the pane has no corner of its own, and callers test it that way.
int GroupOfCornerPane(int paneId) {
  switch (paneId) {
    case CTN3PodManager::kMenuBarPane:
      return CTN3PodManager::kTopLeft;
    case CTN3PodManager::kToolPickerPane:
      return CTN3PodManager::kBottomLeft;
    case CTN3PodManager::kColourPickerPane:
      return CTN3PodManager::kBottomRight;
    default:
      return 0;
  }
}

// Floats keep the halves exact when a centre is worked out: a width of 401 gives 200.5.
tCPointF FrameSize(const CXFormWidget* frame) {
  return {static_cast<float>(frame->GetWidth()), static_cast<float>(frame->GetHeight())};
}

}  // namespace

CTN3Pane* CTN3PodManager::FindOrCreatePane(int paneId) {
  CTN3UIManager* manager = GetOwningUIManager();
  return manager ? manager->FindPane(paneId, this, 1, m_container) : nullptr;
}

int CTN3PodManager::IsPaneShown(int paneId) const {
  const CTN3Pane* pane = FindCornerPane(paneId);
  return pane && pane->IsShown() ? 1 : 0;
}

int CTN3PodManager::TogglePane(int paneId, int transition) {
  CTN3Pane* pane = FindOrCreatePane(paneId);
  if (!pane) return kResultCreateFailed;
  if (pane->IsShown()) return pane->Close(transition, transition, 0, 0);
  return pane->Open(transition, transition, 0, 0, nullptr);
}

int CTN3PodManager::RetractAllPanes() {
  std::vector<CTN3Pane*> panes;
  int shown = 0;
  for (int paneId : {kToolPickerPane, kColourPickerPane, kMenuBarPane}) {
    CTN3Pane* pane = FindOrCreatePane(paneId);
    if (!pane || pane->GetFloatingWindow()) continue;
    panes.push_back(pane);
    shown += pane->IsShown();
  }
  // Opens the docked panes when fewer than half are shown, and otherwise closes them. With three
  // docked, one shown gives 2 < 3 and opens; two shown gives 4 < 3, which fails, and closes. With
  // two docked and one shown they close.
  const bool open = shown * 2 < static_cast<int>(panes.size());
  {
    CTN3UIManager* manager = GetOwningUIManager();
    SScreenUpdateHold hold(manager ? manager->GetBackdrop() : nullptr);
    for (CTN3Pane* pane : panes) {
      if (open)
        pane->Open(0, 1, 0, 0, nullptr);
      else
        pane->Close(0, 1, 0, 0);
    }
  }
  // Runs after the hold's block has ended, so the panes change together before the screen is
  // updated.
  UpdateScreen();
  return 0;
}

void CTN3PodManager::MoveColourPickerNeighbours(int dx, int dy) {
  for (int podId : {kGlassPod, kSwatchPod}) ShiftFromFarEdges(FindPod(podId), dx, 0);
  for (int podId : {kLayerPod, kTracePod, kRefsPod}) ShiftFromFarEdges(FindPod(podId), 0, dy);
}

int CTN3PodManager::OnPaneOpening(CTN3Pane* pane, int closing) {
  const int paneId = pane->GetPaneId();
  const int width = m_container ? m_container->GetWidth() : 0;
  const int height = m_container ? m_container->GetHeight() : 0;
  const int group = GroupOfCornerPane(paneId);
  if (group) {
    // The pane is asked for as it stands; the factory's pane is the same.
    CTN3Pane* corner = FindOrCreatePane(paneId);
    CXFormWidget* frame = corner ? corner->GetFrame() : nullptr;
    // A floating pane takes no room in its corner, so neither its pod nor the neighbours change.
    if (!frame || corner->GetFloatingWindow()) return 2;
    const tCPointF size = FrameSize(frame);
    const int cornerPod = PodIdForPane(paneId);
    CTN3Pod* pod = FindPod(cornerPod);
    if (paneId == kMenuBarPane) {
      if (!closing) {
        const tCPoint at = pod ? pod->GetWidget()->GetTopLeft() : tCPoint{kMargin, kMargin};
        // Puts the bar's left edge on the pod's and its top 2 higher: for a pod at (10, 10) and a
        // bar 400 by 40 the centre is (210, 28). Without a pod the margins stand in for its
        // corner.
        frame->SetCentre({at.x + size.x / 2, at.y + size.y / 2 - 2}, 1, 0);
        frame->UpdateWindowBounds(0);
        if (pod) pod->GetWidget()->SetVisible(0, 0);
      } else if (pod && !IsPodRemoved(cornerPod)) {
        pod->GetWidget()->SetVisible(1, 0);
      }
      UpdateScreen();
    } else if (paneId == kToolPickerPane) {
      if (!closing) {
        // The container's y grows downwards, so the bottom-left centre is its height less half the
        // pane and the margin.
        frame->SetCentre({size.x / 2 + kMargin, height - (size.y / 2 + kMargin)}, 1, 0);
        if (pod) pod->GetWidget()->SetVisible(0, 0);
      } else if (pod && !IsPodRemoved(cornerPod)) {
        pod->GetWidget()->SetVisible(1, 0);
      }
      LayoutGroups(kBottomLeft);
    } else if (!closing && !corner->IsShown()) {
      frame->SetCentre({width - (size.x / 2 + kMargin), height - (size.y / 2 + kMargin)}, 1, 0);
      // The pods moved once for each opening, however often it is told.
      if (!m_colourShift.active) {
        // With the colour pod present, the allowance is taken off both shifts. If it were 100, a
        // picker 300 by 400 would give 200 and 300. With the pod removed, the vertical shift is
        // the picker's full height plus the margin.
        const int present = !IsPodRemoved(kColourPod);
        const int w = static_cast<int>(size.x);
        const int h = static_cast<int>(size.y);
        m_colourShift = {1, w - kColourPickerAllowance,
                         present ? h - kColourPickerAllowance : h + kMargin};
        MoveColourPickerNeighbours(m_colourShift.dx, m_colourShift.dy);
      }
      if (pod) pod->GetWidget()->SetVisible(0, 0);
    } else if (closing && corner->IsShown()) {
      // Back by what the opening moved them, whatever changed since.
      if (m_colourShift.active) MoveColourPickerNeighbours(-m_colourShift.dx, -m_colourShift.dy);
      // Clears the active mark, so the next opening measures and moves afresh and a repeated
      // closing moves nothing.
      m_colourShift = {};
      if (pod && !IsPodRemoved(kColourPod)) pod->GetWidget()->SetVisible(1, 0);
    }
    return 2;
  }
  const int podId = PodIdForPane(paneId);
  CTN3Pod* pod = FindPod(podId);
  // A removed pod must stay hidden, so closing its pane does not bring it back.
  if (!pod || IsPodRemoved(podId)) return 2;
  pod->GetWidget()->SetVisible(closing ? 1 : 0, 0);
  pod->Refresh(closing ? 0 : 1);
  LayoutGroups(GetPodGroup(pod));
  UpdateScreen();
  return 2;
}

int CTN3PodManager::OnPaneDocked(CTN3Pane* pane) {
  const int paneId = pane->GetPaneId();
  const int group = GroupOfCornerPane(paneId);
  CXFormWidget* frame = pane->GetFrame();
  if (!group || !frame || !m_container) return 0;
  const tCPointF size = FrameSize(frame);
  const float height = static_cast<float>(m_container->GetHeight());
  const float width = static_cast<float>(m_container->GetWidth());
  if (paneId == kMenuBarPane) {
    // Each branch anchors the frame at the container corner the pane belongs to: top left, bottom
    // left or bottom right.
    frame->SetAnchor({0.0f, 0.0f});
    frame->SetCentre({size.x / 2 + kMargin, size.y / 2 + kMargin}, 1, 0);
  } else if (paneId == kToolPickerPane) {
    frame->SetAnchor({0.0f, 1.0f});
    frame->SetCentre({size.x / 2 + kMargin, height - (size.y / 2 + kMargin)}, 1, 0);
    if (CTN3Pod* pod = FindPod(kToolPod)) pod->GetWidget()->SetVisible(0, 0);
  } else {
    frame->SetAnchor({1.0f, 1.0f});
    frame->SetCentre({width - (size.x / 2 + kMargin), height - (size.y / 2 + kMargin)}, 1, 0);
  }
  LayoutGroups(group);
  return 0;
}

void CTN3PodManager::ApplyPanelStates() {
  CTN3UIManager* manager = GetOwningUIManager();
  if (!manager) return;
  CTN3PanelStateManager& states = manager->GetPanelStateManager();
  for (int index = 0; index < states.GetStateCount(); ++index) {
    const CTN3PanelState* state = states.GetStateAt(index);
    if (!state || !state->shown) continue;
    const int paneId = CTN3PanelStateManager::PaneIdFromStateTag(state->tag);
    // A tag that maps to no pane is passed over, and the remaining states are still applied.
    if (paneId <= 0) continue;
    const int group = GroupOfCornerPane(paneId);
    CTN3Pod* pod = FindPod(PodIdForPane(paneId));
    // Only corner panes with a relative state are opened here. For the other shown states the pod
    // is just hidden and its group laid out again. The menu bar is left out of PlaceCornerPanes.
    if (group && state->relative) {
      CTN3Pane* pane = FindOrCreatePane(paneId);
      if (!pane) continue;
      pane->Open(0, 0, 0, 0, nullptr);
      if (paneId != kMenuBarPane) PlaceCornerPanes(group, 0);
      if (pane->GetFrame()) pane->GetFrame()->UpdateWindowBounds(0);
    } else if (pod) {
      pod->GetWidget()->SetVisible(0, 0);
      if (!group) pod->Refresh(1);
      LayoutGroups(group ? group : GetPodGroup(pod));
    }
  }
}
