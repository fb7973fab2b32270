/*
 * Answers a thumbnail request for a painting: Initialize keeps the stream, and GetThumbnail scans
 * it, decodes the stored picture and returns a new bitmap. ScanPainting drives the work through a
 * callback, whose true means only that the scan is over; whether a bitmap was made is told by the
 * pointer it fills. One CPNGReader is shared by scan and scaling, which is how a background colour
 * found on the way reaches the picture. Each object holds one count on the library from
 * construction to destruction.
 */
#include "shell/tn3thumb/TN3Thumb.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "shell/thumbreader/PNGReader.h"
#include "shell/thumbreader/PaintingScan.h"
#include "shell/thumbreader/ThumbFit.h"
#include "shell/tn3thumb/ThumbModule.h"

namespace {

constexpr uint32_t kLargestStoredThumbnail = 256;
constexpr int64_t kSmallestSide = 6;
constexpr int64_t kLargestSide = 100000;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Malloced = std::unique_ptr<T, FreeDeleter>;

// The larger preview when it directly follows the thumbnail whole;
// otherwise the thumbnail serves, as it does in the program's own preview.
PaintingChunk LargerPreviewOr(IThumbStream* stream, uint64_t end, const PaintingChunk& thumbnail) {
  // Past the 12-byte header and the payload, where the next chunk's header would begin.
  StreamSeekTo(stream, thumbnail.position + 12 + thumbnail.length);
  uint32_t tag = 0;
  PaintingChunk next;
  // On success the stream already stands at the preview's payload, ready for the caller to read.
  if (ReadChunkHeader(stream, end, &tag, &next) && tag == kTagLargePreview) return next;
  // The attempt moved the stream, so it goes back to the thumbnail's payload.
  StreamSeekTo(stream, thumbnail.position + 12);
  return thumbnail;
}

// A white bitmap of at least 6 x 6 with the fitted picture in its middle.
SThumbBitmap* MakeBitmap(const CPNGReader& reader, const uint32_t* decoded, int width,
                         int height, uint32_t size) {
  const ThumbSize fitted = FitIntoBox(width, height, size, size);
  // A 1000 x 20 picture asked for at 96 fits as 96 x 1; the bitmap becomes 96 x 6 and the picture
  // lies in row 2.
  const int64_t bw = std::max(fitted.width, kSmallestSide);
  const int64_t bh = std::max(fitted.height, kSmallestSide);
  // Header and pixels share one block, so a single free releases both.
  auto* bitmap = static_cast<SThumbBitmap*>(
      std::malloc(sizeof(SThumbBitmap) + static_cast<size_t>(bw * bh) * 4));
  if (!bitmap) return nullptr;
  bitmap->width = static_cast<int32_t>(bw);
  bitmap->height = static_cast<int32_t>(bh);
  bitmap->pixels = reinterpret_cast<uint32_t*>(bitmap + 1);
  std::fill_n(bitmap->pixels, bw * bh, 0xFFFFFFFFu);
  // Scale writes rows without gaps, so it needs its own buffer when the bitmap is wider than the
  // picture.
  Malloced<uint32_t> scaled(
      static_cast<uint32_t*>(std::malloc(static_cast<size_t>(fitted.width * fitted.height) * 4)));
  if (!scaled) return bitmap;
  reader.Scale(scaled.get(), fitted.width, fitted.height, decoded, width, height);
  const int64_t left = (bw - fitted.width) >> 1;
  const int64_t top = (bh - fitted.height) >> 1;
  for (int64_t y = 0; y < fitted.height; ++y)
    std::copy_n(scaled.get() + y * fitted.width, fitted.width,
                bitmap->pixels + (top + y) * bw + left);
  return bitmap;
}

}  // namespace

CTN3Thumb::CTN3Thumb() { DllAddRef(); }

CTN3Thumb::~CTN3Thumb() {
  if (stream_) stream_->Release();
  DllRelease();
}

int32_t CTN3Thumb::QueryInterface(const ThumbGuid& iid, void** out) {
  if (!out) return kThumbNoInterface;
  // The two interfaces are separate bases and can have different addresses, so each pointer is
  // cast to the one asked for before it becomes void*.
  if (iid == kIidThumbUnknown || iid == kIidInitializeWithStream) {
    *out = static_cast<IInitializeWithStream*>(this);
  } else if (iid == kIidThumbnailProvider) {
    *out = static_cast<IThumbnailProvider*>(this);
  } else {
    *out = nullptr;
    return kThumbNoInterface;
  }
  AddRef();
  return kThumbOk;
}

uint32_t CTN3Thumb::AddRef() { return ++references_; }

uint32_t CTN3Thumb::Release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

int32_t CTN3Thumb::Initialize(IThumbStream* stream, uint32_t) {
  // An object takes one stream only. The reference gained from the query below is held until the
  // destructor releases it.
  if (stream_) return kThumbUnexpected;
  if (!stream) return kThumbNoInterface;
  void* kept = nullptr;
  const int32_t result = stream->QueryInterface(kIidThumbStream, &kept);
  stream_ = static_cast<IThumbStream*>(kept);
  return result;
}

int32_t CTN3Thumb::GetThumbnail(uint32_t size, SThumbBitmap** bitmap, int* alphaType) {
  // Set before the checks, so it is filled in even when the call fails.
  if (alphaType) *alphaType = kThumbAlphaRgb;
  if (!stream_ || !bitmap || size == 0) return kThumbFail;
  CPNGReader reader;
  const uint64_t end = StreamLength(stream_);
  SThumbBitmap* made = nullptr;
  ScanPainting(stream_, &reader, [&](PaintingChunk& chunk) {
    // Up to 256 the stored thumbnail is used; from 257 on the larger preview is tried first.
    // Replacing chunk also tells the scan where to go on.
    if (size > kLargestStoredThumbnail) chunk = LargerPreviewOr(stream_, end, chunk);
    // A picture too large to take into memory is passed over like one
    // whose memory could not be had.
    if (chunk.length > CPNGReader::kMaxBytes) return false;
    Malloced<uint8_t> encoded(static_cast<uint8_t*>(std::malloc(chunk.length)));
    if (!encoded) return false;
    uint32_t read = 0;
    // The limit above keeps the length within 32 bits, so the cast loses nothing.
    stream_->Read(encoded.get(), static_cast<uint32_t>(chunk.length), &read);
    // A payload cut short ends the scan without a bitmap, and the call fails.
    if (read != chunk.length) return true;
    uint32_t* decoded = nullptr;
    int width = 0, height = 0;
    reader.Decode(encoded.get(), chunk.length, &decoded, &width, &height);
    // Takes ownership before the size check, so the early return frees the pixels too.
    const Malloced<uint32_t> picture(decoded);
    // The encoded bytes are no longer needed; freeing them now lowers the peak while the bitmap is
    // built.
    encoded.reset();
    // A side of 6 is refused and 7 is the smallest accepted; a failed decode, with sides of 0,
    // ends here as well.
    if (width <= kSmallestSide || width > kLargestSide || height <= kSmallestSide ||
        height > kLargestSide)
      return true;
    made = MakeBitmap(reader, picture.get(), width, height, size);
    return true;
  });
  if (!made) return kThumbFail;
  *bitmap = made;
  return kThumbOk;
}

int32_t CreateThumbnailObject(const ThumbGuid& iid, void** out) {
  auto* thumb = new (std::nothrow) CTN3Thumb;
  if (!thumb) return kThumbOutOfMemory;
  const int32_t result = thumb->QueryInterface(iid, out);
  // Drops the creator's own reference: after a successful query the caller's remains, after a
  // refused one the object is deleted.
  thumb->Release();
  return result;
}
