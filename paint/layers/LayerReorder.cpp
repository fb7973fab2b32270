// Deleting with undo, moving and duplicating layers and groups.

#include <algorithm>
#include <new>

#include "framework/base/Progress.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerRecorder.h"

using namespace layer_kinds;

namespace {

// The progress of the one-step edits.
struct SEditProgress {
  tCProgress progress{100, tCString(), kProgressBusy};
};

}  // namespace

int CLayerManager::DeleteLayerWithUndo(int index) {
  if (!CanDeleteLayer(index)) return kResultBadParameter;
  // A picture or paste still being placed is placed first, so that the
  // undo brings it back where it was shown.
  if (const int placed = CommitPendingTransform()) return placed;
  const int count = layers.GetCount();
  index = ClampUnsigned(index, count);
  CLayerBase* layer = GetLayer(index);
  if (!layer) return kResultSuccess;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  SEditProgress own;
  CLayerRecorder* recorder = Recorder();
  if (IsGroupHeader(layer->GetKind())) {
    const int end = FindEndMarker(index, index - 1, -1);
    if (recorder) recorder->RecordGroupDelete(index, end >= 0 ? end : index, layers, &own.progress);
    DeleteGroup(index);
  } else if (layer->HasPaint()) {
    if (recorder) recorder->RecordLayerDelete(index, layer, &own.progress);
    DeleteLayer(index);
  }
  SendToBackbone(kMessageStackChanged, this, 1);
  return kResultSuccess;
}

void CLayerManager::MoveLayer(SLayerIndexPair* pair, int recordUndo) {
  const int count = layers.GetCount();
  if (!pair || count == 0) return;
  const int from = pair->first = ClampUnsigned(pair->first, count);
  CLayerBase* layer = layers[from];
  if (!layer) return;
  // A head without end marker moves alone, as it is deleted alone.
  const int end = IsGroupHeader(layer->GetKind()) ? FindEndMarker(from, from - 1, -1) : -1;
  const int n = end >= 0 ? from - end + 1 : 1;
  // The block must land inside the stack: a target below it is refused,
  // one past the top puts the layer (or the head) on top.
  if (pair->second - (n - 1) < 0) return;
  const int to = pair->second = std::min(pair->second, count - 1);
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  SEditProgress own;
  CLayerRecorder* recorder = Recorder();
  const int recorded[2] = {from, to};
  if (recordUndo && recorder) recorder->RecordLayerMove(recorded, layer);
  CLayerArray block;
  for (int i = from - n + 1; i <= from; ++i) block.Add(layers[i]);
  layers.RemoveAt(from - n + 1, n);
  if (layers.InsertArrayAt(to - n + 1, block) != kResultSuccess) {
    // Growing back into room just freed cannot fail; put the block back
    // where it was should it ever do.
    layers.InsertArrayAt(from - n + 1, block);
  }
  RefreshLayerStates();
}

CLayerBase* CLayerManager::NewLayerLike(int kind) {
  CLayerBase* layer = nullptr;
  if (IsGroupEntry(kind)) {
    layer = new (std::nothrow) CLayerBase();
    if (layer) layer->SetKind(kind);
    return layer;
  }
  layer = CreateLayerObject(IsTextOrSticker(kind) ? kind : CLayerBase::kKindPaint);
  if (layer && IsTextOrSticker(kind) && layer->Resize(CanvasWidth(), CanvasHeight())) {
    delete layer;
    return nullptr;
  }
  return layer;
}

void CLayerManager::DuplicateLayer(SLayerIndexPair* pair, int recordUndo) {
  // A picture or paste still being placed is copied where it is shown.
  if (recordUndo && CommitPendingTransform()) return;
  const int count = layers.GetCount();
  if (!pair || count == 0) return;
  const int source = pair->first = ClampUnsigned(pair->first, count);
  CLayerBase* layer = layers[source];
  if (!layer) return;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  if (IsGroupHeader(layer->GetKind())) {
    DuplicateGroup(pair, recordUndo);
  } else if (layer->HasPaint()) {
    auto* paint = dynamic_cast<CLayer*>(layer);
    if (paint) paint->GetPaintCellMap()->FreeEmptyTiles();
    const int target = pair->second = std::clamp(pair->second, 0, count);
    SEditProgress own;
    CLayerRecorder* recorder = Recorder();
    const int recorded[2] = {source, target};
    if (recordUndo && recorder) recorder->RecordLayerDuplicate(recorded, layer);
    CLayerBase* copy = NewLayerLike(layer->GetKind());
    if (copy && layers.InsertAt(target, copy) == kResultSuccess) {
      copy->CopyFrom(*layer);
      tCString name;
      copy->SetName(MakeLayerName(name, layer->GetName(), 1));
      currentIndex = target;
    } else {
      delete copy;
    }
    if (paint) paint->AddDirtyRect(tCRect(0, 0, paint->GetWidth(), paint->GetHeight()));
  }
  RefreshLayerStates();
  SendToBackbone(kMessageStackChanged, this, 1);
}

void CLayerManager::DuplicateGroup(SLayerIndexPair* pair, int recordUndo) {
  const int count = layers.GetCount();
  int head = pair->first;
  const int end = FindEndMarker(head, head - 1, -1);
  const int n = end >= 0 ? head - end + 1 : 1;
  int target = std::clamp(pair->second, 0, count + n - 1);
  // A copy placed below has its head at the target, so that its end marker
  // stays at 0 or above and a redo with the recorded pair places it alike.
  if (target < head) target = std::max(target, n - 1);
  const int start = target >= head ? std::max(head + 1, target - n + 1) : target - n + 1;
  pair->second = std::clamp(start + n - 1, 0, count + n - 1);
  SEditProgress own;
  CLayerRecorder* recorder = Recorder();
  const int recorded[2] = {pair->first, pair->second};
  if (recordUndo && recorder) recorder->RecordLayerDuplicate(recorded, layers[head]);
  for (int i = 0; i < n; ++i) {
    const CLayerBase* original = layers[head - i];
    const int kind = original->GetKind();
    CLayerBase* copy = NewLayerLike(kind);
    if (!copy || layers.InsertAt(start, copy) != kResultSuccess) {
      delete copy;
      continue;
    }
    // Copies below the source push the whole block up.
    if (start <= head) ++head;
    copy->CopyFrom(*original);
    tCString name = original->GetName();
    if (kind != CLayerBase::kKindGroupEnd) MakeLayerName(name, original->GetName(), i == 0);
    copy->SetName(name);
  }
  pair->first = head;
}
