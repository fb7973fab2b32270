/*
 * Creates the pods from a fixed table, owns them in three group vectors and finds them again by id
 * or by pointer. Init locates the container, reads the removed pods, creates the table's rows in
 * order and only then lays out the corners and applies the panel states. The vectors keep the
 * table's order, including null entries for the corner breaks, so code that walks them must expect
 * null. The layout and message code depends on that order and on these lookups.
 */
#include "ui/pods/PodManager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/widgets/ImWidget.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodKinds.h"

namespace {

// A row's position matters as well as its contents: within a group, earlier rows are placed nearer
// the corner, and a row with id 0 becomes the null entry that ends the column.
struct SPodRow {
  int podId;
  int group;
  int iconId;
};

// The pods in the order they are made; 0 is a corner's break.
constexpr SPodRow kPods[] = {
    {CTN3PodManager::kToolPod, CTN3PodManager::kBottomLeft, 0},
    {CTN3PodManager::kSettingsPod, CTN3PodManager::kBottomLeft, 109050},
    {CTN3PodManager::kStencilPod, CTN3PodManager::kBottomLeft, 109052},
    {CTN3PodManager::kStickerPod, CTN3PodManager::kBottomLeft, 109051},
    {0, CTN3PodManager::kBottomLeft, 0},
    {CTN3PodManager::kPresetsPod, CTN3PodManager::kBottomLeft, 0},
    {CTN3PodManager::kColourPod, CTN3PodManager::kBottomRight, 0},
    {CTN3PodManager::kRefsPod, CTN3PodManager::kBottomRight, 109054},
    {CTN3PodManager::kTracePod, CTN3PodManager::kBottomRight, 0},
    {CTN3PodManager::kLayerPod, CTN3PodManager::kBottomRight, 0},
    {0, CTN3PodManager::kBottomRight, 0},
    {CTN3PodManager::kGlassPod, CTN3PodManager::kBottomRight, 0},
    {CTN3PodManager::kSwatchPod, CTN3PodManager::kBottomRight, 109053},
    {CTN3PodManager::kMenuPod, CTN3PodManager::kTopLeft, 0},
};

// The pod of the id's kind.
CTN3Pod* NewPod(int podId) {
  // The nothrow form makes a failed allocation come back as null, which CreatePod reports as a
  // result code. Ids without a class of their own, such as the settings or swatch pod, become a
  // plain CTN3Pod.
  switch (podId) {
    case CTN3PodManager::kToolPod:
      return new (std::nothrow) CTN3ToolPod();
    case CTN3PodManager::kPresetsPod:
      return new (std::nothrow) CTN3PresetsPod();
    case CTN3PodManager::kColourPod:
      return new (std::nothrow) CTN3ColourPod();
    case CTN3PodManager::kTracePod:
      return new (std::nothrow) CTN3TracePod();
    case CTN3PodManager::kLayerPod:
      return new (std::nothrow) CTN3LayerPod();
    case CTN3PodManager::kMenuPod:
      return new (std::nothrow) CTN3MenuPod();
    case CTN3PodManager::kRefsPod:
      return new (std::nothrow) CTN3RefsPod();
    case CTN3PodManager::kGlassPod:
      return new (std::nothrow) CTN3GlassPod();
    default:
      return new (std::nothrow) CTN3Pod();
  }
}

// The kinds that make their own content build without icon.
bool BuildsOwnContent(int podId) {
  switch (podId) {
    case CTN3PodManager::kToolPod:
    case CTN3PodManager::kPresetsPod:
    case CTN3PodManager::kColourPod:
    case CTN3PodManager::kTracePod:
    case CTN3PodManager::kLayerPod:
    case CTN3PodManager::kMenuPod:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CTN3PodManager::IsPodId(int podId) {
  // The test for 0 is needed because the break rows carry id 0 and would otherwise match.
  return podId && std::any_of(std::begin(kPods), std::end(kPods),
                              [podId](const SPodRow& row) { return row.podId == podId; });
}

CTN3PodManager::CTN3PodManager() = default;

CTN3PodManager::~CTN3PodManager() {
  for (std::vector<CTN3Pod*>* group : {&m_bottomLeft, &m_bottomRight, &m_topLeft})
    for (CTN3Pod* pod : *group) delete pod;
}

// Does no checking: any code other than the two left groups lands in the bottom right. CreatePod
// therefore validates the code with GroupOf first, which refuses combinations such as 6.
std::vector<CTN3Pod*>& CTN3PodManager::Group(int group) {
  if (group == kTopLeft) return m_topLeft;
  return group == kBottomLeft ? m_bottomLeft : m_bottomRight;
}

const std::vector<CTN3Pod*>* CTN3PodManager::GroupOf(int group) const {
  switch (group) {
    case kTopLeft:
      return &m_topLeft;
    case kBottomLeft:
      return &m_bottomLeft;
    case kBottomRight:
      return &m_bottomRight;
    default:
      return nullptr;
  }
}

int CTN3PodManager::Init(CWidget* root) {
  if (root) m_container = root->FindChildById(kContainerId);
  if (!m_container) return kResultCreateFailed;
  m_container->SetActive(1);
  m_container->SetVisible(1, 0);
  // The corners are measured from the container's size.
  m_container->UpdateLayout(0);
  // Must come before LayoutAll, which hides the pods listed as removed.
  ReadStoredRemovedPods();
  for (const SPodRow& row : kPods) {
    if (!row.podId) {
      Group(row.group).push_back(nullptr);
      continue;
    }
    // The first failure ends Init before any layout; pods already in the groups stay there.
    if (const int result = CreatePod(row.podId, row.group, row.iconId, 0)) return result;
  }
  LayoutAll();
  ApplyPanelStates();
  return 0;
}

int CTN3PodManager::CreatePod(int podId, int group, int iconId, int second) {
  if (!m_container) return kResultBadParameter;
  if (!GroupOf(group)) return kResultBadParameter;
  CImWidget* widget = CImWidget::CreateFromResource(podId, nullptr, nullptr);
  if (!widget) return kResultCreateFailed;
  // Until the container accepts the widget it belongs to this method, so a refusal must delete it.
  // Later failures discard just the pod object.
  if (m_container->AddChild(widget, 0)) {
    delete widget;
    return kResultCreateFailed;
  }
  std::unique_ptr<CTN3Pod> pod(NewPod(podId));
  if (!pod) return kResultCreateFailed;
  const int64_t build = BuildsOwnContent(podId) ? 0 : CTN3Pod::BuildValueOf(iconId, second);
  // The pod's presses reach the widget as its own events once it is bound.
  widget->EnableEvents(widget->GetEventMask(), 1);
  if (pod->Create(widget, this, build, -1)) return kResultCreateFailed;
  // The glass starts hidden; ShowGlass brings it up once the tool calls for it.
  if (podId == kGlassPod) widget->SetVisible(0, 0);
  Group(group).push_back(pod.release());
  return 0;
}

// Null for a pod that was not created, so callers have to test the result. Break entries are
// skipped before their id is read.
CTN3Pod* CTN3PodManager::FindPod(int podId) const {
  for (const std::vector<CTN3Pod*>* group : {&m_bottomLeft, &m_bottomRight, &m_topLeft})
    for (CTN3Pod* pod : *group)
      if (pod && pod->GetControlId() == podId) return pod;
  return nullptr;
}

int CTN3PodManager::GetPodGroup(const CTN3Pod* pod) const {
  // Without this test null would match a break entry and be reported as part of the bottom left
  // group. The search compares pointers and does not dereference the pod.
  if (!pod) return -1;
  for (int group : {kBottomLeft, kBottomRight, kTopLeft}) {
    const std::vector<CTN3Pod*>& pods = *GroupOf(group);
    if (std::find(pods.begin(), pods.end(), pod) != pods.end()) return group;
  }
  return -1;
}

void CTN3PodManager::UpdateScreen() const {
  if (m_container) m_container->Present();
}

int CTN3PodManager::SetPodTint(uint32_t colour, int updateNow) {
  // Pods are tinted without an update of their own, hidden ones included, so that a single
  // UpdateScreen at the end can show the whole change.
  for (const std::vector<CTN3Pod*>* group : {&m_bottomLeft, &m_bottomRight, &m_topLeft})
    for (CTN3Pod* pod : *group)
      if (pod) pod->SetTint(colour, 0);
  if (updateNow) UpdateScreen();
  return 0;
}
