// A sticker layer's stickers inside its record: written after the paint
// chunks, read back in place of them.
#include <algorithm>
#include <cmath>

#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerRecordTags.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerReadContext.h"

using namespace sticker_tags;

namespace {

// A selection mask cell is inside the selection below this high byte.
constexpr int kUnselectedHighByte = 128;

bool IsSelected(const CImNav16& mask, tCPointF at) {
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return false;
  const long x = std::lround(at.x);
  const long y = std::lround(at.y);
  const tCRect& r = mask.GetRect();
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  const uint16_t cell = mask.GetRow(static_cast<int>(y - r.top))[x - r.left];
  return (cell >> 8) < kUnselectedHighByte;
}

bool HasId(const uint8_t* id) {
  return std::any_of(id, id + CStickerSheet::kIdSize, [](uint8_t b) { return b != 0; });
}

CStickerManager* Manager(tCCmdTarget* asker) {
  CStickerManager* manager = nullptr;
  asker->QueryBackbone(CStickerManager::kQueryManager, asker, PayloadOf(&manager));
  return manager;
}

}  // namespace

int CStickerLayer::WriteExtra(tCStream* stream, CImNav16* mask) {
  if (!stream) return kResultBadParameter;
  tCMemFile list;
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    const StickerInstance& sticker = m_stickers[i];
    if (mask && !IsSelected(*mask, sticker.GetPosition())) continue;
    int64_t header = 0;
    if (const int begun = BeginChunk(&list, static_cast<int>(kSticker), &header)) return begun;
    if (const int written = sticker.WriteRecord(&list)) return written;
    if (const int ended = EndChunk(&list, header)) return ended;
  }
  // Written also when empty, so that a layer without stickers reopens as a
  // sticker layer and not as the paint a record without a list stands for.
  return WriteChunkData(stream, static_cast<int>(kStickerList), list.GetData(),
                        static_cast<int>(list.GetLength()));
}

int CStickerLayer::ReadTag(tCChunkWalker& walk, tCProgress* progress) {
  if (static_cast<uint32_t>(walk.Tag()) != kStickerList) return CLayer::ReadTag(walk, progress);
  const int read = ReadStickerList(walk);
  m_listState = read ? kStickerListUnreadable : kStickerListRead;
  // A painting file's reader keeps its paint copy for a list that did not
  // read; the clipboard and undo are told.
  if (GetLayerReadContext().layerIndex >= 0) return read == kResultOutOfMemory ? read : 0;
  if (read) return read;
  return ResolveStickerSheets(nullptr);
}

int CStickerLayer::ReadStickerList(tCChunkWalker& walk) {
  m_stickers.RemoveAll();
  // What the paint chunks brought gives way to the stickers.
  GetPaintCellMap()->ClearTiles();
  tCChunkWalker records = walk.Inner();
  while (records.Next()) {
    if (static_cast<uint32_t>(records.Tag()) != kSticker) return kResultReadWriteFailed;
    const StickerInstance blank;
    if (m_stickers.Add(blank) != kResultSuccess) return kResultOutOfMemory;
    if (const int read = m_stickers[m_stickers.GetCount() - 1].ReadRecord(records)) return read;
  }
  return records.Error() ? kResultReadWriteFailed : kResultSuccess;
}

int CStickerLayer::ResolveStickerSheets(tCString* skipped) {
  CStickerManager* manager = Manager(this);
  CStickerSheetTable* table = CStickerSheetTable::Installed();
  for (int i = 0; i < m_stickers.GetCount(); ++i) {
    StickerInstance& sticker = m_stickers[i];
    SStickerParams& p = sticker.params;
    if (HasId(sticker.sheetId)) {
      p.sheet = manager ? manager->SheetNumberFor(sticker.sheetId)
                        : table ? table->NumberFor(sticker.sheetId) : 0;
      // The table keeps the id from now on.
      if (p.sheet) std::fill(std::begin(sticker.sheetId), std::end(sticker.sheetId), 0);
    }
    const CStickerSheet* sheet = table ? table->Resolve(p.sheet) : nullptr;
    bool mended = sticker.indexMended != 0;
    if (sheet && p.stickerIndex < 0 && sticker.gridRow >= 0 && sticker.gridColumn >= 0) {
      const tCPoint grid = sheet->GetGridSize();
      if (grid.x > 0 && grid.y > 0) {
        const bool inside = sticker.gridRow < grid.y && sticker.gridColumn < grid.x;
        mended = mended || !inside;
        p.stickerIndex = inside ? grid.x * sticker.gridRow + sticker.gridColumn : 0;
      }
    }
    p.stickerIndex = std::max(p.stickerIndex, 0);
    if (sheet && p.stickerIndex >= sheet->GetStickerCount()) {
      mended = true;
      p.stickerIndex = 0;
    }
    sticker.indexMended = 0;
    sticker.gridRow = sticker.gridColumn = -1;
    if (mended && skipped) {
      const tCString name = GetName().IsEmpty() ? tCString(u"a sticker layer")
                                                : tCString(u"layer \"") + GetName() + u"\"";
      *skipped += tCString(u"Sticker ") + (i + 1) + u" of " + name +
                  u" (its sticker is not on its sheet: the sheet's first is shown)\n";
    }
    if (const int rendered = sticker.Render(1)) return rendered;
  }
  // The list's reading cleared the cells already.
  return RecompositeAll(nullptr);
}
