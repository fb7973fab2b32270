/*
 * Packs a 32-bit image into a PNG on several workers at once. EncodePngInBands locks the pixels,
 * cuts the rows into bands and posts one DeflateBand for each; a band filters, checksums and
 * deflates its own rows into its own buffer, so the workers share only the pixels they read. Once
 * all have finished, the calling thread joins the checksums in row order and writes the chunks. No
 * byte reaches the stream unless every band has succeeded.
 */
#include "document/PngBandEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kFilterSub = 1;
constexpr int kBytesPerPixel = 4;
// Fast enough for a save, small enough for previews.
constexpr int kLevel = 1;
constexpr int kMinRowsPerBand = 32;
// Bands per worker: uneven rows still spread over all of them.
constexpr int kBandsPerWorker = 2;

// The worker fills the fields from deflated down, and the calling thread reads them only after
// WaitAll has returned.
struct SBand {
  const uint8_t* pixels = nullptr;
  int rowBytes = 0;
  int width = 0;
  int first = 0;
  int end = 0;
  bool last = false;
  // Left unfilled: only the pages the deflater writes are ever touched.
  std::unique_ptr<uint8_t[]> deflated;
  size_t deflatedSize = 0;
  uLong adler = 1;
  uLong length = 0;
  int result = kResultSuccess;
};

// One row as the Sub filter gives it, pixels turned from memory BGRA into
// RGBA: each byte less the same byte of the pixel to its left.
void FilterRow(const uint8_t* from, int width, uint8_t* to) {
  *to++ = kFilterSub;
  // The first pixel has no left neighbour, so it is taken less zero and stored unchanged.
  uint8_t left[kBytesPerPixel] = {};
  for (int x = 0; x < width; ++x, from += kBytesPerPixel, to += kBytesPerPixel) {
    const uint8_t rgba[kBytesPerPixel] = {from[2], from[1], from[0], from[3]};
    for (int c = 0; c < kBytesPerPixel; ++c) {
      // The difference wraps at 256: 10 after 250 gives 16, and a reader adding 16 to 250 gets 10
      // again.
      to[c] = static_cast<uint8_t>(rgba[c] - left[c]);
      left[c] = rgba[c];
    }
  }
}

// The return value is 0 even on failure; what went wrong is left in band.result.
int DeflateBand(intptr_t argument) {
  SBand& band = *reinterpret_cast<SBand*>(argument);
  z_stream zip{};
  // Raw deflate: the zlib header and checksum are written once for all.
  if (deflateInit2(&zip, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    band.result = kResultOutOfMemory;
    return 0;
  }
  const uLong filteredBytes = static_cast<uLong>(band.width) * kBytesPerPixel + 1;
  std::vector<uint8_t> row(filteredBytes);
  // Room for the whole band is taken up front, because the loop below neither drains nor enlarges
  // the output.
  const uLong bound = deflateBound(&zip, filteredBytes * (band.end - band.first)) + 64;
  band.deflated.reset(new (std::nothrow) uint8_t[bound]);
  if (!band.deflated) {
    deflateEnd(&zip);
    band.result = kResultOutOfMemory;
    return 0;
  }
  zip.next_out = band.deflated.get();
  zip.avail_out = static_cast<uInt>(bound);
  int status = Z_OK;
  for (int y = band.first; y < band.end && status == Z_OK; ++y) {
    // Rows count from the top of the image, not of the band, since pixels is the same start for
    // every band.
    FilterRow(band.pixels + static_cast<size_t>(y) * band.rowBytes, band.width, row.data());
    band.adler = adler32(band.adler, row.data(), static_cast<uInt>(filteredBytes));
    band.length += filteredBytes;
    zip.next_in = row.data();
    zip.avail_in = static_cast<uInt>(filteredBytes);
    // A full flush ends a band on a whole byte without closing the stream, so the next band's
    // bytes can follow directly. Only the last band may finish, as readers stop at the final
    // block.
    const int flush = y + 1 < band.end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_FULL_FLUSH;
    status = deflate(&zip, flush);
    if (status == Z_STREAM_END) status = Z_OK;
    // Input is left over only when the output ran full, and going on would drop those bytes.
    if (zip.avail_in != 0) status = Z_BUF_ERROR;
  }
  if (status != Z_OK) band.result = kResultOutOfMemory;
  band.deflatedSize = bound - zip.avail_out;
  deflateEnd(&zip);
  return 0;
}

void PutBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// One PNG chunk: length, type, data, CRC of type and data.
int WritePngChunk(tCStream* out, const char type[4], const uint8_t* data, uint32_t size) {
  uint8_t head[8];
  PutBigEndian(head, size);
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // With a null pointer crc32 returns its starting value, which would discard the CRC of the type;
  // the empty IEND chunk therefore skips this call.
  if (size) crc = crc32(crc, data, size);
  uint8_t tail[4];
  PutBigEndian(tail, static_cast<uint32_t>(crc));
  int result = out->Write(head, 8);
  if (!result && size) result = out->Write(data, static_cast<int>(size));
  if (!result) result = out->Write(tail, 4);
  return result;
}

}  // namespace

int EncodePngInBands(CImage* image, int dotsPerInch, tCStream* out) {
  if (!image || !out || !image->HasPixels() || image->GetBitsPerElement() != 32)
    return kResultBadParameter;
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels) != 0 || !pixels) return kResultOutOfMemory;
  const int workers = std::max(1, tCJobGroup::GetWorkerCount());
  // With 8 workers, 1000 rows give 31, cut to 16 bands; 20 rows give 0, raised to 1.
  const int bandCount =
      std::clamp(height / kMinRowsPerBand, 1, workers * kBandsPerWorker);
  std::vector<SBand> bands(static_cast<size_t>(bandCount));
  for (int i = 0; i < bandCount; ++i) {
    SBand& band = bands[static_cast<size_t>(i)];
    band.pixels = pixels;
    band.rowBytes = image->GetRowBytes();
    band.width = width;
    // One band's end is computed like the next one's first, so no row is missed or done twice: 100
    // rows in 3 bands split at 33 and 66. The product is 64-bit so that it cannot overflow.
    band.first = static_cast<int>(static_cast<int64_t>(height) * i / bandCount);
    band.end = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / bandCount);
    band.last = i + 1 == bandCount;
  }
  {
    tCJobGroup group;
    // The jobs hold pointers into the vector, so it must not grow or go away before WaitAll
    // returns.
    for (SBand& band : bands) {
      if (group.PostFunction(DeflateBand, reinterpret_cast<intptr_t>(&band)) != 0)
        band.result = kResultOutOfMemory;
    }
    group.WaitAll();
  }
  // The workers read the locked pixels, so the unlock has to come after the wait.
  image->UnlockAllPixels();
  uLong adler = 1;
  for (const SBand& band : bands) {
    if (band.result) return band.result;
    // Order matters here: the checksum so far comes first, then the next band's with its unpacked
    // length.
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
  }

  uint8_t header[13];
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header + 4, static_cast<uint32_t>(height));
  const uint8_t kind[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filtered, no interlace
  std::memcpy(header + 8, kind, sizeof kind);
  uint8_t physical[9];
  // 72 dots per inch become 2835 per metre; anything below 1 counts as 1.
  const auto perMetre = static_cast<uint32_t>(std::lround(std::max(dotsPerInch, 1) / 0.0254));
  PutBigEndian(physical, perMetre);
  PutBigEndian(physical + 4, perMetre);
  physical[8] = 1;  // metres
  int result = out->Write(kSignature, sizeof kSignature);
  if (!result) result = WritePngChunk(out, "IHDR", header, sizeof header);
  if (!result) result = WritePngChunk(out, "pHYs", physical, sizeof physical);
  // Any split of the zlib stream is a valid run of IDAT chunks: its header
  // for a fast level, each band's data, the combined checksum.
  const uint8_t zlibHeader[2] = {0x78, 0x01};
  uint8_t checksum[4];
  PutBigEndian(checksum, static_cast<uint32_t>(adler));
  if (!result) result = WritePngChunk(out, "IDAT", zlibHeader, sizeof zlibHeader);
  for (const SBand& band : bands) {
    if (result) break;
    result = WritePngChunk(out, "IDAT", band.deflated.get(),
                           static_cast<uint32_t>(band.deflatedSize));
  }
  if (!result) result = WritePngChunk(out, "IDAT", checksum, sizeof checksum);
  if (!result) result = WritePngChunk(out, "IEND", nullptr, 0);
  return result;
}
