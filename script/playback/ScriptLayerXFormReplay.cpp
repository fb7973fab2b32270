// A LayerXForm event played back: the recorded transform, its offset a
// move taken through the running script's transform onto this painting
// (scaled and turned, not placed), is handed to the layer stack as the
// transform being ended, so the stack records its undo step, turns text
// and sticker layers into paint when asked and applies it under its
// progress, as for the user's own transform.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"

namespace {

// A scale from a script kept to what the transform takes; NaN takes the
// low end.
float LimitedScale(float scale) {
  return std::isnan(scale) ? 0.001f : std::fmin(std::fmax(scale, 0.001f), 1000.0f);
}

}  // namespace

int CScriptManager::ReplayLayerXForm(const tCString& text) {
  int32_t index = 0;
  tCPointF scale{1.0f, 1.0f};
  float rotation = 0.0f;
  tCPointF offset{0.0f, 0.0f};
  int32_t mirrorH = 0;
  int32_t mirrorV = 0;
  int32_t rasterize = 0;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    if (const int read = ReadRPoint2DField(scale, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(offset, text, at)) return read;
    m_drawState.MapDisplacement(offset, m_playbackScale);
  }
  for (const auto& [key, flag] : {std::pair{u"MirH:", &mirrorH}, std::pair{u"MirV:", &mirrorV},
                                  std::pair{u"Ras:", &rasterize}}) {
    const int at = FindKeyValue(text, key);
    if (at < 0) continue;
    if (const int read = ReadFlagField(*flag, text, at)) return read;
  }
  // A turn or move that is no number is a malformed event, refused as a
  // sticker's is; scales are kept to their range below.
  const float values[] = {rotation, offset.x, offset.y};
  if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
    return kResultBadParameter;
  m_replay.canvas = nullptr;
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* const layers = canvas ? canvas->GetLayerManager() : nullptr;
  if (!layers) return kResultCancelled;
  m_replay.canvas = canvas;
  const int count = layers->GetLayerCount();
  if (index < 0 && count < 1) return kResultCancelled;
  if (index >= 0 && count < 1) return kResultBadParameter;
  // Never the nearest layer: the transform was meant for another one.
  if (index >= count) return ReportMissingLayer(u"LayerXForm");
  CLayerBackbone* const backbone = GetLayerBackbone();
  SLayerXFormState* const live = backbone ? backbone->GetLiveLayerXForm() : nullptr;
  if (!live) return kResultCancelled;
  live->Reset();
  live->scaleX = LimitedScale(scale.x);
  live->scaleY = LimitedScale(scale.y);
  live->angle = rotation;
  live->offsetX = offset.x;
  live->offsetY = offset.y;
  live->flipX = mirrorH ? 1 : 0;
  live->flipY = mirrorV ? 1 : 0;
  live->mode = rasterize ? 1 : 0;
  live->targetLayer = index < 0 ? -1 : index;
  SendToBackbone(layer_message::kEndTransform, this, 1);
  SendToBackbone(layer_message::kLayersChanged, this, 1);
  return kResultSuccess;
}
