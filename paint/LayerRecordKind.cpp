/*
 * Tells which layer class should read a record by peeking at its first tag and then putting the
 * stream back. A failed step gives the unset kind.
 */
#include "paint/LayerRecordKind.h"

#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "paint/LayerBase.h"
#include "paint/LayerRecordTags.h"

namespace {

int KindOfFirstTag(uint32_t tag) {
  using namespace layer_tags;
  switch (tag) {
    case kPaintRecord:
    case kPaintProperties:
    case kTextProperties:
      return CLayerBase::kKindPaint;
    // Closed stands for every group kind here; the exact one comes from the record's own kind
    // chunk when the layer reads it.
    case kGroupProperties:
      return CLayerBase::kKindGroupClosed;
    case kTextRecord:
      return CLayerBase::kKindText;
    case kStickerRecord:
      return CLayerBase::kKindSticker;
    default:
      return CLayerBase::kKindUnset;
  }
}

int ReadKind(tCStream* stream, int undoChunk) {
  uint32_t tag = 0;
  if (undoChunk) {
    // The length is read only to step past it to the record's first tag.
    int64_t length = 0;
    if (stream->ReadExactValue(&tag) != kResultSuccess || tag != kUndoLayerChunkTag ||
        stream->ReadExactValue(&length) != kResultSuccess)
      return CLayerBase::kKindUnset;
  }
  if (stream->ReadExactValue(&tag) != kResultSuccess) return CLayerBase::kKindUnset;
  return KindOfFirstTag(tag);
}

}  // namespace

int SniffLayerRecordKind(tCStream* stream, int undoChunk) {
  if (!stream) return CLayerBase::kKindUnset;
  const int64_t at = stream->GetPosition();
  if (at < 0) return CLayerBase::kKindUnset;
  const int kind = ReadKind(stream, undoChunk);
  // A recognised kind is dropped when the position can't be restored, since the reader would then
  // start in the wrong place.
  return stream->SetPosition(at) == kResultSuccess ? kind : CLayerBase::kKindUnset;
}
