/*
 * Arranges the pods along the container's edges and positions the two panes that take a bottom
 * corner pod's place. A layout pass walks the group vectors in order, so the order in which pods
 * were added decides where they stand. Sizes are read back from the widgets, which is why a
 * visible pod gets UpdateLayout before its size counts. The pane table links a pane to its pod, so
 * that a hidden corner pod can still reserve the room its pane takes.
 */
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

namespace {

struct SPanePod {
  int paneId;
  int podId;
};

// Pane ids and pod ids are each unique here, so the table can be searched both ways. The glass pod
// has no row: PaneIdForPod gives -1 for it, which FindCornerPane turns into null.
constexpr SPanePod kPanePods[] = {
    {CTN3PodManager::kMenuBarPane, CTN3PodManager::kMenuPod},
    {CTN3PodManager::kToolPickerPane, CTN3PodManager::kToolPod},
    {112151, CTN3PodManager::kSettingsPod},
    {112160, CTN3PodManager::kPresetsPod},
    {113001, CTN3PodManager::kLayerPod},
    {118601, CTN3PodManager::kTracePod},
    {119001, CTN3PodManager::kSwatchPod},
    {CTN3PodManager::kColourPickerPane, CTN3PodManager::kColourPod},
    {124000, CTN3PodManager::kStencilPod},
    {124100, CTN3PodManager::kStickerPod},
    {124200, CTN3PodManager::kRefsPod},
};

// Switches the widget to offsets from the bottom edge, and from the right edge when asked, so the
// same small positive offsets serve both bottom corners. The axes are edited as local copies and
// take effect only through SetAxis.
void PlaceFromFarEdges(CWidget* widget, bool fromRight) {
  SWidgetAxis y = widget->GetAxis(kAxisY);
  y.fromFarEdge = 1;
  y.namesFarEdge = 1;
  widget->SetAxis(kAxisY, y);
  SWidgetAxis x = widget->GetAxis(kAxisX);
  x.fromFarEdge = fromRight ? 1 : 0;
  x.namesFarEdge = fromRight ? 1 : 0;
  widget->SetAxis(kAxisX, x);
}

tCPoint SizeOf(const CWidget* widget) { return {widget->GetWidth(), widget->GetHeight()}; }

}  // namespace

int CTN3PodManager::PodIdForPane(int paneId) {
  for (const SPanePod& row : kPanePods)
    if (row.paneId == paneId) return row.podId;
  return -1;
}

int CTN3PodManager::PaneIdForPod(int podId) {
  for (const SPanePod& row : kPanePods)
    if (row.podId == podId) return row.paneId;
  return -1;
}

CTN3Pane* CTN3PodManager::FindCornerPane(int paneId) const {
  CTN3UIManager* manager = GetOwningUIManager();
  return manager && paneId != -1 ? manager->FindPane(paneId, nullptr, 0, nullptr) : nullptr;
}

// A visible pod answers with its own size. Otherwise only the tool, colour and menu pods can yield
// a pane's size, and a pane in a floating window counts as taking no room.
tCPoint CTN3PodManager::GetPodExtent(int podId) const {
  const CTN3Pod* pod = FindPod(podId);
  if (pod && pod->GetWidget()->IsVisible()) return SizeOf(pod->GetWidget());
  if (podId != kToolPod && podId != kColourPod && podId != kMenuPod) return {0, 0};
  const CTN3Pane* pane = FindCornerPane(PaneIdForPod(podId));
  if (!pane || pane->GetFloatingWindow() || !pane->GetMainWidget()) return {0, 0};
  const bool standing = podId == kToolPod ? pane->IsOpen() : pane->IsShown();
  return standing ? SizeOf(pane->GetMainWidget()) : tCPoint{0, 0};
}

// The left corner goes first because firstWidth carries over: the right corner can fall back on
// the width of a pod placed on the left.
int CTN3PodManager::LayoutGroups(int groups) {
  int firstWidth = 0;
  if (groups & kBottomLeft) LayoutCorner(kBottomLeft, firstWidth);
  if (groups & kBottomRight) LayoutCorner(kBottomRight, firstWidth);
  if (groups & kTopLeft) LayoutTopLeft();
  return 0;
}

// A column up the corner's side edge to the break, then a row along the
// bottom beyond the corner pod (or the pane in its place).
void CTN3PodManager::LayoutCorner(int group, int& firstWidth) {
  const bool right = group == kBottomRight;
  int pos = kMargin;
  bool beyondBreak = false;
  for (CTN3Pod* pod : Group(group)) {
    if (!pod) {
      if (beyondBreak) continue;
      beyondBreak = true;
      const tCPoint corner = GetPodExtent(right ? kColourPod : kToolPod);
      // The row starts beyond the corner: a corner 100 wide gives 10 + 100 + 10 = 120. With
      // neither a corner size nor a first width, it starts at the plain margin of 10.
      pos = kMargin + (corner.x ? corner.x : firstWidth);
      if (pos != kMargin) pos += kMargin;
      continue;
    }
    CWidget* widget = pod->GetWidget();
    const int podId = pod->GetControlId();
    // A removed pod is hidden here and takes no room, so the pods after it close the gap.
    if (IsPodRemoved(podId)) {
      if (widget->IsVisible()) widget->SetVisible(0, 0);
      continue;
    }
    if (widget->IsVisible()) {
      PlaceFromFarEdges(widget, right);
      if (beyondBreak)
        widget->SetPosition(static_cast<float>(pos), static_cast<float>(kMargin), 0);
      else
        widget->SetPosition(static_cast<float>(kMargin), static_cast<float>(pos), 0);
      widget->UpdateLayout(0);
      if (!firstWidth) firstWidth = widget->GetWidth();
    }
    // Asked even for a hidden pod, since the pane in a corner pod's place must push the column up.
    // In the column, a height of 60 moves the next pod from 10 to 80.
    const tCPoint extent = GetPodExtent(podId);
    if (extent.y > 0) pos += extent.y + kMargin;
  }
}

// A row from the left; hidden pods leave no gap. A first pod 80 wide puts the next at 10 + 80 + 10
// = 100.
void CTN3PodManager::LayoutTopLeft() {
  int pos = kMargin;
  for (CTN3Pod* pod : m_topLeft) {
    if (!pod || !pod->GetWidget()->IsVisible()) continue;
    CWidget* widget = pod->GetWidget();
    widget->SetPosition(static_cast<float>(pos), static_cast<float>(kMargin), 0);
    widget->UpdateLayout(0);
    pos += widget->GetWidth() + kMargin;
  }
}

// The container is measured first, because PlaceCornerPanes computes from its width and height.
int CTN3PodManager::FitToContainer() {
  if (!m_container) return 0;
  m_container->UpdateLayout(0);
  LayoutAll();
  return PlaceCornerPanes(kBottomLeft | kBottomRight, 0);
}

int CTN3PodManager::PlaceCornerPanes(int groups, int updateNow) {
  if (!m_container) return 0;
  const int width = m_container->GetWidth();
  const int height = m_container->GetHeight();
  for (int group : {kBottomLeft, kBottomRight}) {
    if (!(groups & group)) continue;
    CTN3Pane* pane = FindCornerPane(group == kBottomLeft ? kToolPickerPane : kColourPickerPane);
    if (!pane || !pane->IsShown() || pane->GetFloatingWindow() || !pane->GetFrame()) continue;
    CXFormWidget* frame = pane->GetFrame();
    const float w = static_cast<float>(frame->GetWidth());
    const float h = static_cast<float>(frame->GetHeight());
    // SetCentre takes the middle of the frame, hence the half sizes. In a container 800 high, a
    // frame 200 high is centred at 800 - (100 + 10) = 690, so its lower edge lies 10 above the
    // bottom.
    const float y = static_cast<float>(height) - (h / 2 + kMargin);
    if (group == kBottomLeft) {
      frame->SetAnchor({0.0f, 1.0f});
      frame->SetCentre({w / 2 + kMargin, y}, 1, 0);
    } else {
      frame->SetAnchor({1.0f, 1.0f});
      frame->SetCentre({static_cast<float>(width) - (w / 2 + kMargin), y}, 1, 0);
    }
    frame->UpdateWindowBounds(0);
  }
  if (updateNow) UpdateScreen();
  return 0;
}
