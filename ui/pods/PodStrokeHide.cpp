#include "framework/widgets/Widget.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

// The pods shown when the stroke starts, with where they stand then: a pod
// the stroke passes over goes until the stroke ends.
int CTN3PodManager::BeginStrokeHide() {
  for (const std::vector<CTN3Pod*>* group : {&m_bottomLeft, &m_bottomRight, &m_topLeft})
    for (CTN3Pod* pod : *group)
      if (pod && pod->GetWidget()->IsVisible())
        m_hideList.push_back({pod, pod->GetWidget()->GetFrame()});
  return 0;
}

int CTN3PodManager::HidePodsAt(tCPoint point) {
  for (size_t index = m_hideList.size(); index-- > 0;) {
    const tCRect& frame = m_hideList[index].frame;
    if (point.x < frame.left || point.x > frame.right || point.y < frame.top ||
        point.y > frame.bottom)
      continue;
    CTN3Pod* pod = m_hideList[index].pod;
    pod->GetWidget()->SetVisible(0, 1);
    m_strokeHidden.push_back(pod);
    m_hideList.erase(m_hideList.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return 0;
}

int CTN3PodManager::EndStrokeHide() {
  for (CTN3Pod* pod : m_strokeHidden) pod->GetWidget()->SetVisible(1, 0);
  m_strokeHidden.clear();
  m_hideList.clear();
  return 0;
}
