// The pyramids of a whole sheet at once, as its preview draws every
// sticker small.
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/Result.h"

int CStickerSheet::BuildPyramids() {
  for (int i = 0; i < stickers.GetCount(); ++i)
    if (CSticker* sticker = stickers[i]) sticker->BuildPyramids();
  return kResultSuccess;
}
