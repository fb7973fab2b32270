// The sticker events played back: a sticker deleted from the layer the
// event names, and a sticker's transform applied on the current layer,
// which must be a sticker layer (the event names no layer).
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerRef.h"
#include "framework/base/Result.h"
#include "paint/XFormRecord.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/StickerLayerAccess.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"

int CScriptManager::ReplayStickerDelete(const tCString& text) {
  SStickerRef ref;
  ref.Reset();
  if (const int at = FindKeyValue(text, u"LayerIdx:"); at >= 0) {
    if (const int read = ReadIntField(ref.layerIndex, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"StickerIdx:"); at >= 0) {
    if (const int read = ReadIntField(ref.stickerIndex, text, at)) return read;
  }
  // Only a sticker layer of that index takes it; any other deletes nothing.
  SendToBackbone(CStickerLayer::kMessageDeleteSticker, this, PayloadOf(&ref));
  return kResultSuccess;
}

int CScriptManager::ReplayStickerXForm(const tCString& text) {
  XFormRecord record;
  int32_t index = -1;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    tCPointF scale{1.0f, 1.0f};
    if (const int read = ReadRPoint2DField(scale, text, at)) return read;
    record.scaleX = scale.x;
    record.scaleY = scale.y;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(record.rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(record.offset, text, at)) return read;
    // A position on the painting recorded, like the points of strokes.
    m_drawState.MapPoint(record.offset, m_playbackScale);
  }
  if (const int at = FindKeyValue(text, u"MirH:"); at >= 0) {
    if (const int read = ReadFlagField(record.flipX, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"MirV:"); at >= 0) {
    if (const int read = ReadFlagField(record.flipY, text, at)) return read;
  }
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* layers = canvas ? canvas->GetLayerManager() : nullptr;
  if (!layers) return kResultCancelled;
  CLayerBase* current = layers->GetCurrentLayer();
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(current);
  if (!stickers || current->GetKind() != CLayerBase::kKindSticker) return kResultBadParameter;
  return stickers->TransformSticker(index, record);
}
