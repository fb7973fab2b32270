// Merging two layers, a group or the whole stack into one paint layer.

#include <algorithm>
#include <new>
#include <utility>

#include "framework/base/Progress.h"
#include "paint/Layer.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerTexts.h"

using namespace layer_kinds;

namespace {

// Merges count the composite's rows and a tenth more for the rest.
int MergeTotal(int rows) { return rows * 11 / 10; }

// What a group head shows of its members, kept while they merge.
struct SHeadLook {
  int visible;
  float opacity;
  int bumpMode;

  explicit SHeadLook(const CLayerBase& head)
      : visible(head.IsVisible()), opacity(head.GetOpacity()), bumpMode(head.GetBumpBlendMode()) {}
  void ApplyTo(CLayerBase& layer) const {
    layer.SetVisible(visible);
    layer.SetOpacity(opacity);
    layer.SetBumpBlendMode(bumpMode);
  }
};

}  // namespace

void CLayerManager::DestroyLayers(int from, int to) {
  // Each leaves the stack before it is destroyed: what its end sets off (a
  // transform frame open on it ends and calls back) must meet live layers.
  for (int i = to; i >= from; --i) {
    CLayerBase* gone = layers[i];
    layers.RemoveAt(i, 1);
    delete gone;
  }
}

void CLayerManager::MergeLayers(SLayerIndexPair* pair, int recordUndo) {
  // A picture or paste still being placed is merged where it is shown.
  if (recordUndo && CommitPendingTransform()) return;
  const int count = layers.GetCount();
  if (!pair || count == 0) return;
  pair->first = ClampUnsigned(pair->first, count);
  pair->second = ClampUnsigned(pair->second, count);
  if (pair->first == pair->second) return;
  if (pair->first < pair->second) std::swap(pair->first, pair->second);
  const int upperIndex = pair->first;
  const int lowerIndex = pair->second;
  // Merging across other layers would composite them into the lower one
  // and leave them standing as well: they would show twice.
  if (upperIndex - lowerIndex != 1) return;
  CLayerBase* lower = layers[lowerIndex];
  CLayerBase* upper = layers[upperIndex];
  if (!lower || !upper || !lower->HasPaint() || !upper->HasPaint()) return;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  // The lower layer takes the merge: what the stencils cover of it stays.
  // A merge that cannot keep that does not happen.
  if (BackUpLayerForProtection(lowerIndex)) return;
  tCProgress progress(MergeTotal(upper->GetHeight()), LayerText(layer_text::kMergeTitle), 0);
  CLayerRecorder* recorder = Recorder();
  const int recorded[2] = {upperIndex, lowerIndex};
  if (recordUndo && recorder) recorder->RecordLayerMerge(recorded, lower, upper, &progress);
  // Both become paint before either takes its place, so that a merge that
  // cannot convert the upper one leaves the lower one as it was.
  CLayer* lowerPaint = nullptr;
  CLayer* upperPaint = nullptr;
  int result = NewPaintCopy(lowerIndex, &lowerPaint);
  if (!result) result = NewPaintCopy(upperIndex, &upperPaint);
  if (result) {
    delete lowerPaint;
  } else {
    if (lowerPaint) ReplaceLayer(lowerIndex, lowerPaint);
    if (upperPaint) ReplaceLayer(upperIndex, upperPaint);
  }
  auto* destination = dynamic_cast<CLayer*>(layers[lowerIndex]);
  if (!result && destination && layers[upperIndex]->GetKind() == CLayerBase::kKindPaint)
    result = destination->CompositeLayer(layers, lowerIndex, upperIndex, &progress);
  else if (!result)
    result = kResultBadParameter;
  if (result) {
    // Undo must not take apart a merge that did not happen.
    if (recordUndo && recorder) recorder->DropLastRecord();
  } else {
    DestroyLayers(upperIndex, upperIndex);
    currentIndex = lowerIndex;
  }
  ProtectLayerCells(lowerIndex);
  progress.Advance(1);
  RefreshLayerStates();
  SendToBackbone(kMessageStackChanged, this, 1);
}

void CLayerManager::MergeGroup(int headIndex, int recordUndo) {
  // A picture or paste still being placed is merged where it is shown.
  if (recordUndo && CommitPendingTransform()) return;
  const int count = layers.GetCount();
  if (count < 2) return;
  const int head = ClampUnsigned(headIndex, count);
  CLayerBase* header = layers[head];
  if (!header || !IsGroupHeader(header->GetKind())) return;
  const int end = FindEndMarker(head, head - 1, -1);
  if (end < 0) return;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  int target = -1;
  for (int i = end + 1; i < head && target < 0; ++i)
    if (KindOf(layers[i]) == CLayerBase::kKindPaint) target = i;
  for (int i = end + 1; i < head && target < 0; ++i)
    if (layers[i] && layers[i]->HasPaint()) target = i;
  // A paint member takes the merge: what the stencils cover of it stays.
  if (target >= 0 && BackUpLayerForProtection(target)) return;
  tCProgress progress(MergeTotal(CanvasHeight()), LayerText(layer_text::kMergeGroupTitle), 0);
  CLayerRecorder* recorder = Recorder();
  int recorded[2] = {head, end};
  if (recordUndo && recorder) recorder->RecordLayerRange(recorded, layers, &progress);
  const SHeadLook look(*header);
  // The group's own settings must not weaken the merged paint.
  header->SetVisible(1);
  header->SetOpacity(1.0f);
  int result = kResultSuccess;
  CLayer* merged = nullptr;
  if (target >= 0) {
    auto* paint = dynamic_cast<CLayer*>(layers[target]);
    if (paint && paint->GetKind() == CLayerBase::kKindPaint) {
      merged = paint;
    } else {
      merged = new (std::nothrow) CLayer();
      result = !merged ? kResultOutOfMemory
                       : merged->Resize(layers[target]->GetWidth(), layers[target]->GetHeight());
    }
    if (!result) result = merged->CompositeLayer(layers, end, head, &progress);
  }
  if (result) {
    if (merged && merged != layers[target]) delete merged;
    look.ApplyTo(*header);
    if (recordUndo && recorder) recorder->DropLastRecord();
  } else if (!merged) {
    DestroyLayers(end, head);
    CreateLayerOfKind(end, CLayerBase::kKindPaint);
    currentIndex = end;
  } else {
    // The merged layer takes the block's place; what it was made from goes.
    if (merged == layers[target]) layers[target] = nullptr;
    DestroyLayers(end, head);
    if (layers.InsertAt(end, merged) == kResultSuccess) {
      look.ApplyTo(*merged);
      currentIndex = end;
    } else {
      delete merged;
    }
  }
  ProtectLayerCells(result ? target : end);
  progress.Advance(1);
  RefreshLayerStates();
  SendToBackbone(kMessageStackChanged, this, 1);
}

void CLayerManager::MergeAllLayers(int recordUndo) {
  if (recordUndo && CommitPendingTransform()) return;
  const int count = layers.GetCount();
  if (count < 2) return;
  auto* merged = new (std::nothrow) CLayer();
  if (!merged || merged->Resize(CanvasWidth(), CanvasHeight())) {
    delete merged;
    return;
  }
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  // The merged layer takes the bottom one's place: what the stencils cover
  // of that stays.
  if (BackUpLayerForProtection(0)) {
    delete merged;
    return;
  }
  tCProgress progress(MergeTotal(CanvasHeight()), LayerText(layer_text::kMergeAllTitle), 0);
  CLayerRecorder* recorder = Recorder();
  if (recordUndo && recorder) recorder->RecordMergeAll(layers, &progress);
  if (merged->CompositeLayer(layers, 0, count - 1, &progress) == kResultSuccess) {
    DestroyLayers(0, count - 1);
    layers.Add(merged);
    currentIndex = 0;
    progress.Advance(1);
  } else {
    delete merged;
    if (recordUndo && recorder) recorder->DropLastRecord();
  }
  ProtectLayerCells(0);
  progress.Advance(1);
  RefreshLayerStates();
  SendToBackbone(kMessageStackChanged, this, 1);
}
