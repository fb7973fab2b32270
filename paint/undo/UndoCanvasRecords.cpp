/*
 * Writes the undo records for stencils, canvas resizes and stickers. Stencil and resize records go
 * straight to the stream from BeginRecord, and a null stream means nothing is recorded. Each write
 * there runs only while the result is still zero, so FinishRecord receives the first failure.
 * Sticker records are built in the memory buffer instead: begin, add entries, flush.
 */
#include <bit>
#include <cstring>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/StickerParams.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoStencil.h"

// The stencil is serialised into memory first, so the record's stream gets the block in one write,
// and gets nothing of it when serialising fails or the size does not fit an int.
int CDWKUndoManager::WriteStencilBlock(tCStream* stream, CUndoStencil* stencil, int flag) {
  tCMemFile block;
  int result = stencil->WriteStencil(&block, flag);
  const int64_t size = block.GetDataSize();
  if (!result && size > INT32_MAX) result = kResultOutOfMemory;
  if (!result) result = stream->Write(block.GetData(), static_cast<int>(size));
  return result;
}

std::vector<CUndoStencil*> CDWKUndoManager::BackdropStencils() {
  std::vector<CUndoStencil*> stencils;
  const int count = QueryBackdrop(kMessageStencilCount, this, 0);
  for (int i = 0; i < count; ++i) {
    SStencilQuery query;
    query.index = i;
    QueryBackdrop(kMessageStencilAt, this, PayloadOf(&query));
    // Indexes that yield no stencil are skipped, so the list can be shorter than the count;
    // records therefore store the list's own size.
    if (query.stencil) stencils.push_back(query.stencil);
  }
  return stencils;
}

int CDWKUndoManager::WriteStencilEntries(tCStream* stream,
                                         const std::vector<CUndoStencil*>& stencils, int flag) {
  for (CUndoStencil* stencil : stencils) {
    int result = stream->WriteUInt32(stencil->GetStencilId());
    if (!result) result = WriteStencilBlock(stream, stencil, flag);
    if (result) return result;
  }
  return kResultSuccess;
}

// One stencil is written as 1, its id and its block. For three from the backdrop the record holds
// 3, kAllStencilsId, then three pairs of id and block. The flag full picks the record's kind and
// is also handed to WriteStencil.
void CDWKUndoManager::RecordStencils(CUndoStencil* stencil, int full) {
  const int kind = full ? undo_kind::kStencilsRemoved : undo_kind::kStencilState;
  const std::vector<CUndoStencil*> all = stencil ? std::vector<CUndoStencil*>() : BackdropStencils();
  tCStream* stream = BeginRecord(kind, 0, 0);
  if (!stream) return;
  int result = stream->WriteInt32(stencil ? 1 : static_cast<int>(all.size()));
  if (stencil) {
    if (!result) result = stream->WriteUInt32(stencil->GetStencilId());
    if (!result) result = WriteStencilBlock(stream, stencil, full);
  } else {
    if (!result) result = stream->WriteUInt32(kAllStencilsId);
    if (!result) result = WriteStencilEntries(stream, all, full);
  }
  FinishRecord(result);
}

void CDWKUndoManager::RecordStencilAdded(CUndoStencil* stencil) {
  if (!stencil) return;
  tCStream* stream = BeginRecord(undo_kind::kStencilAdded, 0, 0);
  if (!stream) return;
  int result = stream->WriteInt32(1);
  if (!result) result = stream->WriteUInt32(stencil->GetStencilId());
  if (!result) result = WriteStencilBlock(stream, stencil, 1);
  FinishRecord(result);
}

void CDWKUndoManager::RecordStencilCreated(CUndoStencil* stencil, int value) {
  if (!stencil) return;
  tCStream* stream = BeginRecord(undo_kind::kStencilCreated, value, 0);
  if (stream) FinishRecord(stream->WriteUInt32(stencil->GetStencilId()));
}

int CDWKUndoManager::WriteMaskBlocks(tCStream* stream) {
  CImage16* maskImage = m_canvas ? m_canvas->GetSelectionMask() : nullptr;
  if (!SelectionActive() || !maskImage) return stream->WriteInt32(0);
  CImNav16 mask(maskImage);
  if (!mask.IsValid()) return kResultOutOfMemory;
  // Blocks of the whole grid are written, empty ones too: 3 columns by 2 rows give a count of 6
  // and six entries of equal size.
  int result = stream->WriteInt32(m_blockColumns * m_blockRows);
  uint8_t entry[kMaskBlockEntrySize];
  for (int by = 0; by < m_blockRows && !result; ++by) {
    for (int bx = 0; bx < m_blockColumns && !result; ++bx) {
      // Rows cut off by the mask's edge are packed without gaps. With a mask 20 wide, the second
      // block stores 4 bytes per row, and the rest of its entry must be zero rather than left over
      // from the block before.
      std::memset(entry, 0, sizeof entry);
      const int32_t position[2] = {bx, by};
      std::memcpy(entry, position, sizeof position);
      uint8_t* out = entry + sizeof position;
      const int right = std::min(bx * 16 + 16, mask.GetWidth());
      const int bottom = std::min(by * 16 + 16, mask.GetHeight());
      for (int y = by * 16; y < bottom; ++y) {
        const uint16_t* row = mask.GetRow(y);
        // Only the high byte of a mask value is kept: 0xABCD is stored as 0xAB.
        for (int x = bx * 16; x < right; ++x) *out++ = static_cast<uint8_t>(row[x] >> 8);
      }
      result = stream->Write(entry, sizeof entry);
    }
  }
  return result;
}

void CDWKUndoManager::RecordCanvasResize(CLayerArray& layers, const uint8_t request[32],
                                         tCProgress* progress) {
  const int count = layers.GetCount();
  if (count == 0 || !layers[0]) return;
  // The header keeps the resolution and unit the resize replaces, for the
  // undo to give back with the size.
  const CProjectInfo* description = Description();
  // The bit pattern is stored as it is, so the resolution comes back without rounding.
  const int32_t resolution = description ? std::bit_cast<int32_t>(description->resolution) : 0;
  const int32_t unit = description ? description->sizeUnit : 0;
  tCStream* stream = BeginRecord(undo_kind::kCanvasResized, resolution, unit);
  if (!stream) return;
  // The first layer's size stands for the canvas, which is why a missing first layer ends the call
  // above.
  int result = stream->WriteInt32(layers[0]->GetWidth());
  if (!result) result = stream->WriteInt32(layers[0]->GetHeight());
  if (!result) result = stream->Write(request, 32);
  if (!result) result = stream->WriteUInt32(static_cast<uint32_t>(count));
  if (!result) result = WriteChunks(stream, layers, 0, count - 1, 1, progress);
  const std::vector<CUndoStencil*> stencils = result ? std::vector<CUndoStencil*>() : BackdropStencils();
  if (!result) result = stream->WriteInt32(static_cast<int>(stencils.size()));
  if (!result) result = WriteStencilEntries(stream, stencils, 0);
  if (!result) result = WriteMaskBlocks(stream);
  FinishRecord(result);
}

void CDWKUndoManager::AddStickerEntry(int kind, int layerIndex, int stickerIndex,
                                      const SStickerParams& sticker) {
  // An entry joins a record that is already open; kind and layerIndex are then ignored, and the
  // flush is left to whoever began it. Otherwise the entry gets a record of its own.
  if (m_fill != 0) {
    AddBufferedEntry(stickerIndex, sticker);
    return;
  }
  BeginBufferedRecord(kind, layerIndex, 0);
  AddBufferedEntry(stickerIndex, sticker);
  FlushBufferedRecord();
}

void CDWKUndoManager::RecordStickerAdded(int layerIndex, int stickerIndex,
                                         const SStickerParams& sticker) {
  AddStickerEntry(undo_kind::kStickersAdded, layerIndex, stickerIndex, sticker);
}

void CDWKUndoManager::RecordStickerParams(int layerIndex, int stickerIndex,
                                          const SStickerParams& sticker) {
  AddStickerEntry(undo_kind::kStickersRemoved, layerIndex, stickerIndex, sticker);
}

void CDWKUndoManager::RecordStickersRemoved(int index, const CStickerLayerAccess& stickers) {
  BeginBufferedRecord(undo_kind::kStickersRemoved, index, 0);
  for (int i = 0; i < stickers.GetStickerCount(); ++i) {
    // The index stored is the sticker's place in the layer, also after a skipped one. When room
    // runs low AddBufferedEntry flushes and goes on in a following record, so one call can leave
    // several.
    if (const SStickerParams* sticker = stickers.GetStickerParams(i)) AddBufferedEntry(i, *sticker);
  }
  FlushBufferedRecord();
}

void CDWKUndoManager::RecordStickerChanged(int layerIndex, int stickerIndex,
                                           const SStickerParams& sticker) {
  AddStickerEntry(undo_kind::kStickersChanged, layerIndex, stickerIndex, sticker);
}

void CDWKUndoManager::RecordStickerReorder(int layerIndex, int stickerIndex, int otherIndex,
                                           const SStickerParams& sticker) {
  BeginBufferedRecord(undo_kind::kStickerMoved, layerIndex, 0);
  // A fill of 0 means no record was begun, and the flush only clears the block map. If the
  // reservation fails, the broken mark makes the flush end the history instead of dropping the
  // change silently.
  if (m_fill == 0 || ReserveRecordBytes(kStickerMoveEntrySize) != kResultSuccess) {
    if (m_fill != 0) m_bufferBroken = 1;
    FlushBufferedRecord();
    return;
  }
  // Laid out by hand because AddBufferedEntry has no place for the second index, which follows the
  // sticker here.
  uint8_t* entry = m_recordBuffer.GetBuffer() + m_fill;
  const int32_t index = stickerIndex;
  const int32_t other = otherIndex;
  std::memcpy(entry, &index, 4);
  std::memcpy(entry + 4, &sticker, sizeof sticker);
  std::memcpy(entry + 4 + sizeof sticker, &other, 4);
  BufferedHeader().n += 1;
  m_fill += kStickerMoveEntrySize;
  FlushBufferedRecord();
}
