// The messages that read or set one layer's properties through an
// SLayerValueArg.
#include <algorithm>
#include <cmath>

#include "paint/Layer.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerScriptRecorder.h"

using namespace layer_kinds;
using namespace layer_message;

// A layer with paint has just its own area redrawn, and the canvas's result is passed on; without
// a canvas that is 0. For other layers a general change message is sent instead.
int CLayerManager::RedrawAfterChange(CLayerBase* layer) {
  if (layer->HasPaint()) return canvas ? canvas->RedrawLayerArea(layer) : 0;
  SendToBackbone(kLayersChanged, this, 0);
  return 0;
}

// This only ever clears handled, so the caller must pass it in as true. A known code with a null
// arg still counts as handled and answers 0.
int CLayerManager::PropertyMessage(uint32_t code, SLayerValueArg* arg, int set, bool& handled) {
  switch (code) {
    case kCanDelete:
    case kLayerObject:
    case kIsEmpty:
    case kCanClear:
    case kOpacity:
    case kVisibility:
    case kTransparencyLock:
    case kBlendMode:
    case kBumpBlendMode:
    case kLayerName:
    case kGroupState:
      break;
    default:
      handled = false;
      return 0;
  }
  if (!arg) return 0;
  const int count = layers.GetCount();
  // These answer for the index as it is, without limiting it.
  if (code == kLayerObject) {
    if (!set) arg->pointer = GetLayer(arg->index);
    return 0;
  }
  if (code == kIsEmpty || code == kCanClear) {
    CLayerBase* layer = set ? nullptr : GetLayer(arg->index);
    if (!layer) return 0;
    // A layer without paint counts as empty. Text and sticker layers can be cleared even when
    // empty; other kinds only when they hold something.
    const int empty = layer->HasPaint() ? layer->IsEmpty() : 1;
    arg->integer = code == kIsEmpty ? empty
                                    : (IsTextOrSticker(layer->GetKind()) || !empty ? 1 : 0);
    return 0;
  }
  if (code == kCanDelete) {
    arg->integer = count > 0 ? CanDeleteLayer(arg->index) : 0;
    return 0;
  }
  // From here on the limited index is used both to find the layer and to record it, so the two
  // cannot disagree.
  const int index = LimitArgIndex(arg);
  CLayerBase* layer = GetLayer(index);
  if (!layer) return 0;
  switch (code) {
    case kOpacity:
      if (!set) {
        arg->number = layer->GetOpacity();
        return 0;
      }
      // Scripts replay what was recorded: a value that is no number changes
      // nothing.
      if (!std::isfinite(arg->number)) return 0;
      // The snapshot must come before the setter, because it keeps the state that is about to be
      // lost. The value is then clamped, so 1.5 is stored as 1.0.
      RecordLayerSnapshot(index);
      SendModified(this);
      layer->SetOpacity(std::clamp(arg->number, 0.0f, 1.0f));
      RefreshLayerStates();
      return RedrawAfterChange(layer);
    case kVisibility:
      if (!set) {
        arg->number = layer->IsVisible() ? 1.0f : 0.0f;
        return 0;
      }
      if (!std::isfinite(arg->number)) return 0;
      SendModified(this);
      // No snapshot is taken here: SetVisibility requests its own, for one layer or for all,
      // depending on the value.
      return SetVisibility(index, arg->number);
    case kTransparencyLock:
      if (!set) {
        arg->number = layer->GetTransparencyLock() ? 1.0f : 0.0f;
        return 0;
      }
      SendModified(this);
      RecordLayerSnapshot(index);
      layer->SetTransparencyLock(arg->number != 0.0f ? 1 : 0);
      return 0;
    case kBlendMode:
    case kBumpBlendMode: {
      const bool bump = code == kBumpBlendMode;
      if (!set) {
        arg->integer = bump ? layer_blend_ids::BumpModeId(layer->GetBumpBlendMode())
                            : layer_blend_ids::BlendModeId(layer->GetBlendMode());
        return 0;
      }
      RecordLayerSnapshot(index);
      SendModified(this);
      if (bump) {
        layer->SetBumpBlendMode(layer_blend_ids::BumpModeOfId(arg->integer));
      } else {
        layer->SetBlendMode(layer_blend_ids::BlendModeOfId(arg->integer));
      }
      return RedrawAfterChange(layer);
    }
    case kLayerName: {
      // The string belongs to the sender: reading writes into it, setting copies from it, and a
      // null pointer changes nothing.
      auto* name = static_cast<tCString*>(arg->pointer);
      if (!name) return 0;
      if (!set) {
        *name = layer->GetName();
        return 0;
      }
      RecordLayerSnapshot(index);
      SendModified(this);
      layer->SetName(*name);
      if (CLayerScriptRecorder* script = RecordingLayerScript()) script->RecordLayerName(index, *name);
      return 0;
    }
    case kGroupState:
      if (!IsGroupHeader(layer->GetKind())) return 0;
      if (!set) {
        arg->integer = layer->GetKind();
        return 0;
      }
      // When setting, 1 opens the group and any other value closes it. The layer states are
      // derived again afterwards.
      layer->SetKind(arg->integer == 1 ? CLayerBase::kKindGroupOpen
                                       : CLayerBase::kKindGroupClosed);
      RefreshLayerStates();
      return 0;
    default:
      return 0;
  }
}

// The index must name an existing layer, as it is used without a check; PropertyMessage has looked
// the layer up before calling. Any value except -1.0 is a plain switch, with 0 hiding and the rest
// showing.
int CLayerManager::SetVisibility(int index, float value) {
  CLayerRecorder* recorder = Recorder();
  CLayerBase* layer = layers[index];
  if (value != -1.0f) {
    const int visible = value != 0.0f ? 1 : 0;
    // A second request for the waiting step's layer takes it for the
    // change put back: one that changes nothing must not drop that step.
    if (recorder && visible != (layer->IsVisible() ? 1 : 0))
      recorder->RequestLayerSnapshot(index, layers);
    layer->SetVisible(visible);
    RefreshLayerStates();
    return RedrawAfterChange(layer);
  }
  // Solo can change many layers at once, so the snapshot is requested for all of them (-1), before
  // the first change.
  if (recorder) recorder->RequestLayerSnapshot(-1, layers);
  // Solo works as a toggle decided by the other painted layers. With A, B and C shown, solo on B
  // hides A and C; asked again, it finds no other one shown and brings both back. Layers hidden
  // before the first solo are then shown too.
  bool otherShown = false;
  for (int i = 0; i < layers.GetCount(); ++i)
    if (i != index && layers[i] && layers[i]->IsVisible() && layers[i]->HasPaint())
      otherShown = true;
  for (int i = 0; i < layers.GetCount(); ++i) {
    if (i == index || !layers[i]) continue;
    if (!otherShown) {
      // Showing reaches every other layer, while hiding skips those without paint. The layer at
      // index keeps its own visibility in both cases.
      layers[i]->SetVisible(1);
    } else if (layers[i]->HasPaint()) {
      layers[i]->SetVisible(0);
    }
  }
  RefreshLayerStates();
  // One message after the loop covers all the changed layers, in place of a redraw for each.
  SendToBackbone(kLayersChanged, this, 0);
  return 0;
}
