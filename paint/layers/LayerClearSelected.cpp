// Deleting the selected part of a layer: paint fades by how strongly each
// cell is selected, placed stickers go where their position is selected.
#include <algorithm>
#include <cmath>

#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerRecorder.h"
#include "paint/layers/LayerTexts.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/StickerParams.h"

using namespace layer_kinds;
using namespace layer_message;

namespace {

// Sent to the backbone with the layer index: its content changed.
constexpr uint32_t kLayerContentChanged = 0xFF000011u;
// The undo records the clear writes.
constexpr int kPaintBlocksRecord = 0;
constexpr int kStickersRemovedRecord = 28;
// The high byte of a mask value: 0 fully selected, 255 not at all.
constexpr int kUnselected = 255;
// A sticker goes when its place is more than half selected.
constexpr int kStickerSelected = 0x80;

// Moves every selected cell toward the empty cell by its selected amount,
// each cell's block handed to the record before it changes; the record
// begins with the first change, so that a clear that changes nothing
// leaves no step to undo. The box of changed cells grows in place.
void FadeSelectedCells(CLayerManager& manager, CImNav16& mask, CPaintCellMap& map,
                       CLayerRecorder* recorder, int recordIndex, tCRect& changed) {
  const bool guarded = manager.GetProtectionBackupActive() && recordIndex == manager.GetCurrentIndex();
  CPaintCellNav cells(&map);
  CPaintCellNav before(&map);
  const int width = std::min(mask.GetWidth(), cells.GetWidth());
  const int height = std::min(mask.GetHeight(), cells.GetHeight());
  const CPaintCell empty{};
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = mask.GetRow(y);
    cells.Seek(0, y, 0);
    for (int x = 0; x < width; ++x) {
      CPaintCell* cell = cells.NextCell(0);
      const int w = row[x] >> 8;
      if (!cell || w == kUnselected || (cell->colour >> 24) == 0) continue;
      // Kept for the stencils, which take back what they cover.
      if (guarded && manager.BackUpForProtection(tCRect(x, y, x + 1, y + 1))) continue;
      if (recorder) {
        if (changed.left > changed.right) recorder->BeginLayerRecord(kPaintBlocksRecord, recordIndex);
        recorder->RecordLayerArea(tCRect(x, y, x + 1, y + 1), &before);
        before.ReleaseTiles();
      }
      cell->LerpToward(empty, static_cast<uint32_t>(kUnselected - w));
      changed = {std::min(changed.left, x), std::min(changed.top, y),
                 std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
    }
  }
  cells.ReleaseTiles();
}

}  // namespace

int CLayerManager::ClearSelectedArea(int index) {
  const int count = layers.GetCount();
  if (count == 0) return kResultSuccess;
  index = ClampUnsigned(index, count);
  CLayerBase* layer = layers[index];
  if (!canvas || canvas->GetSelectionMode() == 0) {
    SendToBackbone(kClearLayer, this, index);
    return kResultSuccess;
  }
  CImNav16 mask(canvas->GetSelectionMask());
  if (!mask.IsValid()) return kResultOutOfMemory;
  const int kind = KindOf(layer);
  if (kind == CLayerBase::kKindPaint) return ClearSelectedPaint(index, mask);
  if (kind == CLayerBase::kKindSticker) return ClearSelectedStickers(index, mask);
  return kResultSuccess;
}

int CLayerManager::ClearSelectedPaint(int index, CImNav16& mask) {
  auto* paint = dynamic_cast<CLayer*>(layers[index]);
  CPaintCellMap* map = paint ? paint->GetPaintCellMap() : nullptr;
  if (!map || !map->IsSized()) return kResultOutOfMemory;
  CLayerRecorder* recorder = Recorder();
  tCRect changed(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  FadeSelectedCells(*this, mask, *map, recorder, index, changed);
  const bool anyChanged = changed.left < changed.right;
  if (recorder && anyChanged) recorder->FlushLayerRecord();
  // The stencils take back what they cover before emptied tiles go.
  if (anyChanged && GetProtectionBackupActive()) Announce();
  map->FreeEmptyTiles();
  // The layer's preview follows the change.
  if (anyChanged) paint->AddDirtyRect(changed);
  // Without a view there is nothing on screen to bring up to date.
  if (anyChanged && canvas->GetWidget()) {
    canvas->ResetDirtySpans();
    canvas->MarkDirtyRect(changed.left, changed.top, changed.right, changed.bottom);
    const int redrawn = canvas->RenderDirtyAndRedraw(
        tCRect(changed.left, changed.top, changed.right - 1, changed.bottom - 1));
    canvas->ResetDirtySpans();
    if (redrawn) return redrawn;
  }
  SendToBackbone(kLayerContentChanged, this, index);
  return kResultSuccess;
}

int CLayerManager::ClearSelectedStickers(int index, CImNav16& mask) {
  auto* stickers = dynamic_cast<CStickerLayerAccess*>(layers[index]);
  if (!stickers) return kResultSuccess;
  canvas->ResetDirtySpans();
  CLayerRecorder* recorder = Recorder();
  CRegion removedArea;
  int removed = 0;
  for (int i = stickers->GetStickerCount() - 1; i >= 0; --i) {
    tCPointF place;
    // A layer that cannot tell where its stickers lie keeps all of them.
    if (stickers->GetStickerPosition(i, &place)) break;
    const double x = std::nearbyint(place.x);
    const double y = std::nearbyint(place.y);
    if (!(x >= 0 && y >= 0 && x < mask.GetWidth() && y < mask.GetHeight())) continue;
    if ((mask.GetRow(static_cast<int>(y))[static_cast<int>(x)] >> 8) >= kStickerSelected) continue;
    const SStickerParams* params = stickers->GetStickerParams(i);
    if (!params) continue;
    const SStickerParams kept = *params;
    tCRect area;
    if (stickers->RemoveSticker(i, &area, 1)) break;
    if (recorder && removed == 0) recorder->BeginLayerRecord(kStickersRemovedRecord, index);
    if (recorder) recorder->RecordRemovedSticker(i, kept);
    ++removed;
    removedArea.AddRect(area);
  }
  if (removed == 0) return kResultSuccess;
  if (recorder) recorder->FlushLayerRecord();
  const int total = 2 * (removedArea.GetRectList().GetCount() + stickers->GetStickerCount());
  tCProgress progress(total, LayerText(layer_text::kStickerStepTitle), kProgressBar);
  progress.Advance(total / 2);
  return stickers->RenderRegion(removedArea, &progress);
}
