/*
 * Keeps m_removed, the ids of the pods taken off the screen, and moves it to and from a tagged
 * chunk. SetPodRemoved edits the list first and lays out the pod's group afterwards, so the layout
 * works from the new state. On the way in, ReadStoredRemovedPods fetches the payload from the
 * settings and ReadRemovedPods parses it; WriteRemovedPods produces the same form, a run of chunks
 * with tag 0 holding one id each.
 */
#include <algorithm>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Widget.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

int CTN3PodManager::IsPodRemoved(int podId) const {
  return std::find(m_removed.begin(), m_removed.end(), podId) != m_removed.end() ? 1 : 0;
}

int CTN3PodManager::SetPodRemoved(int podId, int remove, int updateNow) {
  CTN3Pod* pod = FindPod(podId);
  if (remove) {
    // The test keeps the list free of duplicates. An id without a live pod is still recorded, as
    // FindPod may return null.
    if (!IsPodRemoved(podId)) m_removed.push_back(podId);
    if (pod && pod->GetWidget()->IsVisible()) LayoutGroups(GetPodGroup(pod));
  } else if (IsPodRemoved(podId)) {
    std::erase(m_removed, podId);
    // A pod whose pane stands in its place stays hidden until it closes.
    const CTN3Pane* pane = FindCornerPane(PaneIdForPod(podId));
    if (pod && !(pane && pane->IsShown()) && !pod->GetWidget()->IsVisible())
      pod->GetWidget()->SetVisible(1, 0);
    if (pod) LayoutGroups(GetPodGroup(pod));
  }
  if (updateNow) UpdateScreen();
  return 0;
}

int CTN3PodManager::TogglePodRemoved(int podId, int updateNow) {
  return SetPodRemoved(podId, !IsPodRemoved(podId), updateNow);
}

// The settings file is outside data: an id chunk too short for its id, a
// length that leaves its room or runs backwards ends the reading, and the
// list takes only pods it lacks.
int CTN3PodManager::ReadRemovedPods(tCStream* stream) {
  tCChunkWalker walk(stream);
  while (walk.Next()) {
    if (walk.Tag() != 0) continue;
    int32_t podId = 0;
    if (walk.Size() < static_cast<int64_t>(sizeof(podId)) || walk.ReadValue(&podId)) break;
    if (IsPodId(podId) && !IsPodRemoved(podId)) m_removed.push_back(podId);
  }
  // Ids accepted before the damage stay in the list; only the report and the result tell of it.
  if (const int damage = walk.Error()) {
    tCString detail;
    if (CTN3UIManager* manager = GetOwningUIManager())
      detail = manager->GetUIString(kRemovedPodsFailureString);
    ReportError(damage, detail);
    return damage;
  }
  return 0;
}

void CTN3PodManager::ReadStoredRemovedPods() {
  CTN3UIManager* manager = GetOwningUIManager();
  CTN3PersistencyManager* settings = manager ? manager->GetPersistencyManager() : nullptr;
  if (!settings) return;
  tCMemFile payload;
  if (settings->ReadChunk(kRemovedPodsTag, &payload) == 0) ReadRemovedPods(&payload);
}

int CTN3PodManager::WriteRemovedPods(tCStream* stream) const {
  // An empty list writes no chunk and counts as success.
  if (m_removed.empty()) return 0;
  // The ids are gathered in memory first, so a failure among them leaves the stream untouched.
  tCMemFile payload;
  for (int32_t podId : m_removed)
    if (const int result = WriteChunkInt32(&payload, 0, podId)) return result;
  return WriteChunkData(stream, kRemovedPodsTag, payload.GetData(),
                        static_cast<int>(payload.GetLength()));
}
