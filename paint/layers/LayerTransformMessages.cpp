// Beginning and ending the on-canvas transform of layers by message.
#include <cstring>

#include "framework/base/Progress.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/layers/StickerLayerAccess.h"

using namespace layer_kinds;
using namespace layer_message;

int CLayerManager::BeginTransformMessage(int64_t value) {
  if (value == -1) return BeginLayerTransform(-1);
  CLayerBase* layer = value < 0 || value >= layers.GetCount() ? nullptr : layers[value];
  if (!layer) return 0;
  const int index = static_cast<int>(value);
  if (IsGroupHeader(layer->GetKind())) return BeginLayerTransform(index);
  if (!layer->HasPaint()) return 0;
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(layer);
  if (stickers && layer->GetKind() == CLayerBase::kKindSticker &&
      stickers->GetStickerCount() == 1)
    return stickers->BeginStickerTransform(0);
  return layer->BeginContentTransform();
}

int CLayerManager::RecordTransformUndo(const SLayerXFormState& state) {
  CLayerRecorder* recorder = Recorder();
  const int index = state.targetLayer;
  if (index == -1) {
    if (recorder) {
      uint8_t parameters[32];
      std::memcpy(parameters, &state, sizeof parameters);
      recorder->RecordAllLayersTransform(layers, parameters, nullptr);
    }
    return 1;
  }
  CLayerBase* layer = GetLayer(index);
  if (!layer) return 0;
  if (!recorder) return 1;
  uint8_t parameters[32];
  std::memcpy(parameters, &state, sizeof parameters);
  const int kind = layer->GetKind();
  if (IsGroupHeader(kind)) {
    recorder->RecordGroupTransform(layers, index, parameters, nullptr);
  } else if (kind == CLayerBase::kKindSticker) {
    recorder->RecordLayerTransform(index, parameters, nullptr);
  } else if (auto* paint = kind == CLayerBase::kKindPaint ? dynamic_cast<CLayer*>(layer)
                                                          : nullptr) {
    // The cells' record belongs to the transformed layer only while it is
    // written.
    const int current = currentIndex;
    currentIndex = index;
    recorder->RecordLayerCells(index, paint);
    currentIndex = current;
  }
  return 1;
}

int CLayerManager::EndTransformMessage(int64_t apply) {
  CLayerBackbone* backbone = GetLayerBackbone();
  SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr;
  if (!live) return 0;
  const int index = live->targetLayer;
  CLayerBase* target = GetLayer(index);
  if (apply == 0) {
    if (!live->relative) {
      for (int i = 0; i < layers.GetCount(); ++i) {
        auto* paint = KindOf(layers[i]) == CLayerBase::kKindPaint
                          ? dynamic_cast<CLayer*>(layers[i])
                          : nullptr;
        if (paint) paint->AddDirtyRect(tCRect(0, 0, paint->GetWidth(), paint->GetHeight()));
      }
    } else if (KindOf(target) == CLayerBase::kKindPaint) {
      // The layer a paste added goes again with its transform.
      DestroyLayers(index, index);
      ClampCurrentIndex();
      RefreshLayerStates();
      if (CLayerScriptRecorder* script = RecordingLayerScript()) script->DropLastEvent();
    }
    live->Reset();
    SendToBackbone(kLayersChanged, this, 1);
    if (canvas) canvas->RedrawView(1);
    return 0;
  }
  tCProgress progress(100, tCString(), kProgressBusy);
  const SLayerXFormState state = *live;
  if (!state.relative) {
    if (CLayerScriptRecorder* script = RecordingLayerScript()) script->RecordLayerXForm(index, state);
    if (!RecordTransformUndo(state)) {
      // A layer named that is not there: the transform is spent, not left
      // for a layer that comes to the index later.
      if (index >= 0) live->Reset();
      return 0;
    }
    if (state.mode)
      if (const int result = ConvertToPaintLayers(index)) return result;
    ApplyLiveTransform();
    return 0;
  }
  ApplyLiveTransform();
  target = GetLayer(index);
  if (!target) return 0;
  if (CLayerScriptRecorder* script = RecordingLayerScript()) {
    script->RecordLayerXForm(index, state);
    script->MarkDroppableEventEnd();
  }
  SetCurrentLayer(index);
  SendToBackdrop(kCurrentChanged, this, index);
  CLayerRecorder* recorder = Recorder();
  if (recorder && target->HasPaint() && layers.GetCount() > 1)
    recorder->RecordLayerInserted(target, index);
  return 0;
}

bool CLayerManager::PlacesPendingTransform(const tCCmdTarget* target,
                                           const SLayerXFormState& live) const {
  if (!target) return false;
  // A group or the whole stack is the manager's own transform.
  if (target == this) return true;
  const int index = live.targetLayer;
  return index >= 0 && index < layers.GetCount() && target == layers[index];
}

int CLayerManager::CommitPendingTransform() {
  CLayerBackbone* backbone = GetLayerBackbone();
  const SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr;
  if (!live || live->targetLayer == SLayerXFormState::kNoLayer) return 0;
  // The overlay placing it ends as Enter ends it: its callback applies the
  // transform and the frame goes. Left open, the frame's later end would
  // apply its record a second time.
  if (PlacesPendingTransform(backbone->GetTransformTarget(), *live) && backbone->CommitTransform() &&
      live->targetLayer == SLayerXFormState::kNoLayer)
    return 0;
  // The same way as a confirmed transform, so that it is undone in one step.
  return EndTransformMessage(1);
}
