/*
 * Turns each change to the layer stack into an undo record holding what a replay needs. Most
 * writers check their arguments, open a record with BeginRecord, write a body of indices, counts
 * or parameters followed by layer chunks, and close it with FinishRecord. The first failing write
 * stops the later ones, and its result still reaches FinishRecord, so an opened record is closed
 * on every path. A null stream from BeginRecord means there is nothing to write or finish. Changes
 * that two header values describe in full carry no body.
 */
#include <algorithm>
#include <cstring>

#include "framework/base/Progress.h"
#include "paint/LayerBase.h"
#include "paint/undo/UndoManager.h"

namespace {

int KindOf(const CLayerBase* layer) { return layer ? layer->GetKind() : CLayerBase::kKindUnset; }

bool HoldsPaint(int kind) {
  return kind == CLayerBase::kKindPaint || kind == CLayerBase::kKindText ||
         kind == CLayerBase::kKindSticker;
}

// With a count of 0 the upper bound is held at 0, since std::clamp needs ordered bounds. The
// result is then 0 although no such entry exists, so callers must test for an empty stack before
// indexing with it.
int ClampInto(int index, int count) { return std::clamp(index, 0, std::max(count - 1, 0)); }

// A progress of its own for the writers that are given none.
struct SOwnProgress {
  tCProgress progress{100, tCString(), 2};
};

}  // namespace

void CDWKUndoManager::WriteBodylessRecord(int kind, int value1, int value2) {
  // Nothing is appended between the two calls, so the two values in the header are all that a
  // replay gets.
  BeginBufferedRecord(kind, value1, value2);
  FlushBufferedRecord();
}

int CDWKUndoManager::WriteChunks(tCStream* stream, CLayerArray& layers, int from, int to,
                                 int step, tCProgress* progress) {
  // Both ends are included and the end is tested after the write, so the step must lead from one
  // to the other exactly: 5 to 2 with -1 writes 5, 4, 3, 2. An empty range can't be expressed,
  // which is why callers rule out an empty stack first. A null layer fails the whole run, because
  // the count already written before the chunks would no longer match them.
  for (int i = from;; i += step) {
    CLayerBase* layer = layers[i];
    if (!layer) return kResultBadParameter;
    if (const int result = WriteLayerChunk(layer, stream, progress)) return result;
    if (i == to) return kResultSuccess;
  }
}

void CDWKUndoManager::RecordLayerAdd(int index, int kind) {
  // A group header gets a streamed record that repeats index and kind in its body, while paint,
  // text, sticker and unset layers need no more than the record header. Any other kind, such as a
  // group's end marker, leaves no record.
  if (kind == CLayerBase::kKindGroupOpen || kind == CLayerBase::kKindGroupClosed) {
    tCStream* stream = BeginRecord(undo_kind::kGroupAdded, index, kind);
    if (!stream) return;
    int result = stream->WriteInt32(index);
    if (!result) result = stream->WriteInt32(kind);
    FinishRecord(result);
    return;
  }
  if (HoldsPaint(kind) || kind == CLayerBase::kKindUnset)
    WriteBodylessRecord(undo_kind::kLayerAdded, index, kind);
}

// The kind written here is a chained one, so the record of the change it prepares must come
// directly after it; undo and redo then treat the pair as one step.
void CDWKUndoManager::RecordLayerAddChained(int index, int kind) {
  if (HoldsPaint(kind) || kind == CLayerBase::kKindUnset)
    WriteBodylessRecord(undo_kind::kLayerAddedChained, index, kind);
}

void CDWKUndoManager::RecordLayerInserted(CLayerBase* layer, int index) {
  if (!layer) return;
  SOwnProgress own;
  tCStream* stream = BeginRecord(undo_kind::kLayerInserted, index, layer->GetKind());
  if (stream) FinishRecord(WriteLayerChunk(layer, stream, &own.progress));
}

void CDWKUndoManager::RecordLayerDelete(int index, CLayerBase* layer, tCProgress* progress) {
  if (!layer) return;
  tCStream* stream = BeginRecord(undo_kind::kLayerDeleted, index, layer->GetKind());
  if (stream) FinishRecord(WriteLayerChunk(layer, stream, progress));
}

// The second index has no place in the header, so both go into the body. A null layer is accepted
// and recorded as the unset kind.
void CDWKUndoManager::RecordIndexPair(int kind, const int pair[2], CLayerBase* layer) {
  tCStream* stream = BeginRecord(kind, pair[0], KindOf(layer));
  if (!stream) return;
  int result = stream->WriteInt32(pair[0]);
  if (!result) result = stream->WriteInt32(pair[1]);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerMove(const int pair[2], CLayerBase* layer) {
  RecordIndexPair(undo_kind::kLayerMoved, pair, layer);
}

void CDWKUndoManager::RecordLayerMerge(const int pair[2], CLayerBase* lower, CLayerBase* upper,
                                       tCProgress* progress) {
  // Both layers have to be stored whole, lower first, so this must run while the two still exist
  // separately.
  if (!lower || !upper) return;
  tCStream* stream = BeginRecord(undo_kind::kLayersMerged, pair[0], upper->GetKind());
  if (!stream) return;
  int result = stream->WriteInt32(pair[0]);
  if (!result) result = stream->WriteInt32(pair[1]);
  if (!result) result = WriteLayerChunk(lower, stream, progress);
  if (!result) result = WriteLayerChunk(upper, stream, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerDuplicate(const int pair[2], CLayerBase* layer) {
  RecordIndexPair(undo_kind::kLayerDuplicated, pair, layer);
}

void CDWKUndoManager::RecordLayerTransform(int index, const uint8_t parameters[32],
                                           tCProgress* progress) {
  CLayerArray* layers = StackLayers();
  CLayerBase* layer =
      layers && index >= 0 && index < layers->GetCount() ? (*layers)[index] : nullptr;
  if (!layer) return;
  tCStream* stream = BeginRecord(undo_kind::kStickerLayerTransform, index, layer->GetKind());
  if (!stream) return;
  // These 32 bytes are the eight words that CUndoRecordBody::ReadTransform takes back, so they
  // must come first, ahead of the layer chunk.
  int result = stream->Write(parameters, 32);
  if (!result) result = WriteLayerChunk(layer, stream, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerConversion(int index, int newKind) {
  // The body stays empty: the header carries the index and the new kind. RecordLayerClear stores
  // the old kind in the same place instead.
  if (BeginRecord(undo_kind::kLayerConverted, index, newKind)) FinishRecord(kResultSuccess);
}

void CDWKUndoManager::RecordLayerClear(int index, int oldKind) {
  if (BeginRecord(undo_kind::kLayerCleared, index, oldKind)) FinishRecord(kResultSuccess);
}

void CDWKUndoManager::RecordMergeAll(CLayerArray& layers, tCProgress* progress) {
  tCStream* stream = BeginRecord(undo_kind::kAllMerged, 0, 0);
  if (!stream) return;
  const int count = layers.GetCount();
  int result = stream->WriteUInt32(static_cast<uint32_t>(count));
  // An empty stack is recorded as a count of 0 and no chunks; calling WriteChunks with 0 to -1
  // would index a layer that isn't there.
  if (!result && count > 0) result = WriteChunks(stream, layers, 0, count - 1, 1, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerRange(int pair[2], CLayerArray& layers, tCProgress* progress) {
  const int count = layers.GetCount();
  // The caller's pair is itself put in order, higher index first, and clamped. With five layers,
  // {1, 9} becomes {4, 1}, the count written is 4, and the chunks follow as 1, 2, 3, 4. On an
  // empty stack the pair ends as {0, 0} and no record is written.
  if (pair[0] < pair[1]) std::swap(pair[0], pair[1]);
  pair[0] = ClampInto(pair[0], count);
  pair[1] = ClampInto(pair[1], count);
  if (count == 0) return;
  const int hi = pair[0];
  const int lo = pair[1];
  tCStream* stream = BeginRecord(undo_kind::kGroupMerged, hi, 0);
  if (!stream) return;
  int result = stream->WriteInt32(hi);
  if (!result) result = stream->WriteInt32(lo);
  if (!result) result = stream->WriteUInt32(static_cast<uint32_t>(hi - lo + 1));
  if (!result) result = WriteChunks(stream, layers, lo, hi, 1, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordGroupTransform(CLayerArray& layers, int group,
                                           const uint8_t parameters[32], tCProgress* progress) {
  const int count = layers.GetCount();
  if (count == 0) return;
  group = ClampInto(group, count);
  CLayerBase* header = layers[group];
  const int kind = KindOf(header);
  if (kind != CLayerBase::kKindGroupOpen && kind != CLayerBase::kKindGroupClosed) return;
  // A group's header lies above its end marker, so the search runs downwards. Comparing the header
  // index passes over the end markers of nested groups. A null layer ends the search, and without
  // a matching marker no record is begun.
  int end = -1;
  for (int i = group - 1; i >= 0 && layers[i]; --i) {
    if (layers[i]->GetKind() == CLayerBase::kKindGroupEnd &&
        layers[i]->GetGroupHeaderIndex() == group) {
      end = i;
      break;
    }
  }
  if (end < 0) return;
  tCStream* stream = BeginRecord(undo_kind::kGroupTransform, group, kind);
  if (!stream) return;
  int result = stream->Write(parameters, 32);
  if (!result) result = stream->WriteUInt32(static_cast<uint32_t>(group - end + 1));
  // Chunks run from the header down to the end marker, both included: a header at 5 with its
  // marker at 2 gives a count of 4 and the order 5, 4, 3, 2.
  if (!result) result = WriteChunks(stream, layers, group, end, -1, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordAllLayersTransform(CLayerArray& layers, const uint8_t parameters[32],
                                               tCProgress* progress) {
  const int count = layers.GetCount();
  if (count == 0) return;
  tCStream* stream = BeginRecord(undo_kind::kAllTransform, 0, 0);
  if (!stream) return;
  int result = stream->Write(parameters, 32);
  if (!result) result = stream->WriteUInt32(static_cast<uint32_t>(count));
  // WriteChunks isn't used here because the progress also advances by one after each layer
  // written.
  for (int i = 0; i < count && !result; ++i) {
    result = layers[i] ? WriteLayerChunk(layers[i], stream, progress) : kResultBadParameter;
    if (progress && !result) progress->Advance(1);
  }
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerSnapshot(int index, CLayerArray& layers) {
  const int count = layers.GetCount();
  if (count == 0) return;
  // An index of -1 stands for the whole stack and puts zeros in the record header; any other index
  // selects a single layer, which must not be null.
  const int from = index == -1 ? 0 : ClampInto(index, count);
  const int to = index == -1 ? count - 1 : from;
  if (index != -1 && !layers[from]) return;
  const int value1 = index == -1 ? 0 : index;
  const int value2 = index == -1 ? 0 : layers[from]->GetKind();
  tCStream* stream = BeginRecord(undo_kind::kLayerSnapshot, value1, value2);
  if (!stream) return;
  // This is the length of the stack, not the number of layer records that follow: a single-layer
  // snapshot writes one, and null layers are passed over.
  int result = stream->WriteInt32(count);
  if (!result) result = stream->WriteInt32(index);
  for (int i = from; i <= to && !result; ++i) {
    if (!layers[i]) continue;
    // Each layer is first written to memory so that its size is known before it goes to the
    // stream, whose Write is given an int length.
    tCMemFile record;
    result = layers[i]->WriteRecord(&record);
    const int64_t size = record.GetDataSize();
    if (!result) result = size > INT32_MAX ? kResultOutOfMemory
                                           : stream->Write(record.GetData(), static_cast<int>(size));
  }
  FinishRecord(result);
}

void CDWKUndoManager::RecordGroupDelete(int a, int b, CLayerArray& layers, tCProgress* progress) {
  const int count = layers.GetCount();
  if (count == 0) return;
  // The two ends may come in either order. The higher one goes into the record header and the
  // lower one into the body; 2 and 5 give a count of 4 and chunks in the order 5, 4, 3, 2.
  const int hi = ClampInto(std::max(a, b), count);
  const int lo = ClampInto(std::min(a, b), count);
  const int kind = KindOf(layers[hi]);
  tCStream* stream = BeginRecord(undo_kind::kGroupDeleted, hi, kind);
  if (!stream) return;
  int result = stream->WriteInt32(lo);
  if (!result) result = stream->WriteInt32(kind);
  if (!result) result = stream->WriteUInt32(static_cast<uint32_t>(hi - lo + 1));
  if (!result) result = WriteChunks(stream, layers, hi, lo, -1, progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerAdjustment(int index, CLayerBase* layer, uint32_t messageId,
                                            const void* parameters, int size) {
  // Empty parameters are allowed and may come with a null pointer. Their size is written even when
  // it is 0, so a reader can tell where the layer chunk begins.
  if (!layer || size < 0 || (size > 0 && !parameters)) return;
  SOwnProgress own;
  tCStream* stream = BeginRecord(undo_kind::kLayerAdjusted, index, layer->GetKind());
  if (!stream) return;
  int result = stream->WriteUInt32(messageId);
  if (!result) result = stream->WriteInt32(size);
  if (!result && size > 0) result = stream->Write(parameters, size);
  if (!result) result = WriteLayerChunk(layer, stream, &own.progress);
  FinishRecord(result);
}

void CDWKUndoManager::RecordLayerRasterize(int index) {
  CLayerArray* layers = StackLayers();
  CLayerBase* layer =
      layers && index >= 0 && index < layers->GetCount() ? (*layers)[index] : nullptr;
  // The layer is stored as it stands, so this has to be called before its kind changes: one that
  // is already a paint layer is refused, as is one without paint.
  if (!layer || !layer->HasPaint() || layer->GetKind() == CLayerBase::kKindPaint) return;
  SOwnProgress own;
  tCStream* stream = BeginRecord(undo_kind::kLayerRasterized, index, layer->GetKind());
  if (stream) FinishRecord(WriteLayerChunk(layer, stream, &own.progress));
}
