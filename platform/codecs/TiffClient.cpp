/*
 * Lets libtiff read and write a codec stream through callbacks, with offsets shifted so that the
 * TIFF's first byte is offset 0. OpenTiff hands the TiffStream to libtiff as its opaque handle,
 * and StreamOf turns it back in the callbacks. Closing the TIFF leaves the stream itself open for
 * the caller.
 */
#include "platform/codecs/TiffClient.h"

#include <cstdio>

#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

TiffStream* StreamOf(thandle_t handle) { return static_cast<TiffStream*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  uint32_t got = 0;
  // The stream counts in 32 bits, so a larger request is refused rather than cut short.
  if (count < 0 || count > INT32_MAX ||
      StreamOf(handle)->stream->Read(buffer, static_cast<uint32_t>(count), &got) != kStreamOk)
    return -1;
  return got;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
  return count >= 0 && WriteFully(StreamOf(handle)->stream, buffer, static_cast<size_t>(count))
             ? count
             : -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffStream* h = StreamOf(handle);
  uint64_t position = 0;
  int result = kStreamFailed;
  if (whence == SEEK_SET) {
    // With base 100, offset 8 seeks to 108 and is reported back as 8. The bound keeps the sum
    // within a signed 64-bit position.
    result = offset <= INT64_MAX - h->base ? h->stream->Seek(static_cast<int64_t>(h->base + offset),
                                                             kStreamSeekSet, &position)
                                           : kStreamFailed;
  } else {
    const int origin = whence == SEEK_CUR ? kStreamSeekCurrent : kStreamSeekEnd;
    // toff_t is unsigned; the cast restores a negative distance.
    result = h->stream->Seek(static_cast<int64_t>(offset), origin, &position);
  }
  // A position before the base would wrap to a huge offset.
  if (result != kStreamOk || position < h->base) return static_cast<toff_t>(-1);
  return position - h->base;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
  TiffStream* h = StreamOf(handle);
  const int64_t position = StreamPosition(h->stream);
  uint64_t end = 0;
  if (position < 0 || h->stream->Seek(0, kStreamSeekEnd, &end) != kStreamOk) return 0;
  // Measuring moves the stream to its end, so the earlier position is put back.
  SeekTo(h->stream, static_cast<uint64_t>(position));
  return end > h->base ? end - h->base : 0;
}

// Zero tells libtiff that no mapping exists, so it uses ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Nonzero marks the message as handled, which keeps libtiff from calling its global handlers.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TiffFile OpenTiff(TiffStream* stream, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
  // "m" in the mode: no memory mapping, the stream is no file.
  TIFF* tiff = TIFFClientOpenExt("stream", mode, stream, ReadProc, WriteProc, SeekProc, CloseProc,
                                 SizeProc, MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return TiffFile(tiff);
}

double TiffDotsPerInch(TIFF* tiff, ttag_t tag) {
  float value = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, tag, &value)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // 100 dots per centimetre become 254 per inch.
  if (unit == RESUNIT_CENTIMETER) return value * 2.54;
  return unit == RESUNIT_INCH ? value : 0;
}

}  // namespace platform
