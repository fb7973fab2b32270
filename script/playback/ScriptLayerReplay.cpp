// The painting and layer events played back: a resize (its sizes scaled
// to the painting played on, each along its own axis, and kept within the
// painting's limits), a text layer added at its recorded place, and a
// layer's new name.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "canvas/Canvas.h"
#include "document/project/PaintingResizeRequest.h"
#include "framework/base/Result.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageResizePainting = 0xFF001069u;
constexpr uint32_t kMessageLayerAdjustment = 0xFF0010F3u;
// The sides a painting file may have.
constexpr int32_t kMinSide = 50;
constexpr int32_t kMaxSide = 32000;

// The factor of one axis, kept to the range PlaybackScale keeps lengths to.
float AxisScale(float drawScale, float playbackScale) {
  return FloatMax(0.001f, FloatMin(1000.0f, drawScale * playbackScale));
}

int32_t ScaledRounded(int32_t value, float scale) {
  const double scaled = std::nearbyint(static_cast<double>(static_cast<float>(value) * scale));
  return static_cast<int32_t>(std::clamp(scaled, -2.0e9, 2.0e9));
}

}  // namespace

int CScriptManager::ReplayPaintingResize(const tCString& text) {
  SPaintingResizeRequest request;
  // A key left out keeps the painting's own value.
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  if (canvas) {
    request.width = canvas->GetWidth();
    request.height = canvas->GetHeight();
  }
  QueryBackbone(layer_message::kResolution, this, PayloadOf(&request.resolution));
  tCPoint offset{0, 0};
  struct IntKey {
    std::u16string_view key;
    int32_t* field;
  };
  for (const IntKey& field : {IntKey{u"Width:", &request.width}, IntKey{u"Height:", &request.height}}) {
    const int at = FindKeyValue(text, field.key);
    if (at < 0) continue;
    if (const int read = ReadIntField(*field.field, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"DPI:"); at >= 0) {
    if (const int read = ReadRealField(request.resolution, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Units:"); at >= 0) {
    if (const int read = ReadIntField(request.sizeUnit, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Stretch:"); at >= 0) {
    if (const int read = ReadFlagField(request.resample, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"StretchType:"); at >= 0) {
    if (const int read = ReadIntField(request.mode, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadPoint2DField(offset, text, at)) return read;
  }
  request.width = std::clamp(request.width, kMinSide, kMaxSide);
  request.height = std::clamp(request.height, kMinSide, kMaxSide);
  // Stretched paint too keeps the painting's scale for the events after
  // it, and a painting played at another aspect keeps the recorded shape.
  const float scaleX = AxisScale(m_drawState.scaleX, m_playbackScale.x);
  const float scaleY = AxisScale(m_drawState.scaleY, m_playbackScale.y);
  request.width = std::clamp(ScaledRounded(request.width, scaleX), kMinSide, kMaxSide);
  request.height = std::clamp(ScaledRounded(request.height, scaleY), kMinSide, kMaxSide);
  if (!request.resample)
    offset = {ScaledRounded(offset.x, scaleX), ScaledRounded(offset.y, scaleY)};
  request.offsetX = offset.x;
  request.offsetY = offset.y;
  SendToBackbone(kMessageResizePainting, this, PayloadOf(&request));
  return kResultSuccess;
}

int CScriptManager::ReplayTextLayerAutoAdded(const tCString& text) {
  int32_t index = 0;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (index > 0) --index;
  if (const int made = SendToBackbone(layer_message::kCurrentLayer, this, PayloadOf(&index)))
    return made;
  return SendToBackbone(layer_message::kAddLayerForUser, this, CLayerBase::kKindText);
}

int CScriptManager::ReplayLayerName(const tCString& text) {
  int32_t index = 0;
  tCString name;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Name:"); at >= 0) {
    if (const int read = ReadStringField(name, text, at)) return read;
  }
  // The layer stack would take the nearest layer for an index it lacks.
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* const layers = canvas ? canvas->GetLayerManager() : nullptr;
  if (!layers) return kResultCancelled;
  if (index < 0 || index >= layers->GetLayerCount()) return ReportMissingLayer(u"LayerName");
  SLayerValueArg request;
  request.index = index;
  request.pointer = &name;
  return SendToBackbone(layer_message::kLayerName, this, PayloadOf(&request));
}

// The adjustment dialogs read their own values from the event's text; the
// layer and the kind travel as the sender. A kind no dialog takes changes
// nothing.
int CScriptManager::ReplayLayerAdjustment(const tCString& text) {
  uint32_t kind = 0xFFFFFFFFu;
  int32_t index = -1;
  if (const int at = FindKeyValue(text, u"ID:"); at >= 0) {
    if (const int read = ReadUIntField(kind, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  CAdjustmentReplay replay(index, static_cast<int32_t>(kind));
  tCString eventText = text;
  replay.SendToBackbone(kMessageLayerAdjustment, &replay, PayloadOf(&eventText));
  return kResultSuccess;
}
