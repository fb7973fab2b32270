/*
 * Scales an image down or up to a small JPEG and writes it behind a fixed record of its dimensions
 * and sizes. The JPEG goes to memory first, because its length is a field that precedes it.
 * Nothing reaches the output until scaling and encoding have both succeeded, but a failed write
 * can leave part of the record behind.
 */
#include "document/PsdThumbnail.h"

#include <algorithm>
#include <cmath>

#include "document/PsdBytes.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/Resampling.h"

namespace {

constexpr float kThumbnailSide = 112.0f;
constexpr int kThumbnailFormat = 1;
constexpr int kThumbnailBits = 24;
const ImageSaveOptions kThumbnailOptions{85, 72, 72};

}  // namespace

int PsdWriteThumbnailData(tCStream* data, CImageBase* image) {
  if (!image || !image->HasPixels()) return kResultSuccess;
  // The longer side sets the scale for both, so a 1000 by 500 image becomes 112 by 56.
  const float scale =
      kThumbnailSide / static_cast<float>(std::max(image->GetWidth(), image->GetHeight()));
  // A side that would round to nothing keeps one pixel, so that a thin
  // picture still gets a thumbnail and can be saved.
  const int width = std::max(1, static_cast<int>(std::lround(image->GetWidth() * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(image->GetHeight() * scale)));
  CImage thumbnail(width, height);
  if (!thumbnail.HasPixels()) return kResultOutOfMemory;
  if (const int result = ResampleImage(&thumbnail, image, 1)) return result;
  tCMemFile encoded;
  if (const int result = SaveImageWithEncoder(&encoded, &thumbnail, u"JPG", kThumbnailOptions))
    return result;
  // Rows are counted as padded to whole 32-bit words: 75 pixels need 1800 bits, which round up to
  // 57 words, or 228 bytes.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * kThumbnailBits + 31) / 32 * 4;
  const int64_t encodedSize = encoded.GetDataSize();
  const uint32_t fields[] = {kThumbnailFormat,
                             static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height),
                             rowBytes,
                             rowBytes * static_cast<uint32_t>(height),
                             static_cast<uint32_t>(encodedSize)};
  for (const uint32_t field : fields)
    if (const int result = PsdWriteUInt32(data, field)) return result;
  if (const int result = PsdWriteUInt16(data, kThumbnailBits)) return result;
  if (const int result = PsdWriteUInt16(data, 1)) return result;  // planes
  return data->Write(encoded.GetData(), static_cast<int>(encodedSize));
}
