// The sticker spray's single sticker as a sheet of one sticker, which the
// stroke places as it places any sheet's: dark ink whose cover is the
// sticker's coverage. The sheets made stay while the tool lives, so that
// stickers placed from an earlier single sticker still find theirs.
#include <memory>
#include <new>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/imaging/Image.h"
#include "tools/StickerGun.h"

namespace {

// The coverage as the alpha of black ink.
CImage* InkOfCoverage(const CImage8& coverage) {
  const int width = coverage.GetWidth(), height = coverage.GetHeight();
  auto ink = std::unique_ptr<CImage>(new (std::nothrow) CImage(width, height));
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  auto& source = const_cast<CImage8&>(coverage);
  if (!ink || !ink->HasPixels() || ink->LockAllPixels(&to)) return nullptr;
  if (source.LockAllPixels(&from)) {
    ink->UnlockAllPixels();
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(to + int64_t{y} * ink->GetRowBytes());
    const uint8_t* cover = from + int64_t{y} * source.GetRowBytes();
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint32_t>(cover[x]) << 24;
  }
  source.UnlockAllPixels();
  ink->UnlockAllPixels();
  return ink.release();
}

}  // namespace

CStickerSheet* CStickerGun::SingleStickerSheet() {
  if (singleSheet || !singleSticker) return singleSheet;
  auto sheet = std::unique_ptr<CStickerSheet>(new (std::nothrow) CStickerSheet());
  CImage* ink = InkOfCoverage(*singleSticker);
  if (!sheet || !ink) {
    delete ink;
    return nullptr;
  }
  sheet->SetName(singleStickerName);
  if (sheet->MakeFromImage(ink)) {
    // A sheet that failed after its sticker took the picture frees it.
    const CSticker* sticker = sheet->GetSticker(0);
    if (!sticker || sticker->GetPlane(4) != ink) delete ink;
    return nullptr;
  }
  madeSheets.push_back(std::move(sheet));
  singleSheet = madeSheets.back().get();
  return singleSheet;
}

void CStickerGun::ForgetMadeSheets() {
  if (CStickerSheetTable* table = CStickerSheetTable::Installed())
    for (const auto& sheet : madeSheets) table->Remove(sheet.get());
  madeSheets.clear();
  singleSheet = nullptr;
}
