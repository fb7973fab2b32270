#include <algorithm>
#include <cstring>

#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"

// The steps applied by exchanging what the record keeps with what the
// painting holds now: the record then keeps the state it replaced, so the
// same bytes serve the undo and the redo.

namespace {

constexpr int kBlock = 16;

}  // namespace

int CDWKUndoManager::WriteBackRecord(int64_t bytes, int undo) {
  if (bytes > INT32_MAX || m_levelFile.SetPosition(m_position) != kResultSuccess ||
      m_levelFile.Write(m_recordBuffer.GetBuffer(), static_cast<int>(bytes)) != kResultSuccess)
    return kResultReadWriteFailed;
  if (!undo) m_position = m_levelFile.GetPosition();
  m_fill = 0;
  return kResultSuccess;
}

int CDWKUndoManager::SwapSelectionRecord(int undo) {
  CImage16* image = m_canvas->GetSelectionMask();
  CImNav16 mask(image);
  if (!image || !mask.IsValid() || mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
    return kResultOutOfMemory;
  const SUndoRecordHeader header = BufferedHeader();
  for (int i = 0; i < header.n; ++i) {
    uint8_t* entry = m_recordBuffer.GetBuffer() + 16 + int64_t{kMaskBlockEntrySize} * i;
    int32_t block[2];
    std::memcpy(block, entry, sizeof block);
    uint8_t* stored = entry + sizeof block;
    const int left = std::max(block[0] * kBlock, 0);
    const int top = std::max(block[1] * kBlock, 0);
    const int right = std::min(block[0] * kBlock + kBlock, mask.GetWidth());
    const int bottom = std::min(block[1] * kBlock + kBlock, mask.GetHeight());
    for (int y = top; y < bottom; ++y) {
      uint16_t* row = mask.GetRow(y);
      for (int x = left; x < right; ++x, ++stored) {
        // The low byte is the stencils': it stays whatever the step.
        const uint16_t value = row[x];
        row[x] = static_cast<uint16_t>((value & 0xFF) | *stored << 8);
        *stored = static_cast<uint8_t>(value >> 8);
      }
    }
  }
  mask.Release();
  const int64_t bytes = int64_t{header.n} * kMaskBlockEntrySize + 32;
  if (const int result = WriteBackRecord(bytes, undo)) return result;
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
    const int64_t size = current.GetDataSize() - before;
    const int64_t at = stored.GetPosition();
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
  // A record of another length than the state now cannot take it in
  // place; it stays as it was.
  if (current.GetDataSize() == storedSize && storedSize <= INT32_MAX &&
      file->SetPosition(recordsAt) == kResultSuccess)
    file->Write(current.GetData(), static_cast<int>(storedSize));
  manager->RefreshLayerStates();
  AnnounceStackChange();
}
