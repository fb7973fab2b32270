/*
 * Brings layers back from the tagged, length-prefixed chunks in an undo record's body, and redoes
 * the merges, transforms, group deletions and adjustments that those records describe. A step
 * first reads its fixed fields in stored order; an undo then feeds the chunks to layers through
 * ReadChunkInto and ReadLayerChunk, while a redo runs the operation again. All of them share the
 * body's read position, so a chunk that fails to read ends its loop: where the next one starts is
 * no longer known.
 */
#include <algorithm>

#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "paint/Layer.h"
#include "paint/LayerRecordKind.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/LayerAdjustmentSize.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"

// The steps that bring layers back from the chunks of their records.

namespace {

// The smallest layer chunk: its tag and length.
constexpr int64_t kChunkFrameSize = 12;

// A count of chunks that the rest of the body cannot hold is no count.
bool CountFits(uint32_t count, const CUndoRecordBody& body) {
  // With 30 bytes left at most 30 / 12 = 2 chunks can follow, so a count of 3 is refused. Callers
  // check this before they delete or create a layer.
  return int64_t{count} <= body.Left() / kChunkFrameSize;
}

}  // namespace

// The reads follow the stored field order and stop at the first failure, which can leave the
// transform partly filled; callers drop it when this returns false.
bool CUndoRecordBody::ReadTransform(SLayerXFormState* transform) {
  return Read(&transform->angle) && Read(&transform->scaleX) && Read(&transform->scaleY) &&
         Read(&transform->offsetX) && Read(&transform->offsetY) && Read(&transform->flipX) &&
         Read(&transform->flipY) && Read(&transform->mode);
}

// Copies the chunk's payload into memory and lets the layer parse that copy, so a layer that
// misreads its record cannot run on into the next chunk of the body.
int CDWKUndoManager::ReadLayerChunk(CLayerBase* layer, CUndoRecordBody& body,
                                    tCProgress* progress) {
  tCStream* stream = body.GetStream();
  if (!layer || !stream) return kResultBadParameter;
  uint32_t tag = 0;
  int64_t length = 0;
  if (!body.Read(&tag) || tag != kUndoLayerChunkTag || !body.Read(&length))
    return kResultReadWriteFailed;
  // The length comes from the record, so it is bounded before anything is allocated; the INT32_MAX
  // limit keeps the cast to int for Resize exact.
  if (length < 0 || length > body.Left() || length > INT32_MAX) return kResultReadWriteFailed;
  CMemBlock block;
  if (length > 0 && !block.Resize(static_cast<int>(length), 0)) return kResultOutOfMemory;
  if (length > 0 && stream->ReadExact(block.GetBuffer(), length) != kResultSuccess)
    return kResultReadWriteFailed;
  tCMemFile record(&block);
  if (const int result = layer->ReadRecord(&record, length, progress)) return result;
  // A layer must consume its record exactly: stopping short of length counts as a failure even
  // when ReadRecord reported success.
  return record.GetPosition() == length ? kResultSuccess : kResultReadWriteFailed;
}

bool CDWKUndoManager::ReadChunkInto(int index, CUndoRecordBody& body, tCProgress* progress) {
  CLayerBase* layer = Manager()->GetLayer(index);
  return layer && ReadLayerChunk(layer, body, progress) == kResultSuccess;
}

// Makes count layers, placed by step: index 0 with step 1 fills 0, 1, 2, while step 0 puts each
// one at index and pushes the earlier ones up. It stops silently at the first failure and keeps
// the layers made so far.
void CDWKUndoManager::RecreateLayers(CUndoRecordBody& body, int index, int step,
                                     int64_t count) {
  CLayerManager* manager = Manager();
  tCProgress progress(100, tCString(), 1);
  for (int64_t i = 0; i < count; ++i) {
    // ReadLayerChunk reads the tag again afterwards, so the sniff has to leave the stream at the
    // start of the chunk.
    const int kind = SniffLayerRecordKind(body.GetStream(), 1);
    const int at = index + static_cast<int>(i) * step;
    if (kind == CLayerBase::kKindUnset || manager->CreateLayerOfKind(at, kind) != kResultSuccess)
      return;
    // A bad chunk leaves the reader inside it: nothing after it is a chunk.
    if (!ReadChunkInto(at, body, &progress)) return;
    progress.Advance(1);
  }
}

void CDWKUndoManager::ReplayLayerTransform(const SUndoRecordHeader& header,
                                           CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  SLayerXFormState transform;
  // The transform is read in both directions: the redo applies it, and the undo has to get past it
  // to reach the layer's chunk.
  if (!manager->GetLayer(header.value1) || !body.ReadTransform(&transform)) return;
  if (undo) {
    tCProgress progress(100, tCString(), 1);
    ReadChunkInto(header.value1, body, &progress);
  } else if (auto* layer = dynamic_cast<CLayer*>(manager->GetLayer(header.value1))) {
    layer->TransformPaint(transform, m_canvas->GetWidth(), m_canvas->GetHeight(), 1);
  }
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayAllMerged(CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  if (!undo) {
    if (manager->GetLayerCount() <= 1) return;
    manager->MergeAllLayers(0);
    AnnounceStackChange();
    return;
  }
  uint32_t count = 0;
  // Checked before the merged layer is deleted, so a bad count leaves the stack as it was.
  if (!body.Read(&count) || !CountFits(count, body)) return;
  manager->DeleteLayer(0);
  RecreateLayers(body, 0, 1, count);
  manager->RefreshLayerStates();
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayGroupMerged(CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  int32_t hi = 0;
  int32_t lo = 0;
  if (!body.Read(&hi) || !body.Read(&lo)) return;
  if (!undo) {
    manager->MergeGroup(hi, 0);
    AnnounceStackChange();
    return;
  }
  uint32_t count = 0;
  if (!body.Read(&count) || !CountFits(count, body)) return;
  lo = layer_kinds::ClampUnsigned(lo, manager->GetLayerCount());
  manager->DeleteLayer(lo);
  // The merged layer at lo gives way to the layers it was made from: hi 5 and lo 2 make 5 - 2 + 1
  // = 4 layers, at 2 to 5. The max turns a hi below lo into no layers instead of a negative count.
  RecreateLayers(body, lo, 1, std::max(hi - lo + 1, 0));
  manager->RefreshLayerStates();
  AnnounceStackChange();
}

// As the transform was applied: text and sticker layers take it into their
// boxes and stickers, paint layers into their cells but for what the
// stencils cover.
void CDWKUndoManager::RedoLayerTransform(int index, const SLayerXFormState& transform) {
  CLayerManager* manager = Manager();
  CLayerBase* layer = manager->GetLayer(index);
  auto* paint = layer && layer->HasPaint() ? dynamic_cast<CLayer*>(layer) : nullptr;
  if (!paint) return;
  const bool guarded = layer->GetKind() == CLayerBase::kKindPaint;
  // The backup has to precede the transform, because ProtectLayerCells needs the cells as they
  // were. When it fails, the layer is left untransformed.
  if (guarded && manager->BackUpLayerForProtection(index)) return;
  paint->TransformPaint(transform, m_canvas->GetWidth(), m_canvas->GetHeight(), 0);
  if (guarded) manager->ProtectLayerCells(index);
}

void CDWKUndoManager::ReplayGroupTransform(const SUndoRecordHeader& header,
                                           CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  SLayerXFormState transform;
  if (!body.ReadTransform(&transform)) return;
  uint32_t count = 0;
  if (body.Read(&count)) {
    // The minimum is taken unsigned and only then cast; a huge count cast first could turn
    // negative. The loop runs downwards from the header's index: value1 7 and count 3 visit 7, 6
    // and 5.
    const int visits = static_cast<int>(std::min<uint32_t>(count, manager->GetLayerCount()));
    tCProgress progress(100, tCString(), 1);
    for (int i = 0; i < visits; ++i) {
      const int index = header.value1 - i;
      if (!manager->GetLayer(index)) continue;
      if (undo) {
        // With a mode set, the redo turned the layers into paint layers, so each must get back the
        // kind its chunk was written for before it can read that chunk.
        if (transform.mode &&
            manager->ChangeLayerKind(index, SniffLayerRecordKind(body.GetStream(), 1)) !=
                kResultSuccess)
          break;
        if (!ReadChunkInto(index, body, &progress)) break;
        continue;
      }
      if (transform.mode) manager->ConvertToPaintLayer(index);
      RedoLayerTransform(index, transform);
    }
  }
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayAllTransform(CUndoRecordBody& body, int undo) {
  CLayerManager* manager = Manager();
  SLayerXFormState transform;
  if (!body.ReadTransform(&transform)) return;
  if (undo) {
    uint32_t count = 0;
    if (body.Read(&count)) {
      const int visits = static_cast<int>(std::min<uint32_t>(count, manager->GetLayerCount()));
      tCProgress progress(100, tCString(), 1);
      for (int i = 0; i < visits; ++i) {
        if (!manager->GetLayer(i)) continue;
        if (transform.mode &&
            manager->ChangeLayerKind(i, SniffLayerRecordKind(body.GetStream(), 1)) !=
                kResultSuccess)
          break;
        if (!ReadChunkInto(i, body, &progress)) break;
        progress.Advance(1);
      }
    }
  } else {
    // Conversion comes first because RedoLayerTransform passes over layers without paint.
    if (transform.mode) manager->ConvertToPaintLayers(-1);
    for (int i = 0; i < manager->GetLayerCount(); ++i)
      RedoLayerTransform(i, transform);
  }
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayGroupDeleted(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                         int undo) {
  CLayerManager* manager = Manager();
  if (!undo) {
    manager->DeleteGroup(header.value1);
    AnnounceStackChange();
    return;
  }
  int32_t lo = 0;
  int32_t kind = 0;
  uint32_t count = 0;
  // The kind is not used here; reading it moves the body on to the count.
  if (!body.Read(&lo) || !body.Read(&kind) || !body.Read(&count) || !CountFits(count, body))
    return;
  // Stored from the header down, each inserted at lo pushes the ones before
  // it up: the block comes back in its order.
  RecreateLayers(body, lo, 0, count);
  manager->RefreshLayerStates();
  KeepContentLayerCurrent();
  AnnounceStackChange();
}

void CDWKUndoManager::ReplayLayerAdjusted(const SUndoRecordHeader& header, CUndoRecordBody& body,
                                          int undo) {
  uint32_t message = 0;
  int32_t size = 0;
  if (!body.Read(&message) || !body.Read(&size) || size < 0 || size > body.Left()) return;
  // An apply message of the adjustment dialogs carries exactly its own
  // record: any other size comes from a damaged file and is refused.
  if (CheckLayerAdjustmentSize(message, size) != kResultSuccess) return;
  if (undo) {
    // The body holds the command's parameters ahead of the layer's chunk; the undo needs only the
    // chunk.
    if (!body.Skip(size)) return;
    tCProgress progress(100, tCString(), 1);
    ReadChunkInto(header.value1, body, &progress);
    AnnounceStackChange();
    return;
  }
  CMemBlock parameters;
  if (size == 0 || !parameters.Resize(size, 1) ||
      body.GetStream()->ReadExact(parameters.GetBuffer(), size) != kResultSuccess)
    return;
  // The command runs again exactly as recorded; the replay keeps it from
  // recording, so the redo records after this one stay.
  SendToBackbone(message, this, PayloadOf(parameters.GetBuffer()));
}
