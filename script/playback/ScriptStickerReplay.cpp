// The sticker events played back: a sticker placed from the sheet the
// event names, a sticker deleted from the layer the event names, and a
// sticker's transform applied on the current layer, which must be a
// sticker layer (the event names no layer).
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerRef.h"
#include "framework/base/Result.h"
#include "paint/XFormRecord.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/StickerLayerAccess.h"
#include "script/interpreter/ScriptText.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"

namespace {

// The notice the command dispatcher sends before a command runs, and the
// sound the sticker sheet pane plays as it places a sticker.
constexpr uint32_t kNoticeCommandComing = 0xFF00111Fu;
constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;
constexpr int kStickerSound = 6;
constexpr float kMinStickerScale = 0.001f;
constexpr float kMaxStickerScale = 1000.0f;

// A NaN passes through std::clamp unchanged and an infinity would turn into a plausible limit, so
// both callers reject values that are not finite first. Zero and negative scales come out as
// 0.001.
float ClampStickerScale(float scale) { return std::clamp(scale, kMinStickerScale, kMaxStickerScale); }

// Gives 0 to 15 for a digit of either case and -1 for any other character, which ReadSheetId
// treats as a malformed id.
int HexDigit(tChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// "{ " 32 hexadecimal digits " }" from the value on, into 16 bytes; the
// character before the "}" is the recorder's space and is not read. 0 or 6.
int ReadSheetId(const tCString& text, int at, uint8_t* id) {
  const std::u16string_view view = text.View();
  const size_t open = view.find(u'{', static_cast<size_t>(at));
  if (open == std::u16string_view::npos) return kResultBadParameter;
  const size_t close = view.find(u'}', open + 1);
  // The minimum distance also keeps the subtraction of 2 below from wrapping around.
  if (close == std::u16string_view::npos || close - open < 32) return kResultBadParameter;
  // With the opening brace at 0 and the closing one at 35, this takes the 33 characters from 1 to
  // 33: the leading space and the 32 digits. The trim that follows removes the space.
  std::u16string_view digits = view.substr(open + 1, close - open - 2);
  const size_t first = digits.find_first_not_of(u"\t \n\r");
  if (first == std::u16string_view::npos) return kResultBadParameter;
  digits = digits.substr(first, digits.find_last_not_of(u"\t \n\r") - first + 1);
  if (digits.size() != 32) return kResultBadParameter;
  for (size_t i = 0; i < 32; ++i) {
    const int value = HexDigit(digits[i]);
    if (value < 0) return kResultBadParameter;
    // The first digit of a pair is the high half: "A3" stores 160, then adds 3 to give 163. A bad
    // digit further on leaves the id partly written, so the bytes count only when the function
    // succeeds.
    id[i / 2] = static_cast<uint8_t>(i % 2 ? id[i / 2] + value : value * 16);
  }
  return kResultSuccess;
}

}  // namespace

// Whatever can be refused from the event itself is checked before the painting changes: first the
// fields, then that the numbers are finite, then that the sheet exists. Only after that may a
// layer be added and the sticker placed.
int CScriptManager::ReplayStickerAdded(const tCString& text) {
  const int idAt = FindKeyValue(text, u"Sheet ID:");
  if (idAt < 0) return kResultBadParameter;
  StickerPlacement placement;
  // Keys the event leaves out keep the values set here.
  placement.Init();
  if (const int read = ReadSheetId(text, idAt, placement.sheetId)) return read;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(placement.stickerIndex, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    tCPointF position;
    if (const int read = ReadRPoint2DField(position, text, at)) return read;
    m_drawState.MapPoint(position, m_playbackScale);
    placement.x = position.x;
    placement.y = position.y;
  }
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    tCPointF scale;
    if (const int read = ReadRPoint2DField(scale, text, at)) return read;
    // The event records a scale for each axis, but a placement has just one, so the y value is
    // read and dropped.
    placement.scale = scale.x;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(placement.rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Shadow:"); at >= 0) {
    if (const int read = ReadFlagField(placement.shadow, text, at)) return read;
  }
  // Tested after the mapping, so a position that became infinite there is caught too.
  if (!std::isfinite(placement.x) || !std::isfinite(placement.y) ||
      !std::isfinite(placement.scale) || !std::isfinite(placement.rotation))
    return kResultBadParameter;
  placement.scale = ClampStickerScale(placement.scale);
  // A sheet this program lacks would leave an empty layer behind.
  StickerSheetLookup lookup;
  std::copy(std::begin(placement.sheetId), std::end(placement.sheetId), lookup.sheetId);
  // The answer comes back through the lookup structure rather than the return value; a sheet that
  // is still null means the id is unknown.
  QueryBackbone(CStickerManager::kQuerySheetObject, this, PayloadOf(&lookup));
  if (!lookup.sheet) return ReportUnknownSticker(u"StickerAdded");
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* layers = canvas ? canvas->GetLayerManager() : nullptr;
  const CLayerBase* current = layers ? layers->GetCurrentLayer() : nullptr;
  // A sticker layer that is already current is used again, so successive stickers share it.
  // Without one, a new layer is requested, and a failure ends the event before the sound and the
  // placement.
  if (!current || current->GetKind() != CLayerBase::kKindSticker) {
    if (const int added = SendToBackbone(kMessageAddPaintLayer, this, CLayerBase::kKindSticker))
      return added;
  }
  SendToBackdrop(kMessagePlaySound, this, kStickerSound);
  if (const int placed = SendToBackbone(CStickerManager::kMessagePlaceSticker, this, PayloadOf(&placement)))
    return placed;
  SendToBackbone(kNoticeCommandComing, this, 1);
  return kResultSuccess;
}

// The first unknown sticker or sheet is reported and the result of ReportError is returned. Later
// ones return success silently, whichever of the three sticker events meets them, because they
// share one flag. A script with many such events thus shows one message.
int CScriptManager::ReportUnknownSticker(const tChar* event) {
  if (m_unknownStickerReported) return kResultSuccess;
  m_unknownStickerReported = 1;
  tCString message(u"A ");
  message += event;
  message += u" event names a sticker or sticker sheet this painting does not have. The script "
             u"goes on without such events.";
  return ReportError(message);
}

// The indices are checked here when the layers can be reached, so that a bad one is reported.
// Without a canvas or layer manager the message is sent unchecked. Its result is not passed on.
int CScriptManager::ReplayStickerDelete(const tCString& text) {
  SStickerRef ref;
  ref.Reset();
  if (const int at = FindKeyValue(text, u"LayerIdx:"); at >= 0) {
    if (const int read = ReadIntField(ref.layerIndex, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"StickerIdx:"); at >= 0) {
    if (const int read = ReadIntField(ref.stickerIndex, text, at)) return read;
  }
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* layers = canvas ? canvas->GetLayerManager() : nullptr;
  if (layers) {
    // The range is tested before the layer is fetched. An index outside it gives null, which the
    // cast below keeps as null, so a missing layer, a layer without stickers and a missing sticker
    // all end in the same report.
    CLayerBase* layer = ref.layerIndex >= 0 && ref.layerIndex < layers->GetLayerCount()
                            ? layers->GetLayer(ref.layerIndex)
                            : nullptr;
    const auto* stickers = dynamic_cast<const CStickerLayerAccess*>(layer);
    if (!stickers || ref.stickerIndex < 0 || ref.stickerIndex >= stickers->GetStickerCount())
      return ReportUnknownSticker(u"StickerDelete");
  }
  // Only a sticker layer of that index takes it; any other deletes nothing.
  SendToBackbone(CStickerLayer::kMessageDeleteSticker, this, PayloadOf(&ref));
  return kResultSuccess;
}

// Reads the whole transform into a record and checks it before looking for the layer, so the
// sticker is touched only by the last call.
int CScriptManager::ReplayStickerXForm(const tCString& text) {
  XFormRecord record;
  // Stays -1 when the event has no index, which is how the check near the end recognises the
  // omission.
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
  // All five numbers are tested before the clamps, which would turn an infinite scale into 1000
  // and hide the bad input.
  const float values[] = {record.scaleX, record.scaleY, record.rotation, record.offset.x,
                          record.offset.y};
  if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
    return kResultBadParameter;
  record.scaleX = ClampStickerScale(record.scaleX);
  record.scaleY = ClampStickerScale(record.scaleY);
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* layers = canvas ? canvas->GetLayerManager() : nullptr;
  // Having no canvas or layer manager counts as cancelled, unlike a current layer of the wrong
  // kind, which is a bad parameter.
  if (!layers) return kResultCancelled;
  CLayerBase* current = layers->GetCurrentLayer();
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(current);
  // The cast gives null for a null layer too, so testing it first keeps GetKind from being called
  // without a layer.
  if (!stickers || current->GetKind() != CLayerBase::kKindSticker) return kResultBadParameter;
  // A missing index is a malformed event; one the layer lacks is skipped,
  // nothing applied to another sticker in its place.
  if (index < 0) return kResultBadParameter;
  // Indices count from 0: on a layer with 3 stickers, 2 is the last accepted and 3 is reported as
  // unknown.
  if (index >= stickers->GetStickerCount()) return ReportUnknownSticker(u"StickerXForm");
  return stickers->TransformSticker(index, record);
}
