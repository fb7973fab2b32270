/*
 * Keeps the flat layer array consistent and answers questions about it: what may be deleted, how
 * many entries a group has, what a press hits. A group is a header with its members at lower
 * indices and an end marker beneath them. RefreshLayerStates walks from the top down and stores in
 * each entry the index of its header; FindEndMarker and CountLayers match against that index, so
 * the refresh has to follow a change in the stack's order before they are used. When another layer
 * has to become current, the request goes through the backbone as a message.
 */
#include "paint/layers/LayerManager.h"

#include <algorithm>

#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/StickerLayerAccess.h"

using namespace layer_kinds;

namespace {

// What an entry outside every group derives.
SLayerGroupState TopLevelState() {
  SLayerGroupState state;
  state.depth = 0;
  state.headerIndex = -1;
  state.effectiveOpacity = 1.0f;
  state.listed = 1;
  state.effectivelyVisible = 1;
  return state;
}

}  // namespace

CLayerManager::CLayerManager() = default;

CLayerManager::~CLayerManager() {
  // An empty stack passes the range 0 to -1.
  DestroyLayers(0, layers.GetCount() - 1);
  delete scratchLayer;
  delete protectionBackup;
  delete wholeLayerBackup;
  delete filterSourceImage;
  delete filterWorkImage;
  // A pooled grain image is left to its pool, and IsPooled has to be asked while the image still
  // exists, so the pool is cleared last.
  if (grainImage && !grainImage->IsPooled()) delete grainImage;
  pool.Clear();
}

CLayerBase* CLayerManager::GetLayer(int index) const {
  if (index < 0 || index >= layers.GetCount()) return nullptr;
  return layers[index];
}

int CLayerManager::ClampCurrentIndex() {
  // An empty stack leaves the index unchanged, and GetLayer then returns null for it.
  currentIndex = ClampUnsigned(currentIndex, layers.GetCount());
  return currentIndex;
}

CLayerBase* CLayerManager::GetCurrentLayer() { return GetLayer(ClampCurrentIndex()); }

// Compares pointers, so a null argument finds the first empty entry, if there is one.
int CLayerManager::IndexOfLayer(const CLayerBase* layer) const {
  for (int i = 0; i < layers.GetCount(); ++i)
    if (layers[i] == layer) return i;
  return -1;
}

void CLayerManager::RefreshLayerStates() {
  if (layers.GetCount() == 0) return;
  // Empty entries go before anything is computed: group indices stored
  // during the walk must name the entries as they stand afterwards.
  for (int i = layers.GetCount() - 1; i >= 0; --i) {
    // Going downwards, a removal shifts only entries that have already been checked.
    if (layers[i]) continue;
    layers.RemoveAt(i, 1);
    SendToBackdrop(kMessageEntryDropped, this, i);
  }
  SLayerGroupState running = TopLevelState();
  tCArray<SLayerGroupState> saved;
  for (int i = layers.GetCount() - 1; i >= 0; --i) {
    CLayerBase* layer = layers[i];
    // Each entry first gets the state that surrounds it, so a header carries its parent's depth
    // and header index, not those of its own group.
    layer->SetGroupState(running);
    // Opacity multiplies down the nesting: a header at 0.5 inside a group at 0.8 gives its members
    // 0.4. One hidden header hides everything inside it.
    const float inside = running.effectiveOpacity * layer->GetOpacity();
    const int insideVisible = layer->IsVisible() ? running.effectivelyVisible : 0;
    const int kind = layer->GetKind();
    if (kind == CLayerBase::kKindGroupEnd) {
      // An end marker without a header closes nothing: what follows is at
      // the top level again.
      if (saved.GetCount() > 0) {
        running = saved[saved.GetCount() - 1];
        saved.RemoveAt(saved.GetCount() - 1, 1);
      } else {
        running = TopLevelState();
      }
      SLayerGroupState own;
      layer->GetGroupState(own);
      // The marker keeps the inner depth and header index, by which its group is found, but takes
      // the outer listed value. A closed group's marker is therefore listed just as its header is.
      own.listed = running.listed;
      layer->SetGroupState(own);
    } else if (IsGroupHeader(kind)) {
      if (saved.Add(running) != kResultSuccess) continue;
      running.effectiveOpacity = inside;
      running.effectivelyVisible = insideVisible;
      running.depth += 1;
      running.headerIndex = i;
      // An open group nested in a closed one does not set this back; only the saved state restored
      // at the end marker does.
      if (kind == CLayerBase::kKindGroupClosed) running.listed = 0;
    }
  }
  // Dropped entries may have left the current index past the end or on a group entry.
  EnsureContentLayerCurrent(currentIndex, 1);
}

// Looks at the index itself, then at the nearest acceptable layer below, then above, and returns
// null if there is none. An index that is already acceptable is returned without a message. With
// paint at 0, an end marker at 1 and its header at 2, index 2 leads to layer 0.
CLayerBase* CLayerManager::EnsureContentLayerCurrent(int index, int allowTextAndSticker) {
  const int count = layers.GetCount();
  if (count == 0) return nullptr;
  index = ClampUnsigned(index, count);
  auto acceptable = [&](int i) {
    const CLayerBase* layer = layers[i];
    if (!layer) return false;
    const int kind = layer->GetKind();
    return kind == CLayerBase::kKindPaint || (allowTextAndSticker && IsTextOrSticker(kind));
  };
  if (acceptable(index)) return layers[index];
  for (int j = index - 1; j >= 0; --j) {
    if (!acceptable(j)) continue;
    MakeCurrentThroughBackbone(j);
    return layers[j];
  }
  for (int j = index + 1; j < count; ++j) {
    if (!acceptable(j)) continue;
    MakeCurrentThroughBackbone(j);
    return layers[j];
  }
  return nullptr;
}

void CLayerManager::MakeCurrentThroughBackbone(int index) {
  int32_t target = index;
  // The payload is the address of a local, so it may be read only until this call returns.
  SendToBackbone(kMessageMakeCurrent, this, PayloadOf(&target));
}

// Step -1 searches downwards and gives up at an empty entry; step 1 searches upwards and passes
// over it. A step of 0 would not advance.
int CLayerManager::FindEndMarker(int header, int from, int step) const {
  for (int i = from; i >= 0 && i < layers.GetCount(); i += step) {
    const CLayerBase* layer = layers[i];
    if (!layer) {
      if (step < 0) return -1;
      continue;
    }
    if (layer->GetKind() == CLayerBase::kKindGroupEnd && layer->GetGroupHeaderIndex() == header)
      return i;
  }
  return -1;
}

// A content layer may go if another content layer of whatever kind remains. A group may go only if
// a paint layer remains outside it, and an end marker cannot be deleted by itself.
int CLayerManager::CanDeleteLayer(int index) {
  const int count = layers.GetCount();
  if (count == 0) return 0;
  index = ClampUnsigned(index, count);
  const CLayerBase* layer = layers[index];
  if (!layer) return 0;
  const int kind = layer->GetKind();
  if (IsContentKind(kind)) {
    for (int i = 0; i < count; ++i)
      if (i != index && layers[i] && IsContentKind(layers[i]->GetKind())) return 1;
    return 0;
  }
  if (!IsGroupHeader(kind)) return 0;
  auto isPaint = [&](int i) { return layers[i] && layers[i]->GetKind() == CLayerBase::kKindPaint; };
  for (int i = index + 1; i < count; ++i)
    if (isPaint(i)) return 1;
  const int end = FindEndMarker(index, index - 1, -1);
  // Without an end marker this starts at -1 and finds nothing, so the layers below the header
  // count as its members. With the header at 3 and the marker at 1, entries 1 and 0 are tested.
  for (int i = end; i >= 0; --i)
    if (isPaint(i)) return 1;
  return 0;
}

// The number goes into the query and the return value is a status: 0 when counted, otherwise the
// kind of an entry that is no group header, with the count left at 0.
int CLayerManager::CountLayers(SLayerCountQuery* query) {
  query->count = 0;
  const int count = layers.GetCount();
  int start = count - 1;
  int group = query->groupIndex;
  if (group != -1) {
    group = ClampUnsigned(group, count);
    // The caller gets back the clamped index, which is the group really counted.
    query->groupIndex = group;
    const CLayerBase* head = GetLayer(group);
    if (!head) return CLayerBase::kKindUnset;
    if (!IsGroupHeader(head->GetKind())) return head->GetKind();
    start = group;
  }
  for (int i = start; i >= 0; --i) {
    if (i == group) continue;
    const CLayerBase* layer = layers[i];
    if (!layer) continue;
    // Only a group's own end marker ends the walk: a stray marker at the
    // top level would otherwise hide the layers below it from the count.
    if (group != -1 && layer->GetKind() == CLayerBase::kKindGroupEnd &&
        layer->GetGroupHeaderIndex() == group)
      break;
    if (query->contentOnly && !IsContentKind(layer->GetKind())) continue;
    // For the whole stack group is -1, the header index of top-level entries, so the same test
    // then keeps just those.
    if (query->directMembersOnly && layer->GetGroupHeaderIndex() != group) continue;
    ++query->count;
  }
  return 0;
}

// Both ends are inclusive, and from must not be negative.
int CLayerManager::HasTextOrSticker(int from, int to) const {
  for (int i = from; i <= to && i < layers.GetCount(); ++i)
    if (layers[i] && IsTextOrSticker(layers[i]->GetKind())) return 1;
  return 0;
}

int CLayerManager::TransformNeedsConversion(int index) {
  CLayerBackbone* backbone = GetLayerBackbone();
  const SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr;
  // Only unequal scaling matters to text and stickers here; moving, turning or scaling evenly
  // needs no conversion.
  if (!live || live->scaleX == live->scaleY) return 0;
  if (index < 0 || index >= layers.GetCount()) return HasTextOrSticker(0, layers.GetCount() - 1);
  const CLayerBase* layer = layers[index];
  if (!layer) return 0;
  if (!IsGroupHeader(layer->GetKind())) return IsTextOrSticker(layer->GetKind()) ? 1 : 0;
  const int end = FindEndMarker(index, 0, 1);
  // The range starts at the group's marker: header 5 with marker 2 checks 2 to 5. If no marker
  // lies below the header, everything beneath it is checked.
  return HasTextOrSticker(end >= 0 && end < index ? end : 0, index);
}

// Answer 0 ends the transform with 0, while 1 and 2 end it with 1; other answers do nothing. For 1
// the mode is set before the message, so it is in place when the message is handled.
int CLayerManager::AnswerTransformPrompt(int answer) {
  if (answer == 1) {
    CLayerBackbone* backbone = GetLayerBackbone();
    if (SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr)
      live->mode = 1;
  }
  if (answer == 0) SendToBackbone(kMessageEndLayerTransform, this, 0);
  if (answer == 1 || answer == 2) SendToBackbone(kMessageEndLayerTransform, this, 1);
  return 0;
}

CImage8* CLayerManager::MakeLayerMaskImage(int index, int margin, tCPoint* origin) {
  CLayerBase* layer = GetLayer(index);
  if (!layer || !IsContentKind(layer->GetKind())) return nullptr;
  CLayer* paint = dynamic_cast<CLayer*>(layer);
  return paint ? paint->ExtractAlphaMask(margin, origin) : nullptr;
}

int CLayerManager::PickLayerAt(tCPointF point, int autoPick) {
  if (!GetBackboneTarget()) return 0;
  // A picture or paste still being placed is placed before the press
  // picks what it moves next.
  if (const int placed = CommitPendingTransform()) return placed;
  const int selectionMode = canvas ? canvas->GetSelectionMode() : 0;
  CLayerBase* current = GetCurrentLayer();
  // A nonzero selection mode keeps the press on the current layer even with autoPick on, and skips
  // the hit test.
  if ((autoPick == 0 || selectionMode != 0) && current) {
    if (selectionMode != 0) return current->BeginContentTransform();
    if (current->HitTest(point) == 0) return 0;
    auto* stickers = dynamic_cast<CStickerLayerAccess*>(current);
    if (stickers && current->GetKind() == CLayerBase::kKindSticker &&
        stickers->GetStickerCount() == 1)
      return stickers->BeginStickerTransform(0);
    return current->BeginContentTransform();
  }
  // The topmost layer that is hit wins. A result of 0 makes that layer current, kNothingHit moves
  // on to the next one down, and any other result ends the search without changing the current
  // layer.
  for (int i = layers.GetCount() - 1; i >= 0; --i) {
    CLayerBase* layer = layers[i];
    if (!layer || !(layer->GetEffectiveOpacity() > 0.0f) || layer->IsEffectivelyVisible() != 1)
      continue;
    const int result = layer->HitTest(point);
    if (result == 0) MakeCurrentThroughBackbone(i);
    if (result != CLayerBase::kNothingHit) return result;
  }
  return CLayerBase::kNothingHit;
}
