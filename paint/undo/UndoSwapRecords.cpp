#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "framework/base/ChunkWalker.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/LayerBase.h"
#include "paint/LayerRecordTags.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"

// The steps applied by exchanging what the record keeps with what the
// painting holds now: the record then keeps the state it replaced, so the
// same bytes serve the undo and the redo.

namespace {

// The length of the layer's property record that stands at the stream's
// position: its chunks up to and with the property container that ends
// it. A text layer's record grows with its text, so a stored one may be
// longer or shorter than the one the layer writes now; fallback when the
// chunks do not end in a container.
int64_t StoredRecordSize(tCMemFile& stored, int64_t fallback) {
  const int64_t begin = stored.GetPosition();
  tCChunkWalker walk(&stored, begin, stored.GetLength());
  int64_t size = fallback;
  while (walk.Next()) {
    const auto tag = static_cast<uint32_t>(walk.Tag());
    if (tag == layer_tags::kPaintProperties || tag == layer_tags::kTextProperties ||
        tag == layer_tags::kGroupProperties) {
      size = walk.PayloadEnd() - begin;
      break;
    }
  }
  stored.SetPosition(begin);
  return size;
}

constexpr int kBlock = 16;
// Bounds of more cells than this show a progress report while redrawn.
constexpr int64_t kQuietRedrawCells = 360000;

// The block's cells clipped to the bounds; empty for a block outside,
// however far the stored coordinates lie.
tCRect BlockRect(const uint8_t* entry, const tCRect& bounds) {
  int32_t block[2];
  std::memcpy(block, entry, sizeof block);
  const auto clip = [](int64_t v, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(v, low, high));
  };
  const int64_t left = int64_t{block[0]} * kBlock;
  const int64_t top = int64_t{block[1]} * kBlock;
  const tCRect r(clip(left, bounds.left, bounds.right), clip(top, bounds.top, bounds.bottom),
                 clip(left + kBlock, bounds.left, bounds.right),
                 clip(top + kBlock, bounds.top, bounds.bottom));
  return r.right > r.left && r.bottom > r.top ? r : tCRect();
}

}  // namespace

void CDWKUndoManager::SwapTileBlock(uint8_t* entry, tCRect* changed, CPaintCellMap& map) {
  *changed = BlockRect(entry, map.GetBounds());
  const tCRect& r = *changed;
  if (r.right <= r.left) return;
  auto* stored = reinterpret_cast<CPaintCell*>(entry + 8);
  const int width = r.right - r.left;
  const int count = width * (r.bottom - r.top);
  // A block lies inside one tile, since tiles are whole blocks wide and
  // high. A missing tile is made only for stored paint: empty cells facing
  // it are the same on both sides.
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(r.left, r.top), 1);
  if (!tile) {
    const bool paint = std::any_of(stored, stored + count, [](const CPaintCell& c) {
      return !c.IsEmpty();
    });
    if (!paint) return;
    tile = map.GetTile(map.GetTileIndex(r.left, r.top), 0);
  }
  uint8_t* pixels = nullptr;
  if (!tile || tile->LockAllPixels(&pixels) != 0 || !pixels) {
    *changed = tCRect();
    return;
  }
  auto* cells = reinterpret_cast<CPaintCell*>(pixels);
  constexpr int kMask = CPaintCellMap::kTileSize - 1;
  for (int y = r.top; y < r.bottom; ++y) {
    CPaintCell* row = cells + ((y & kMask) << CPaintCellMap::kTileShift) + (r.left & kMask);
    std::swap_ranges(stored, stored + width, row);
    stored += width;
  }
  tile->UnlockAllPixels();
}

int CDWKUndoManager::SwapTileRecord(std::vector<tCRect>* changed, CPaintCellMap& map, int undo) {
  changed->clear();
  const int n = BufferedHeader().n;
  const auto exchangeAll = [&](bool collect) {
    for (int i = 0; i < n; ++i) {
      tCRect block;
      SwapTileBlock(m_recordBuffer.GetBuffer() + 16 + int64_t{kPaintBlockEntrySize} * i, &block,
                    map);
      if (!collect || block.right <= block.left) continue;
      // The blocks of a record are disjoint, and a stroke keeps them row by
      // row: a block that continues the last run joins it.
      tCRect* last = changed->empty() ? nullptr : &changed->back();
      if (last && last->right == block.left && last->top == block.top &&
          last->bottom == block.bottom)
        last->right = block.right;
      else
        changed->push_back(block);
    }
  };
  exchangeAll(true);
  if (WriteBackRecord(int64_t{n} * kPaintBlockEntrySize + 32, undo) == kResultSuccess)
    return kResultSuccess;
  // The file may not hold the cells now replaced: the painting takes them
  // back so that both agree, and the steps before can no longer be trusted.
  exchangeAll(false);
  changed->clear();
  EndHistory();
  return kResultReadWriteFailed;
}

void CDWKUndoManager::ReplayPaintBlocks(int undo) {
  SUndoRecordHeader& header = BufferedHeader();
  CLayerManager* manager = Manager();
  const int64_t size = int64_t{header.n} * kPaintBlockEntrySize + 32;
  header.value1 = std::clamp(header.value1, 0, std::max(manager->GetLayerCount() - 1, 0));
  const int index = header.value1;
  auto* layer = dynamic_cast<CLayer*>(manager->GetLayer(index));
  CPaintCellMap* map = nullptr;
  if (layer && layer->GetKind() == CLayerBase::kKindPaint) {
    layer->SetFresh(0);
    map = layer->GetPaintCellMap();
  }
  if (!map || !map->IsSized() ||
      map->GetBounds() != tCRect(0, 0, m_canvas->GetWidth(), m_canvas->GetHeight())) {
    // Passed over both ways: a redo that stayed in front of it would meet
    // it again on every later redo.
    if (!undo) m_position += size;
    m_fill = 0;
    return;
  }
  std::vector<tCRect> changed;
  if (SwapTileRecord(&changed, *map, undo) != kResultSuccess) return;
  RedrawSwappedBlocks(changed, map->GetBounds(), index);
}

void CDWKUndoManager::RedrawSwappedBlocks(const std::vector<tCRect>& changed,
                                          const tCRect& bounds, int index) {
  if (changed.empty()) return;
  tCRect all = changed.front();
  for (const tCRect& r : changed) all = all.Union(r);
  std::optional<tCProgress> progress;
  if (int64_t{all.right - all.left} * (all.bottom - all.top) > kQuietRedrawCells)
    progress.emplace(static_cast<int>(changed.size()) + 1, tCString(), kProgressBar);
  m_canvas->ResetDirtySpans();
  for (const tCRect& r : changed) {
    m_canvas->MarkDirtyRect(std::max(r.left, bounds.left), std::max(r.top, bounds.top),
                            std::min(r.right, bounds.right), std::min(r.bottom, bounds.bottom));
    if (progress) progress->Advance(1);
  }
  // One cell around the blocks: the renderer's samples reach across.
  const tCRect grown(std::max(all.left - 1, bounds.left), std::max(all.top - 1, bounds.top),
                     std::min(all.right + 1, bounds.right),
                     std::min(all.bottom + 1, bounds.bottom));
  if (grown.right <= grown.left || grown.bottom <= grown.top) return;
  CLayerManager* manager = Manager();
  const int kept = manager->ClampCurrentIndex();
  manager->SetCurrentLayer(index);
  if (progress) progress->Advance(1);
  m_canvas->RenderDirtyAndRedraw(
      tCRect(grown.left, grown.top, grown.right - 1, grown.bottom - 1));
  manager->SetCurrentLayer(kept);
  SendToBackbone(kMessageLayerPaintReplayed, dynamic_cast<tCCmdTarget*>(m_canvas), index);
}

int CDWKUndoManager::WriteBackRecord(int64_t bytes, int undo) {
  if (bytes > INT32_MAX || m_levelFile.SetPosition(m_position) != kResultSuccess ||
      m_levelFile.Write(m_recordBuffer.GetBuffer(), static_cast<int>(bytes)) != kResultSuccess)
    return kResultReadWriteFailed;
  if (!undo) m_position = m_levelFile.GetPosition();
  m_fill = 0;
  return kResultSuccess;
}

void CDWKUndoManager::ExchangeMaskEntry(uint8_t* entry, CImNav16& mask) {
  const tCRect r = BlockRect(entry, tCRect(0, 0, mask.GetWidth(), mask.GetHeight()));
  uint8_t* stored = entry + 8;
  for (int y = r.top; y < r.bottom; ++y) {
    uint16_t* row = mask.GetRow(y);
    for (int x = r.left; x < r.right; ++x, ++stored) {
      // The low byte is the stencils': it stays whatever the step.
      const uint16_t value = row[x];
      row[x] = static_cast<uint16_t>((value & 0xFF) | *stored << 8);
      *stored = static_cast<uint8_t>(value >> 8);
    }
  }
}

int CDWKUndoManager::SwapSelectionRecord(int undo) {
  CImage16* image = m_canvas->GetSelectionMask();
  CImNav16 mask(image);
  if (!image || !mask.IsValid() || mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
    return kResultOutOfMemory;
  const SUndoRecordHeader header = BufferedHeader();
  const auto exchangeAll = [&] {
    for (int i = 0; i < header.n; ++i)
      ExchangeMaskEntry(m_recordBuffer.GetBuffer() + 16 + int64_t{kMaskBlockEntrySize} * i, mask);
  };
  exchangeAll();
  const int64_t bytes = int64_t{header.n} * kMaskBlockEntrySize + 32;
  if (const int result = WriteBackRecord(bytes, undo)) {
    // As for paint blocks: the mask takes its bytes back from the buffer.
    exchangeAll();
    EndHistory();
    return result;
  }
  mask.Release();
  m_canvas->ShowSelectionState(undo ? header.value1 : header.value2);
  return kResultSuccess;
}

void CDWKUndoManager::SwapLayerSnapshot(const SUndoRecordHeader& header, CUndoRecordBody& body) {
  int32_t count = 0;
  int32_t index = 0;
  if (!body.Read(&count) || !body.Read(&index)) return;
  CLayerManager* manager = Manager();
  tCProgress progress(100, tCString(), 1);
  tCStream* file = body.GetStream();
  const int64_t recordsAt = file->GetPosition();
  const int64_t storedSize = body.Left();
  CMemBlock block;
  if (storedSize > INT32_MAX ||
      (storedSize > 0 && !block.Resize(static_cast<int>(storedSize), 0)) ||
      (storedSize > 0 && file->ReadExact(block.GetBuffer(), storedSize) != kResultSuccess))
    return;
  tCMemFile stored(&block);
  tCMemFile current;
  const int layers = std::min(count, manager->GetLayerCount());
  // Each layer gives its state now before it takes the stored one; the
  // stored records are as long as the ones written now, layer for layer.
  const auto exchange = [&](CLayerBase* layer) {
    const int64_t before = current.GetDataSize();
    if (!layer || layer->WriteRecord(&current) != kResultSuccess) return;
    const int64_t at = stored.GetPosition();
    const int64_t size = StoredRecordSize(stored, current.GetDataSize() - before);
    layer->ReadRecord(&stored, size, &progress);
    stored.SetPosition(at + size);
  };
  if (index == -1) {
    for (int i = 0; i < layers; ++i) exchange(manager->GetLayer(i));
  } else {
    const int at = std::min(index, layers - 1);
    if (at < 0) return;
    CLayerBase* layer = manager->GetLayer(at);
    // A layer taken into use as another kind since the step cannot read the
    // record of the kind it had: a fresh one of that kind takes it. One that
    // is still of that kind keeps its paint and gives its own state to the
    // record, so that the step can be made again; a pending kind alone is
    // no reason to replace it.
    if (layer && layer->GetKind() != header.value2) {
      const int kept = manager->ClampCurrentIndex();
      manager->DeleteLayer(at);
      manager->AddLayer(0, 0, header.value2, at, 0);
      manager->SetCurrentLayer(kept);
    }
    exchange(manager->GetLayer(at));
  }
  if (current.GetDataSize() == storedSize) {
    if (file->SetPosition(recordsAt) == kResultSuccess)
      file->Write(current.GetData(), static_cast<int>(storedSize));
  } else {
    // A text that crossed a step of its fixed form since the snapshot.
    const int64_t start = recordsAt - 8 - static_cast<int64_t>(sizeof(SUndoRecordHeader));
    tCMemFile replacement;
    if (current.GetDataSize() > INT32_MAX || replacement.WriteInt32(count) != kResultSuccess ||
        replacement.WriteInt32(index) != kResultSuccess ||
        replacement.Write(current.GetData(), static_cast<int>(current.GetDataSize())) !=
            kResultSuccess ||
        RewriteStreamedRecord(start, int64_t{header.n} + 32, header, replacement) !=
            kResultSuccess)
      EndHistory();
  }
  manager->RefreshLayerStates();
  AnnounceStackChange();
}

// Writes a streamed record again at another length in place of the one at
// start, moving the records after it in this level by the difference.
int CDWKUndoManager::RewriteStreamedRecord(int64_t start, int64_t oldSize,
                                           const SUndoRecordHeader& header, tCMemFile& body) {
  const int64_t bodySize = body.GetDataSize();
  const int64_t end = GetLevelEnd(m_currentLevel);
  const int64_t tailStart = start + oldSize;
  if (bodySize > INT32_MAX - 32 || tailStart > end || end - tailStart > INT32_MAX)
    return kResultOutOfMemory;
  std::vector<uint8_t> tail(static_cast<size_t>(end - tailStart));
  SUndoRecordHeader written = header;
  written.n = static_cast<int32_t>(bodySize);
  int result = m_levelFile.SetPosition(tailStart);
  if (result == kResultSuccess && !tail.empty())
    result = m_levelFile.ReadExact(tail.data(), static_cast<int64_t>(tail.size()));
  if (result == kResultSuccess) result = m_levelFile.SetPosition(start);
  if (result == kResultSuccess) result = m_levelFile.Write(&written, sizeof written);
  if (result == kResultSuccess) result = m_levelFile.Write(body.GetData(), static_cast<int>(bodySize));
  if (result == kResultSuccess) result = m_levelFile.Write(&written, sizeof written);
  if (result == kResultSuccess && !tail.empty())
    result = m_levelFile.Write(tail.data(), static_cast<int>(tail.size()));
  if (result != kResultSuccess) return result;
  const int64_t delta = bodySize + 32 - oldSize;
  m_levelEnds[m_currentLevel] = end + delta;
  // After a redo the position stands past the record.
  if (m_position >= tailStart) m_position += delta;
  return kResultSuccess;
}
