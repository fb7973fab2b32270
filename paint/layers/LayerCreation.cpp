// Creating layers, making one current, changing kinds and clearing.

#include <algorithm>
#include <new>

#include "paint/Layer.h"
#include "paint/ResizeRequest.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerTexts.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/TextLayerAccess.h"

using namespace layer_kinds;

namespace {

constexpr int kPassThroughMode = 26;
constexpr char16_t kEndMarkerName[] = u"</Layer group>";
// Sent to the backdrop after layers were turned into paint.
constexpr uint32_t kMessageConvertedToPaint = 0xFF00102Cu;

}  // namespace

// Null without a canvas, so callers test it before they record.
CLayerRecorder* CLayerManager::Recorder() const {
  return canvas ? canvas->GetLayerRecorder() : nullptr;
}

int CLayerManager::CanvasWidth() const { return canvas ? canvas->GetWidth() : 0; }
int CLayerManager::CanvasHeight() const { return canvas ? canvas->GetHeight() : 0; }

// Makes a blank layer at the canvas's size and inserts it at the index, which may equal the count
// to append. The layer belongs to this method until InsertAt succeeds, so each failure up to there
// deletes it. Undo is left to the caller.
int CLayerManager::CreateLayerOfKind(int index, int kind) {
  if (kind < CLayerBase::kKindPaint || kind > CLayerBase::kKindSticker) return kResultOutOfMemory;
  if (index < 0 || index > layers.GetCount()) return kResultBadParameter;
  CLayerBase* layer = CreateLayerObject(kind);
  if (!layer) return kResultOutOfMemory;
  if (const int result = layer->Resize(CanvasWidth(), CanvasHeight())) {
    delete layer;
    return result;
  }
  if (kind == CLayerBase::kKindGroupEnd) layer->SetName(tCString(kEndMarkerName));
  if (IsGroupHeader(kind)) layer->SetBlendMode(kPassThroughMode);
  if (layers.InsertAt(index, layer) != kResultSuccess) {
    delete layer;
    return kResultOutOfMemory;
  }
  layer->SetKind(kind);
  RefreshLayerStates();
  return kResultSuccess;
}

// Looks down from the entry below the index for the nearest content layer, skipping empty slots
// and other entries. Only that layer is asked: if it has no grain image the search ends, and the
// manager's own grain is used even where a layer further down has one.
void CLayerManager::GiveGrain(CLayer* layer, int index) {
  for (int j = std::min(index, layers.GetCount()) - 1; j >= 0; --j) {
    if (!layers[j] || !IsContentKind(layers[j]->GetKind())) continue;
    const auto* below = dynamic_cast<const CLayer*>(layers[j]);
    if (!below || !below->GetGrainImage()) break;
    layer->SetGrainImage(below->GetGrainImage());
    layer->SetGrainDepth(below->GetGrainDepth());
    layer->SetGrainScale(below->GetGrainScale());
    return;
  }
  layer->SetGrainImage(grainImage);
  layer->SetGrainDepth(depth);
  layer->SetGrainScale(scale);
}

// The index is clamped, so with three layers an index of 7 becomes 3 and appends. An unset kind
// makes a paint layer marked fresh, while the recorder is given the kind as it was asked for, not
// the one made.
int CLayerManager::AddLayer(int makeCurrent, int recordUndo, int kind, int index,
                            int chainedUndo) {
  index = std::clamp(index, 0, layers.GetCount());
  const int made = kind == CLayerBase::kKindUnset ? CLayerBase::kKindPaint : kind;
  if (const int result = CreateLayerOfKind(index, made)) return result;
  CLayerBase* layer = layers[index];
  if (IsContentKind(made)) {
    tCString name;
    if (autoName) MakeLayerName(name, LayerText(layer_text::kLayerName), 0);
    layer->SetName(name);
    if (auto* paint = dynamic_cast<CLayer*>(layer)) {
      GiveGrain(paint, index);
      paint->RefreshPreview(static_cast<float>(paint->GetWidth()),
                            static_cast<float>(paint->GetHeight()));
    }
  }
  if (kind == CLayerBase::kKindUnset) layer->SetFresh(1);
  if (IsGroupHeader(made)) {
    tCString name;
    layer->SetName(MakeLayerName(name, LayerText(layer_text::kGroupName), 0));
  }
  CLayerRecorder* recorder = Recorder();
  // The count already includes the new layer, so the first layer of an empty stack leaves no undo
  // step.
  if (recordUndo && recorder && layers.GetCount() > 1) {
    if (chainedUndo) {
      recorder->RecordLayerAddChained(index, kind);
    } else {
      recorder->RecordLayerAdd(index, kind);
    }
  }
  if (makeCurrent) currentIndex = index;
  return kResultSuccess;
}

// With four layers, 9 selects 3 and -2 selects 0; an empty stack gives -1. It is the layer
// becoming current whose text editing is ended, not the one being left.
void CLayerManager::SetCurrentLayer(int index) {
  const int count = layers.GetCount();
  currentIndex = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  auto* text = dynamic_cast<CTextLayerAccess*>(GetLayer(currentIndex));
  if (text && KindOf(GetLayer(currentIndex)) == CLayerBase::kKindText) text->EndEditing();
}

// The new layer goes in above the old one, which is destroyed only afterwards, so a failed
// creation leaves the stack as it was and a success leaves the replacement at the same index.
// Nothing is copied over from the old layer.
int CLayerManager::ChangeLayerKind(int index, int kind) {
  const int count = layers.GetCount();
  if (count == 0) return kResultHandled;
  if (index < 0 || index >= count) return kResultBadParameter;
  CLayerBase* layer = layers[index];
  if (!layer) return kResultHandled;
  if (layer->GetKind() == kind || IsGroupEntry(layer->GetKind())) return kResultSuccess;
  if (const int result = CreateLayerOfKind(index + 1, kind)) return result;
  DestroyLayers(index, index);
  RefreshLayerStates();
  return kResultSuccess;
}

int CLayerManager::ConvertToPaintLayer(int index) {
  const int count = layers.GetCount();
  if (count == 0) return kResultSuccess;
  index = ClampUnsigned(index, count);
  CLayer* paint = nullptr;
  if (const int result = NewPaintCopy(index, &paint)) return result;
  // A null copy with a success result means the entry is neither text nor sticker, and it stays as
  // it is.
  if (paint) ReplaceLayer(index, paint);
  return kResultSuccess;
}

// Leaves the stack alone: the caller owns the copy and puts it in place with ReplaceLayer.
int CLayerManager::NewPaintCopy(int index, CLayer** copy) {
  *copy = nullptr;
  CLayerBase* layer = layers[index];
  auto* source = dynamic_cast<CLayer*>(layer);
  if (!source || !IsTextOrSticker(layer->GetKind())) return kResultSuccess;
  auto* paint = new (std::nothrow) CLayer();
  if (!paint) return kResultOutOfMemory;
  if (auto* text = dynamic_cast<CTextLayerAccess*>(layer)) text->EndEditing();
  if (const int result = source->CopyTo(*paint)) {
    delete paint;
    return result;
  }
  // The entry keeps what it derives from its groups until the next refresh.
  SLayerGroupState state;
  layer->GetGroupState(state);
  paint->SetGroupState(state);
  *copy = paint;
  return kResultSuccess;
}

// The slot is reused, so the count and the current index still hold. Pointers to the old layer do
// not.
void CLayerManager::ReplaceLayer(int index, CLayerBase* layer) {
  // The new one is in place before the old one's end sets anything off.
  CLayerBase* replaced = layers[index];
  layers[index] = layer;
  delete replaced;
}

int CLayerManager::ConvertToPaintLayers(int index) {
  // A group's conversion covers its own block only: the undo of a group
  // transform brings back the group alone, so text above it would be lost.
  int from = 0;
  int to = layers.GetCount() - 1;
  if (IsGroupHeader(KindOf(GetLayer(index)))) {
    // A group's header lies above its contents, so the search runs downward: a header at 5 with
    // its end marker at 2 converts entries 2 to 5. A header without a marker gives a range of
    // itself alone.
    const int end = FindEndMarker(index, index - 1, -1);
    from = end >= 0 ? end : index;
    to = index;
  }
  for (int i = from; i <= to; ++i) {
    // A failure stops here with the layers below already converted, and the backdrop is not told.
    if (const int result = ConvertToPaintLayer(i)) return result;
  }
  SendToBackdrop(kMessageConvertedToPaint, this, index);
  return kResultSuccess;
}

// Deleting lowers the current index when it is at or above this layer, so the number is saved and
// put back once the new layer fills the slot. Nothing is recorded here: ClearLayer writes its undo
// records before calling. It also turns group entries away, since DeleteLayer would take a
// header's whole group.
int CLayerManager::ReplaceWithPaintLayer(int index) {
  const int keep = currentIndex;
  DeleteLayer(index);
  const int result = AddLayer(0, 0, CLayerBase::kKindPaint, index, 0);
  currentIndex = keep;
  return result;
}

// Text and sticker layers are replaced by a new paint layer, while a paint layer is emptied in
// place. Either way the stencil backup and the undo records come first, because they need the
// content that is about to go.
int CLayerManager::ClearLayer(int index) {
  // A picture or paste still being placed keeps its own size until it is:
  // neither the undo's blocks nor the stencils' mask would fit its cells.
  if (const int placed = CommitPendingTransform()) return placed;
  const int count = layers.GetCount();
  if (count == 0) return kResultSuccess;
  index = ClampUnsigned(index, count);
  CLayerBase* layer = layers[index];
  if (!layer) return kResultSuccess;
  const int kind = layer->GetKind();
  if (IsGroupEntry(kind)) return kResultBadParameter;
  auto* paint = dynamic_cast<CLayer*>(layer);
  if (!paint) return kResultSuccess;
  // An already empty paint layer returns before any message or undo step.
  if (kind == CLayerBase::kKindPaint && layer->IsEmpty()) return kResultSuccess;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  // A clear that cannot keep what the stencils cover does not happen.
  if (const int kept = BackUpLayerForProtection(index)) return kept;
  CLayerRecorder* recorder = Recorder();
  if (recorder) recorder->RecordLayerClear(index, kind);
  const int replaced = IsTextOrSticker(kind) ? 1 : 0;
  if (recorder && kind == CLayerBase::kKindText) recorder->RecordLayerSnapshot(index, layers);
  const auto* stickers = dynamic_cast<const CStickerLayerAccess*>(layer);
  if (recorder && stickers && kind == CLayerBase::kKindSticker)
    recorder->RecordStickersRemoved(index, *stickers);
  if (recorder && kind == CLayerBase::kKindPaint) recorder->RecordLayerCells(index, paint);
  int result = kResultSuccess;
  if (replaced) {
    result = ReplaceWithPaintLayer(index);
  } else {
    paint->ResetPaint();
    ProtectLayerCells(index);
  }
  // Looked up again because a replacement has deleted the object that the local pointers still
  // name.
  if (CLayerBase* now = result ? nullptr : GetLayer(index)) now->SetFresh(1);
  SendToBackbone(kMessageStackChanged, this, replaced);
  return result;
}

void CLayerManager::RecordLayerSnapshot(int index) {
  const int count = layers.GetCount();
  CLayerRecorder* recorder = Recorder();
  if (count == 0 || !recorder) return;
  // An index past the top is taken as the top layer.
  recorder->RecordLayerSnapshot(std::min(index, count - 1), layers);
}

// Stops at the first failure, with the layers before it already at their new size. The scratch
// layer comes last and takes the request's width and height.
int CLayerManager::ResizeAllLayers(const SResizeRequest& request) {
  for (int i = 0; i < layers.GetCount(); ++i) {
    if (!layers[i]) continue;
    if (const int result = layers[i]->ResizePoint(request)) return result;
  }
  return ResizeScratchLayer(request.width, request.height);
}

// At an unchanged size the layer is kept and only its tiles are cleared; otherwise a new one takes
// its place. If memory runs out the pointer is left null, which the test at the top allows for on
// the next call.
int CLayerManager::ResizeScratchLayer(int width, int height) {
  if (scratchLayer && scratchLayer->GetWidth() == width && scratchLayer->GetHeight() == height) {
    scratchLayer->GetPaintCellMap()->ClearTiles();
    return kResultSuccess;
  }
  delete scratchLayer;
  scratchLayer = new (std::nothrow) CLayer();
  if (!scratchLayer) return kResultOutOfMemory;
  return scratchLayer->Resize(width, height);
}
