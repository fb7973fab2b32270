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
  // Refused from its header: a few megabytes of picture can claim gigabytes
  // of pixels, which would be decoded only to be thrown away.
  const int result = LoadImageWithin(&payload, image, nullptr, {1, CSticker::kMaxPlaneSide});
  if (result == kResultBadParameter) image->FreePixels();
  return result;
}
