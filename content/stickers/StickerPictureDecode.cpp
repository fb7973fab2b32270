#include "content/stickers/StickerPictureDecode.h"

#include "content/stickers/Sticker.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"

int DecodeStickerPicture(tCStream* stream, int64_t size, CImageBase* image, int64_t* bytesLeft) {
  if (!stream || !image) return kResultBadParameter;
  // The decoder reads from its own copy, so that it cannot run on into the
  // chunks that follow.
  tCMemFile payload;
  if (size <= 0 || payload.CopyFrom(stream, stream->GetPosition(), size) != kResultSuccess ||
      payload.GetLength() != size || payload.SetPosition(0) != kResultSuccess)
    return kResultReadWriteFailed;
  // Refused from its header: a few megabytes of picture can claim gigabytes
  // of pixels, which would be decoded only to be thrown away.
  ImageSideBounds bounds{1, CSticker::kMaxPlaneSide};
  const int64_t bytesPerPixel = image->GetBitsPerElement() / 8;
  if (bytesLeft) {
    if (*bytesLeft < 1) {
      *bytesLeft = -1;
      return kResultBadParameter;
    }
    // The bound counts 32-bit pixels.
    bounds.largestBytes = *bytesLeft * 4 / bytesPerPixel;
  }
  const int result = LoadImageWithin(&payload, image, nullptr, bounds);
  if (result == kResultBadParameter) image->FreePixels();
  if (!bytesLeft) return result;
  if (result == kResultSuccess)
    *bytesLeft -= int64_t{image->GetWidth()} * image->GetHeight() * bytesPerPixel;
  else if (result == kResultBadParameter && payload.SetPosition(0) == kResultSuccess &&
           IsLoadableImage(&payload))
    *bytesLeft = -1;
  return result;
}
