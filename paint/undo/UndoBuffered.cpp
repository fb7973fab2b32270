#include <algorithm>
#include <cstring>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/StickerParams.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"

namespace {

constexpr int kBlock = 16;
// The buffer doubles while a record fills it, between these steps.
constexpr int64_t kMinimumGrowth = 64 * 1024;
constexpr int64_t kMaximumGrowth = 4 * 1024 * 1024;
// A sticker record is written once fewer bytes than this remain free.
constexpr int64_t kStickerReserve = 204;

}  // namespace

SUndoRecordHeader& CDWKUndoManager::BufferedHeader() {
  return *reinterpret_cast<SUndoRecordHeader*>(m_recordBuffer.GetBuffer());
}

int CDWKUndoManager::ReserveRecordBytes(int64_t bytes) {
  // Room for the trailer is kept behind every entry.
  const int64_t needed = m_fill + bytes + static_cast<int64_t>(sizeof(SUndoRecordHeader));
  if (needed <= m_recordBuffer.GetSize()) return kResultSuccess;
  const int64_t current = m_recordBuffer.GetSize();
  const int64_t step = std::clamp(current, kMinimumGrowth, kMaximumGrowth);
  const int64_t size = std::max(needed, current + step);
  if (size > INT32_MAX || !m_recordBuffer.Resize(static_cast<int>(size), 0))
    return kResultOutOfMemory;
  return kResultSuccess;
}

void CDWKUndoManager::ClearBlockMap() {
  if (m_blockMap && m_blockMap->HasPixels()) m_blockMap->Clear();
}

void CDWKUndoManager::BeginBufferedRecord(int kind, int value1, int value2) {
  if (m_replaying) return;
  if (m_fill != 0) FlushBufferedRecord();
  FlushPendingLayerSnapshot();
  m_streamOpen = 0;
  m_bufferBroken = 0;
  m_continuation = 0;
  if (ReserveRecordBytes(sizeof(SUndoRecordHeader)) != kResultSuccess) {
    // Nothing of the change can be kept: the history before it is useless.
    EndHistory();
    return;
  }
  if (IsSelectionUndoKind(kind)) value1 = SelectionActive();
  BufferedHeader() = {kind, value1, value2, 0};
  m_lastKind = kind;
  m_fill = sizeof(SUndoRecordHeader);
}

void CDWKUndoManager::AddBufferedEntry(int index, const SStickerParams& sticker) {
  if (m_fill == 0) return;
  // A sticker entry in a record of blocks would be read back at the wrong
  // size; the record cannot keep it.
  if (UndoEntrySize(BufferedHeader().kind) != kStickerEntrySize ||
      ReserveRecordBytes(kStickerEntrySize) != kResultSuccess) {
    m_bufferBroken = 1;
    return;
  }
  uint8_t* entry = m_recordBuffer.GetBuffer() + m_fill;
  const int32_t stored = index;
  std::memcpy(entry, &stored, 4);
  std::memcpy(entry + 4, &sticker, sizeof sticker);
  BufferedHeader().n += 1;
  m_fill += kStickerEntrySize;
  if (FreeRecordBytes() >= kStickerReserve) return;
  // The record is written while room is left; the stroke's later entries
  // go into a record of the same kind that follows it.
  const SUndoRecordHeader header = BufferedHeader();
  FlushBufferedRecord();
  if (m_currentLevel < 0) return;
  BeginBufferedRecord(header.kind, header.value1, header.value2);
  m_continuation = 1;
}

void CDWKUndoManager::RecordTiles(const tCRect& cells, const PaintSource* source) {
  // Sticker records keep their stickers, from which the layer's paint is
  // drawn again; blocks have no place in them.
  if (m_fill == 0 || !m_blockMap || !HoldsBlocks(BufferedHeader().kind)) return;
  const int x0 = std::max(0, cells.left >> 4);
  const int x1 = std::min(m_blockColumns, static_cast<int>((int64_t{cells.right} + 15) >> 4));
  const int y0 = std::max(0, cells.top >> 4);
  const int y1 = std::min(m_blockRows, static_cast<int>((int64_t{cells.bottom} + 15) >> 4));
  if (x0 >= x1 || y0 >= y1) return;
  CImNav8 map(m_blockMap);
  if (!map.IsValid()) {
    m_bufferBroken = 1;
    return;
  }
  for (int by = y0; by < y1; ++by) {
    uint8_t* captured = map.GetRow(by);
    for (int bx = x0; bx < x1; ++bx) {
      // A block that could not be kept stays free for a later call that
      // brings its paint.
      if (!captured[bx] && AddTileEntry(bx, by, source)) captured[bx] = 1;
    }
  }
}

void CDWKUndoManager::RecordLayerCells(int index, CLayer* layer) {
  if (!layer) return;
  BeginBufferedRecord(undo_kind::kPaintBlocks, index, 0);
  CPaintCellNav cells(layer->GetPaintCellMap());
  PaintSource source;
  source.layer = &cells;
  RecordTiles(tCRect(0, 0, layer->GetWidth(), layer->GetHeight()), &source);
  cells.ReleaseTiles();
  FlushBufferedRecord();
}

void CDWKUndoManager::BeginLayerRecord(int kind, int index) { BeginBufferedRecord(kind, index, 0); }

void CDWKUndoManager::RecordLayerArea(const tCRect& cells, CPaintCellNav* paint) {
  PaintSource source;
  source.layer = paint;
  RecordTiles(cells, &source);
}

void CDWKUndoManager::RecordRemovedSticker(int stickerIndex, const SStickerParams& sticker) {
  AddBufferedEntry(stickerIndex, sticker);
}

void CDWKUndoManager::FlushLayerRecord() { FlushBufferedRecord(); }

bool CDWKUndoManager::AddTileEntry(int bx, int by, const PaintSource* source) {
  const bool paint = BufferedHeader().kind == undo_kind::kPaintBlocks;
  const int size = paint ? kPaintBlockEntrySize : kMaskBlockEntrySize;
  if (FreeRecordBytes() < size + 16) return false;
  if (paint && (!source || !source->layer)) return false;
  if (ReserveRecordBytes(size) != kResultSuccess) {
    m_bufferBroken = 1;
    return true;
  }
  uint8_t* entry = m_recordBuffer.GetBuffer() + m_fill;
  const int32_t position[2] = {bx, by};
  std::memcpy(entry, position, sizeof position);
  uint8_t* room = entry + sizeof position;
  const tCRect block(bx * kBlock, by * kBlock, bx * kBlock + kBlock, by * kBlock + kBlock);
  if (paint) {
    CPaintCellNav& layer = *source->layer;
    const tCRect& bounds = layer.GetRect();
    const tCRect clip(std::max(block.left, bounds.left), std::max(block.top, bounds.top),
                      std::min(block.right, bounds.right), std::min(block.bottom, bounds.bottom));
    CImNav16 weight(source->weight);
    const bool blend = source->second && source->weight && weight.IsValid();
    auto* out = reinterpret_cast<CPaintCell*>(room);
    const int width = std::max(clip.right - clip.left, 0);
    if (!blend) {
      for (int y = clip.top; y < clip.bottom; ++y) {
        // A block never crosses a tile, so each of its rows lies in one run
        // of the tile's cells: copied whole, or cleared where there is no
        // tile.
        layer.Seek(clip.left - bounds.left, y - bounds.top, 0);
        const CPaintCell* first = layer.NextCell(0);
        const size_t bytes = sizeof(CPaintCell) * width;
        if (first) {
          std::memcpy(static_cast<void*>(out), first, bytes);
        } else {
          std::memset(static_cast<void*>(out), 0, bytes);
        }
        out += width;
      }
    }
    for (int y = clip.top; blend && y < clip.bottom; ++y) {
      layer.Seek(clip.left - bounds.left, y - bounds.top, 0);
      source->second->Seek(clip.left - bounds.left, y - bounds.top, 0);
      for (int x = clip.left; x < clip.right; ++x) {
        const CPaintCell* cell = layer.NextCell(0);
        CPaintCell value = cell ? *cell : CPaintCell{};
        const CPaintCell* other = source->second->NextCell(0);
        if (other && x < weight.GetWidth() && y < weight.GetHeight()) {
          const uint32_t m = weight.GetRow(y)[x];
          if (m != 0)
            value.LerpToward(*other, 255 - (255 - (m >> 8)) * (255 - (m & 0xFF)) / 255);
        }
        std::memcpy(out++, &value, sizeof value);
      }
    }
  } else if (CImage16* maskImage = m_canvas ? m_canvas->GetSelectionMask() : nullptr) {
    CImNav16 mask(maskImage);
    if (!mask.IsValid()) {
      m_bufferBroken = 1;
      return true;
    }
    const int right = std::min(block.right, mask.GetWidth());
    const int bottom = std::min(block.bottom, mask.GetHeight());
    uint8_t* out = room;
    for (int y = block.top; y < bottom; ++y) {
      const uint16_t* row = mask.GetRow(y);
      for (int x = block.left; x < right; ++x) *out++ = static_cast<uint8_t>(row[x] >> 8);
    }
  }
  BufferedHeader().n += 1;
  m_fill += size;
  return true;
}

void CDWKUndoManager::FlushBufferedRecord() {
  if (m_fill == 0) {
    ClearBlockMap();
    return;
  }
  SUndoRecordHeader header = BufferedHeader();
  // A stroke that painted nothing is kept all the same after the layer
  // change made for it: that record takes the one after it as its own half,
  // which would otherwise be the next command's.
  const bool nothingToKeep = (header.kind == undo_kind::kPaintBlocks &&
                              !IsChainedUndoKind(PeekPreviousKind())) ||
                             m_continuation;
  m_continuation = 0;
  if (nothingToKeep && header.n == 0 && !m_bufferBroken) {
    m_fill = 0;
    ClearBlockMap();
    return;
  }
  const bool broken = m_bufferBroken != 0;
  DiscardRedo();
  bool written = false;
  if (!broken && m_levelFile.IsOpen()) {
    if (IsSelectionUndoKind(header.kind)) header.value2 = SelectionActive();
    std::memcpy(m_recordBuffer.GetBuffer() + m_fill, &header, sizeof header);
    const int64_t total = m_fill + static_cast<int64_t>(sizeof header);
    written = m_levelFile.SetPosition(m_position) == kResultSuccess &&
              m_levelFile.Write(m_recordBuffer.GetBuffer(), static_cast<int>(total)) ==
                  kResultSuccess;
  }
  m_fill = 0;
  m_bufferBroken = 0;
  ClearBlockMap();
  if (!written) {
    // A change without its record cannot be undone, nor anything before it.
    EndHistory();
    return;
  }
  m_position = m_levelFile.GetPosition();
  m_levelEnds[m_currentLevel] = m_position;
  Notify();
}
