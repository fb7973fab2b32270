// The messages that change the stack: selecting, adding, deleting,
// clearing, merging, moving and duplicating layers, and groups opened.
#include <algorithm>

#include "paint/Layer.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/TextLayerAccess.h"

using namespace layer_kinds;
using namespace layer_message;

int CLayerManager::SelectLayer(int index) {
  if (index == currentIndex) return 0;
  Announce();
  // The text layer being left is redrawn while currentIndex still points at it; the same call
  // after the assignment serves the layer arrived at.
  if (CTextLayerAccess* text = CurrentTextLayer()) text->RedrawSelectedLines(0);
  const int count = layers.GetCount();
  // The lower bound is applied last, so that an empty stack gives 0 and not -1. With 3 layers,
  // index 5 selects 2 and index -4 selects 0.
  currentIndex = std::max(std::min(index, count - 1), 0);
  CLayerBase* layer = GetLayer(currentIndex);
  if (auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr)
    paint->AddDirtyRect(tCRect(0, 0, paint->GetWidth(), paint->GetHeight()));
  if (CTextLayerAccess* text = CurrentTextLayer()) text->RedrawSelectedLines(0);
  SendToBackdrop(kCurrentChanged, this, currentIndex);
  return 0;
}

int CLayerManager::AddFromMessage(uint32_t code, int64_t kind) {
  // The text layer is noted before anything is added, since currentIndex may stand for another
  // layer afterwards. Its editing is ended only once the adding has succeeded, as a failure
  // returns earlier.
  auto* noted = KindOf(GetLayer(currentIndex)) == CLayerBase::kKindText
                    ? dynamic_cast<CTextLayerAccess*>(GetLayer(currentIndex))
                    : nullptr;
  SendModified(this);
  Announce();
  const int position = currentIndex + 1;
  if (kind == CLayerBase::kKindPaint || kind == CLayerBase::kKindText ||
      kind == CLayerBase::kKindSticker || kind == CLayerBase::kKindUnset) {
    if (const int result = AddLayer(1, 1, static_cast<int>(kind), position,
                                    code == kAddLayerForUser ? 1 : 0))
      return result;
    SendToBackdrop(kLayersChanged, this, 1);
    RefreshLayerStates();
  } else if (kind == CLayerBase::kKindGroupOpen || kind == CLayerBase::kKindGroupClosed) {
    // The end marker goes in first and the head directly above it, because a group's head has the
    // higher index. With layer 2 current, the marker lands at 3 and the head at 4.
    if (const int result = AddLayer(0, 0, CLayerBase::kKindGroupEnd, position, 0)) return result;
    if (const int result = AddLayer(0, 1, static_cast<int>(kind), position + 1, 0)) return result;
    SendToBackdrop(kLayersChanged, this, 1);
    RefreshLayerStates();
  }
  if (noted) {
    noted->SetEditing(0);
    noted->RedrawSelectedLines(1);
  }
  return 0;
}

// Climbs from the layer through the heads of the groups around it and opens each closed one, the
// layer itself included if it is a closed head.
void CLayerManager::RevealLayer(int index) {
  const int count = layers.GetCount();
  if (count == 0) return;
  index = ClampUnsigned(index, count);
  // The step limit ends the walk even if the header indexes should form a loop.
  for (int steps = 0; index != -1 && steps <= count; ++steps) {
    CLayerBase* layer = GetLayer(index);
    if (!layer) break;
    if (layer->GetKind() == CLayerBase::kKindGroupClosed)
      layer->SetKind(CLayerBase::kKindGroupOpen);
    const int above = layer->GetGroupHeaderIndex();
    CLayerBase* head = GetLayer(above);
    if (!head || !IsGroupHeader(head->GetKind())) break;
    index = above;
  }
  RefreshLayerStates();
}

// The payload is read as an index, a pair pointer or a layer kind, depending on the code; each
// case must use only the reading that fits it. Codes without a case clear handled, so the caller
// passes it in as true.
int CLayerManager::StackMessage(uint32_t code, int64_t payload, int set, bool& handled) {
  const int count = layers.GetCount();
  const int index = static_cast<int>(payload);
  auto* pair = PointerOf<SLayerIndexPair>(payload);
  switch (code) {
    case kAddLayer:
    case kAddLayerForUser:
      return AddFromMessage(code, payload);
    case kDeleteLayer:
      // The last layer is never deleted; such a request is answered with 0 and does not mark the
      // painting as modified.
      if (count < 2 || !CanDeleteLayer(index)) return 0;
      SendModified(this);
      return DeleteLayerWithUndo(index);
    case kClearLayer:
      SendModified(this);
      return ClearLayer(index);
    case kMergePair:
      if (!pair) return 0;
      SendModified(this);
      MergeLayers(pair, 1);
      return 0;
    case kMoveLayer:
      if (!pair) return 0;
      SendModified(this);
      MoveLayer(pair, 1);
      SendToBackbone(kLayersChanged, this, 1);
      return 0;
    case kDuplicateLayer:
      if (!pair) return 0;
      SendModified(this);
      DuplicateLayer(pair, 1);
      return 0;
    case kMergeAll:
      SendModified(this);
      MergeAllLayers(1);
      return 0;
    case kMergeGroup:
      SendModified(this);
      MergeGroup(index, 1);
      return 0;
    case kClearCellFlags:
    case kMarkPaintedCells: {
      SendModified(this);
      Announce();
      auto pass = [code](CLayerBase* layer) {
        auto* paint = KindOf(layer) == CLayerBase::kKindPaint ? dynamic_cast<CLayer*>(layer)
                                                               : nullptr;
        if (!paint) return 0;
        return code == kClearCellFlags ? paint->ClearWetFlags() : paint->SetWetOnPaintedCells();
      };
      // Payload -1 runs the pass over the whole stack and stops at the first nonzero result;
      // another payload is clamped to one layer. Layers that are not paint are passed over with 0.
      if (payload != -1) return count > 0 ? pass(layers[ClampUnsigned(index, count)]) : 0;
      for (int i = 0; i < count; ++i)
        if (const int result = pass(layers[i])) return result;
      return 0;
    }
    case kConvertToPaint: {
      if (payload < 0 || payload >= count) return 0;
      // The recorder is called before the conversion, while the layer at the index is still the
      // one to bring back.
      if (CLayerRecorder* recorder = Recorder()) recorder->RecordLayerRasterize(index);
      SendModified(this);
      return ConvertToPaintLayer(index);
    }
    case kRevealLayer:
      if (set) RevealLayer(index);
      return 0;
    case kBeginTransform:
      return BeginTransformMessage(payload);
    case kEndTransform:
      return EndTransformMessage(payload);
    case kTransformPrompt:
      return AnswerTransformPrompt(index);
    default:
      handled = false;
      return 0;
  }
}
