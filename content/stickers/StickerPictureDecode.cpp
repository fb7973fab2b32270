#include "content/stickers/StickerPictureDecode.h"

#include "content/stickers/Sticker.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"

int DecodeStickerPicture(tCStream* stream, int64_t size, CImageBase* image) {
  if (!stream || !image) return kResultBadParameter;
  // The decoder reads from its own copy, so that it cannot run on into the
  // chunks that follow.
  tCMemFile payload;
  if (size <= 0 || payload.CopyFrom(stream, stream->GetPosition(), size) != kResultSuccess ||
      payload.GetLength() != size || payload.SetPosition(0) != kResultSuccess)
    return kResultReadWriteFailed;
  if (const int result = LoadImageFromStream(&payload, image, nullptr)) return result;
  if (image->GetWidth() > CSticker::kMaxPlaneSide || image->GetHeight() > CSticker::kMaxPlaneSide) {
    image->FreePixels();
    return kResultBadParameter;
  }
  return kResultSuccess;
}
