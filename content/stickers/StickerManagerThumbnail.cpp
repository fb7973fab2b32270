// A sheet's thumbnail for the library's panes, flattened onto their
// background when they ask for one.
#include <cstring>

#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// Moves b toward p by weight / 256. The larger value comes first in each subtraction, as unsigned
// numbers would wrap: p 200, b 100 and weight 129 give 100 + (13027 >> 8) = 150.
uint32_t FlattenChannel(uint32_t p, uint32_t b, uint32_t weight) {
  return p >= b ? b + (((p - b) * weight + 127) >> 8) : b - (((b - p) * weight + 127) >> 8);
}

PixelARGB Flattened(PixelARGB pixel, PixelARGB background) {
  const uint32_t a = pixel >> 24;
  if (a == 0) return background;
  if (a == 255) return pixel;
  if (((pixel ^ background) & 0x00FFFFFFu) == 0) return background;
  // Stretches alpha to suit the shift by 8: up to 127 the weight equals alpha, from 128 on it is
  // one more, so 128 gives 129 and 254 gives 255.
  const uint32_t weight = (a * 4227199u) >> 22;
  PixelARGB out = background & 0xFF000000u;
  for (const int shift : {16, 8, 0})
    out |= FlattenChannel((pixel >> shift) & 0xFFu, (background >> shift) & 0xFFu, weight) << shift;
  return out;
}

}  // namespace

int CStickerManager::DrawThumbnail(StickerThumbnailQuery* query) {
  CStickerSheet* sheet = FindQueried(query->sheetId, query->index);
  if (!sheet || !query->target || !query->target->HasPixels()) {
    // A sheet that is not found is no error: the target is cleared and the call succeeds.
    if (query->target && query->target->HasPixels()) CImNav(query->target).Fill(0);
    return kResultSuccess;
  }
  // The query carries the found sheet's id back to the caller.
  std::memcpy(query->sheetId, sheet->GetId(), CStickerSheet::kIdSize);
  // The preview comes with the header; a sticker needs the whole sheet.
  if (query->stickerIndex != -1) {
    if (const int loaded = sheet->EnsureLoaded()) return loaded;
  }
  if (const int drawn = sheet->DrawThumbnail(query->target, query->stickerIndex, query->rendered))
    return drawn;
  // A background with alpha 0 asks for no flattening, so the thumbnail keeps its own transparency.
  if ((query->background >> 24) == 0) return kResultSuccess;
  CImNav nav(query->target);
  if (!nav.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) row[x] = Flattened(row[x], query->background);
  }
  return kResultSuccess;
}
