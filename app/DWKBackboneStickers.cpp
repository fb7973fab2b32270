// The sticker sheets in painting files: the sticker manager writes the
// sheets the painting uses and reads them back before the layers.
#include "app/DWKBackbone.h"
#include "content/stickers/StickerManager.h"
#include "framework/base/Stream.h"

int CDWKBackbone::CPaintingServices::WriteStickerSheets(tCStream* stream) {
  CStickerManager* stickers = m_owner.m_stickers.get();
  return stickers ? stickers->WritePaintingRecord(stream) : 0;
}

void CDWKBackbone::CPaintingServices::ApplyStickerSheets(tCStream* data,
                                                         const SPaintingByteRange& record,
                                                         tCString* skipped) {
  CStickerManager* stickers = m_owner.m_stickers.get();
  if (!stickers || !data) return;
  // The sheets of the painting before go; the library's stay.
  stickers->OnMessage(CStickerManager::kMessagePaintingStarts, &m_owner, 0, 1);
  if (data->SetPosition(record.begin) ||
      stickers->ReadPaintingRecord(data, record.end - record.begin) != 0)
    if (skipped) *skipped += tCString(u"Sticker sheets\n");
}
