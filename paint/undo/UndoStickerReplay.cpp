/*
 * Replays sticker records directly in m_recordBuffer, where the entries begin 16 bytes in and each
 * starts with a 4-byte sticker index followed by its parameters. ReplayStickerRecord finds or
 * remakes the sticker layer, applies the entries one by one, and renders the collected region once
 * at the end. Changes and moves swap parameters with the entry, so the altered record must be
 * written back for the opposite step to find the replaced values.
 */
#include <cstring>
#include <optional>

#include "framework/base/Progress.h"
#include "framework/imaging/Region.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerTexts.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/StickerParams.h"
#include "paint/undo/UndoManager.h"

// Sticker steps: stickers added or removed are put in or taken out again;
// changed ones exchange their parameters with the record, which then keeps
// the replaced ones.

namespace {

constexpr uint32_t kMessageRedraw = 0xFF001001u;

}  // namespace

// Sets replaced only to true, so the caller must start it as false. Returns null when there is no
// layer at index or no sticker layer could be put there.
CStickerLayerAccess* CDWKUndoManager::StickerLayerForRecord(int index, bool* replaced) {
  CLayerManager* manager = Manager();
  CLayerBase* layer = manager->GetLayer(index);
  if (!layer) return nullptr;
  // A layer taken for another kind since cannot hold the stickers: a fresh
  // sticker layer takes its place.
  if (layer->IsFresh() || layer->GetKind() != CLayerBase::kKindSticker) {
    const int kept = manager->ClampCurrentIndex();
    manager->DeleteLayer(index);
    manager->AddLayer(0, 0, CLayerBase::kKindSticker, index, 0);
    manager->SetCurrentLayer(kept);
    *replaced = true;
    layer = manager->GetLayer(index);
  }
  if (!layer || layer->GetKind() != CLayerBase::kKindSticker) return nullptr;
  return dynamic_cast<CStickerLayerAccess*>(layer);
}

void CDWKUndoManager::ExchangeStickerParams(CStickerLayerAccess& stickers, uint8_t* stored,
                                            int index, CRegion* region) {
  const SStickerParams* current = stickers.GetStickerParams(index);
  if (!current) return;
  // Copied before SetStickerParams, which may change what current points to. The memcpy calls are
  // needed because the parameters sit at an arbitrary byte offset in the record.
  const SStickerParams replaced(*current);
  SStickerParams wanted;
  std::memcpy(&wanted, stored, sizeof wanted);
  stickers.SetStickerParams(wanted, index, region, 0);
  std::memcpy(stored, &replaced, sizeof replaced);
}

int CDWKUndoManager::ReplayStickerRecord(int undo) {
  const SUndoRecordHeader header = BufferedHeader();
  const int entrySize = UndoEntrySize(header.kind);
  const int64_t size = int64_t{header.n} * entrySize + 32;
  bool replaced = false;
  CStickerLayerAccess* stickers = StickerLayerForRecord(header.value1, &replaced);
  if (!stickers) {
    // Passed over both ways, as a paint record without its layer.
    if (!undo) m_position += size;
    m_fill = 0;
    return kResultBadParameter;
  }
  m_canvas->ResetDirtySpans();
  CRegion region;
  const tCString title = LayerText(layer_text::kStickerStepTitle);
  std::optional<tCProgress> progress;
  progress.emplace(2 * header.n, title, kProgressBar);
  const bool adds = header.kind == undo_kind::kStickersAdded;
  for (int step = 0; step < header.n; ++step) {
    // With three entries the redo takes 0, 1, 2 and the undo 2, 1, 0, because each index holds for
    // the sticker list as the entries before it left it.
    const int i = undo ? header.n - 1 - step : step;
    uint8_t* entry = m_recordBuffer.GetBuffer() + 16 + int64_t{entrySize} * i;
    int32_t index = 0;
    std::memcpy(&index, entry, 4);
    uint8_t* params = entry + 4;
    tCRect area;
    switch (header.kind) {
      case undo_kind::kStickersAdded:
      case undo_kind::kStickersRemoved:
        // Undo takes out what was added and puts back what was removed.
        if (adds == (undo != 0)) {
          // Reached by the undo of an addition and the redo of a removal; the other two pairings
          // insert.
          stickers->RemoveSticker(index, &area, 0);
        } else {
          SStickerParams stored;
          std::memcpy(&stored, params, sizeof stored);
          stickers->InsertSticker(stored, index, &area, 0);
        }
        break;
      case undo_kind::kStickersChanged:
        ExchangeStickerParams(*stickers, params, index, &region);
        break;
      default: {
        int32_t other = 0;
        std::memcpy(&other, params + sizeof(SStickerParams), 4);
        // With index 1 and other 4, the redo swaps parameters at 1 and moves the sticker to 4; the
        // undo finds it at 4 and moves it back to 1.
        const int at = undo ? other : index;
        if (stickers->GetStickerParams(at)) {
          ExchangeStickerParams(*stickers, params, at, &region);
          stickers->MoveSticker(at, undo ? index : other);
        }
      }
    }
    // Only adding and removing fill area; the exchanges are handed the region itself.
    if (area.right > area.left && area.bottom > area.top) region.AddRect(area);
    progress->Advance(1);
  }
  if (header.kind == undo_kind::kStickersChanged || header.kind == undo_kind::kStickerMoved) {
    if (const int result = WriteBackRecord(size, undo)) {
      // The stickers keep what they took; the history cannot follow them.
      EndHistory();
      return result;
    }
  } else {
    if (!undo) m_position += size;
    m_fill = 0;
  }
  progress.reset();
  const int rendered = region.GetRectList().GetCount() + stickers->GetStickerCount();
  // Starts half done, as the first bar spent n of its 2n steps: 3 rectangles and 5 stickers give a
  // total of 16, starting at 8.
  tCProgress rendering(2 * rendered, title, kProgressBar);
  rendering.Advance(rendered);
  stickers->RenderRegion(region, &rendering);
  if (replaced) SendToBackdrop(kMessageRedraw, this, 1);
  return kResultSuccess;
}
