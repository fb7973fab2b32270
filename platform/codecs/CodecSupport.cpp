/*
 * Holds the size limits and stream loops that the codecs build on. A decoder hands the sides from
 * its header to AllocateDecoded, which applies the caller's bounds, then the fixed bounds and the
 * data ratio, and only then allocates. An encoder passes its rows through RowsForEncoder to get a
 * pixel format it can write. The stream helpers turn partial transfers and failed seeks into plain
 * success or failure, and keep no state besides the stream's own position.
 */
#include "platform/codecs/CodecSupport.h"

#include <cstring>
#include <new>

#include "platform/codecs/CodecResult.h"

namespace platform {

int CheckDecodedSize(int64_t width, int64_t height, int bytesPerPixel, uint64_t dataBytes,
                     int64_t maxRatio) {
  if (width < 1 || height < 1) return kCodecDamaged;
  if (width > kMaxDecodedSide || height > kMaxDecodedSide) return kCodecTooLarge;
  // Both sides are at most 16 bits, so the product cannot overflow.
  const int64_t bytes = width * height * bytesPerPixel;
  if (bytes > kMaxDecodedBytes) return kCodecTooLarge;
  // Capping dataBytes first keeps the multiplication within 64 bits, and pixels beyond the cap
  // were refused above anyway. With a ratio of 32, for example, 10 bytes of data can yield at most
  // 320 bytes of pixels.
  const uint64_t reachable = dataBytes > static_cast<uint64_t>(kMaxDecodedBytes)
                                 ? static_cast<uint64_t>(kMaxDecodedBytes)
                                 : dataBytes * static_cast<uint64_t>(maxRatio);
  if (static_cast<uint64_t>(bytes) > reachable) return kCodecTooLarge;
  return kCodecOk;
}

int CheckCallerSides(const DecodedImage& image, int64_t width, int64_t height) {
  const int64_t smallest = image.smallestSide;
  const int64_t largest = image.largestSide;
  // A bound of zero or less means that the caller set none.
  if (smallest > 0 && (width < smallest || height < smallest)) return kCodecTooLarge;
  if (largest > 0 && (width > largest || height > largest)) return kCodecTooLarge;
  // Sides within the codec's 16 bits cannot overflow the product.
  if (width > kMaxDecodedSide || height > kMaxDecodedSide) return kCodecTooLarge;
  // Counts 4 bytes a pixel whatever the decoded format, so 100 x 100 grey pixels count as 40000
  // bytes.
  if (image.largestBytes > 0 && width * height * 4 > image.largestBytes) return kCodecTooLarge;
  return kCodecOk;
}

int AllocateDecoded(DecodedImage* image, int64_t width, int64_t height, PixelFormat format,
                    uint64_t dataBytes, int64_t maxRatio) {
  if (const int result = CheckCallerSides(*image, width, height)) return result;
  const int bytesPerPixel = BytesPerPixel(format);
  if (const int result = CheckDecodedSize(width, height, bytesPerPixel, dataBytes, maxRatio))
    return result;
  const size_t bytes = static_cast<size_t>(width * height * bytesPerPixel);
  image->pixels.reset(new (std::nothrow) uint8_t[bytes]);
  if (!image->pixels) return kCodecOutOfMemory;
  // Decoders rely on this: pixels they never write stay fully transparent in a 32-bit image.
  std::memset(image->pixels.get(), 0, bytes);
  // The sides and format are set only once the pixels exist, so they describe a buffer of matching
  // size.
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->format = format;
  return kCodecOk;
}

int RowsForEncoder(const PixelRows& rows, bool keep16, std::unique_ptr<uint8_t[]>& storage,
                   PixelRows* out) {
  *out = rows;
  // The copied description still points at the caller's pixels here, and storage stays untouched.
  if (rows.format != PixelFormat::kGrey16 || keep16) return kCodecOk;
  const size_t width = static_cast<size_t>(rows.width);
  storage.reset(new (std::nothrow) uint8_t[width * static_cast<size_t>(rows.height)]);
  if (!storage) return kCodecOutOfMemory;
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* source = rows.pixels + y * rows.stride;
    uint8_t* target = storage.get() + y * width;
    for (size_t x = 0; x < width; ++x) target[x] = source[2 * x + 1];  // the high byte
  }
  // From here on out points into storage, so storage must outlive the use of out. The new rows are
  // packed without padding.
  out->pixels = storage.get();
  out->stride = static_cast<ptrdiff_t>(width);
  out->format = PixelFormat::kGrey8;
  return kCodecOk;
}

bool ReadFully(IStream* stream, void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // The stream counts in 32 bits, so larger requests go in steps of 1 GiB.
    const uint32_t step = count > 0x40000000 ? 0x40000000 : static_cast<uint32_t>(count);
    uint32_t got = 0;
    // A short read is no failure and the loop asks for the rest. A read of nothing is one, or the
    // loop would never end at the end of the data.
    if (stream->Read(bytes, step, &got) != kStreamOk || got == 0) return false;
    bytes += got;
    count -= got;
  }
  return true;
}

bool WriteFully(IStream* stream, const void* buffer, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const uint32_t step = count > 0x40000000 ? 0x40000000 : static_cast<uint32_t>(count);
    uint32_t wrote = 0;
    // Writing nothing while reporting success counts as failure, since the loop would otherwise
    // spin.
    if (stream->Write(bytes, step, &wrote) != kStreamOk || wrote == 0) return false;
    bytes += wrote;
    count -= wrote;
  }
  return true;
}

int64_t StreamPosition(IStream* stream) {
  uint64_t position = 0;
  if (stream->Seek(0, kStreamSeekCurrent, &position) != kStreamOk) return -1;
  // A position too large for the signed type turns negative, which callers treat as a failure too.
  return static_cast<int64_t>(position);
}

bool SeekTo(IStream* stream, uint64_t position) {
  // Seek takes a signed offset, so a larger position would arrive as a negative one.
  if (position > static_cast<uint64_t>(INT64_MAX)) return false;
  return stream->Seek(static_cast<int64_t>(position), kStreamSeekSet, nullptr) == kStreamOk;
}

uint64_t BytesLeft(IStream* stream) {
  const int64_t position = StreamPosition(stream);
  uint64_t end = 0;
  if (position < 0 || stream->Seek(0, kStreamSeekEnd, &end) != kStreamOk) return 0;
  SeekTo(stream, static_cast<uint64_t>(position));
  // A position beyond the end gives 0 instead of wrapping round to a huge count.
  return end > static_cast<uint64_t>(position) ? end - static_cast<uint64_t>(position) : 0;
}

}  // namespace platform
