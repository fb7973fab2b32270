// TIFF through libtiff. 8-bit grey, RGB and RGBA and 16-bit grey strips are
// read row by row as they are; every other layout goes through libtiff's
// general RGBA reader. Written with LZW compression: 8-bit RGBA with
// unassociated alpha, 8-bit grey, or 16-bit grey.
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

// Strips and tiles larger than this are refused inside libtiff.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{256} << 20;

// Offsets in the file count from where the TIFF data starts.
struct TiffHandle {
  IStream* stream;
  uint64_t base;
};

TiffHandle* HandleOf(thandle_t handle) { return static_cast<TiffHandle*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  uint32_t got = 0;
  if (count < 0 || count > INT32_MAX ||
      HandleOf(handle)->stream->Read(buffer, static_cast<uint32_t>(count), &got) != kStreamOk)
    return -1;
  return got;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
  return count >= 0 && WriteFully(HandleOf(handle)->stream, buffer, static_cast<size_t>(count))
             ? count
             : -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffHandle* h = HandleOf(handle);
  uint64_t position = 0;
  int result = kStreamFailed;
  if (whence == SEEK_SET) {
    result = offset <= INT64_MAX - h->base
                 ? h->stream->Seek(static_cast<int64_t>(h->base + offset), kStreamSeekSet, &position)
                 : kStreamFailed;
  } else {
    const int origin = whence == SEEK_CUR ? kStreamSeekCurrent : kStreamSeekEnd;
    result = h->stream->Seek(static_cast<int64_t>(offset), origin, &position);
  }
  if (result != kStreamOk || position < h->base) return static_cast<toff_t>(-1);
  return position - h->base;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
  TiffHandle* h = HandleOf(handle);
  const int64_t position = StreamPosition(h->stream);
  uint64_t end = 0;
  if (position < 0 || h->stream->Seek(0, kStreamSeekEnd, &end) != kStreamOk) return 0;
  SeekTo(h->stream, static_cast<uint64_t>(position));
  return end > h->base ? end - h->base : 0;
}

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

std::unique_ptr<TIFF, TiffCloser> OpenTiff(TiffHandle* handle, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
  // "m": no memory mapping, the stream is no file.
  TIFF* tiff = TIFFClientOpenExt("stream", mode, handle, ReadProc, WriteProc, SeekProc, CloseProc,
                                 SizeProc, MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return std::unique_ptr<TIFF, TiffCloser>(tiff);
}

double DotsPerInch(TIFF* tiff, ttag_t tag) {
  float value = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, tag, &value)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_CENTIMETER) return value * 2.54;
  return unit == RESUNIT_INCH ? value : 0;
}

// Strips of 8-bit grey, RGB or RGBA, or 16-bit grey, as the file has them.
int ReadScanlines(TIFF* tiff, uint16_t bits, uint16_t samples, uint16_t photometric,
                  DecodedImage* image) {
  const tmsize_t lineBytes = TIFFScanlineSize(tiff);
  if (lineBytes < static_cast<tmsize_t>(image->width) * samples * (bits / 8)) return kCodecDamaged;
  std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[static_cast<size_t>(lineBytes)]);
  if (!line) return kCodecOutOfMemory;
  const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
  for (int y = 0; y < image->height; ++y) {
    if (TIFFReadScanline(tiff, line.get(), static_cast<uint32_t>(y), 0) < 0) return kCodecDamaged;
    uint8_t* target = image->Row(y);
    if (bits == 16) {
      for (int x = 0; x < image->width; ++x) {
        uint16_t value;
        std::memcpy(&value, line.get() + 2 * x, 2);
        if (invert) value = static_cast<uint16_t>(0xFFFF - value);
        std::memcpy(target + 2 * x, &value, 2);
      }
      continue;
    }
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = line.get() + static_cast<size_t>(x) * samples;
      uint8_t* q = target + 4 * x;
      if (samples == 1) {
        q[0] = q[1] = q[2] = invert ? static_cast<uint8_t>(255 - p[0]) : p[0];
        q[3] = 255;
      } else {
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = samples == 4 ? p[3] : 255;
      }
    }
  }
  return kCodecOk;
}

int ReadGeneral(TIFF* tiff, DecodedImage* image) {
  auto* raster = reinterpret_cast<uint32_t*>(image->pixels.get());
  if (!TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(image->width),
                                 static_cast<uint32_t>(image->height), raster, ORIENTATION_TOPLEFT,
                                 1))
    return kCodecDamaged;
  // The reader packs red in the low byte; ours has blue there.
  const size_t count = static_cast<size_t>(image->width) * image->height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = raster[i];
    raster[i] = (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
  }
  return kCodecOk;
}

}  // namespace

bool SniffTiff(const uint8_t* head, size_t size) {
  return size >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                       (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

int DecodeTiff(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecDamaged;
  TiffHandle handle{stream, static_cast<uint64_t>(start)};
  auto tiff = OpenTiff(&handle, "rm");
  if (!tiff) return kCodecDamaged;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
      !TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric))
    return kCodecDamaged;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
  const bool greyKind = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const bool strips = !TIFFIsTiled(tiff.get()) && planar == PLANARCONFIG_CONTIG;
  const bool grey16 = strips && greyKind && bits == 16 && samples == 1;
  const bool plain8 = strips && bits == 8 &&
                      ((greyKind && samples == 1) ||
                       (photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4)));
  const PixelFormat format = grey16 ? PixelFormat::kGrey16 : PixelFormat::kArgb32;
  if (const int result =
          AllocateDecoded(image, width, height, format, dataBytes, kMaxCompressionRatio))
    return result;
  image->xDpi = DotsPerInch(tiff.get(), TIFFTAG_XRESOLUTION);
  image->yDpi = DotsPerInch(tiff.get(), TIFFTAG_YRESOLUTION);
  if (grey16 || plain8) return ReadScanlines(tiff.get(), bits, samples, photometric, image);
  return ReadGeneral(tiff.get(), image);
}

int EncodeTiff(IStream* stream, const PixelRows& rows, const EncodeOptions& options) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, options.colourDepth == 16, storage, &source))
    return result;
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecWriteFailed;
  TiffHandle handle{stream, static_cast<uint64_t>(start)};
  auto tiff = OpenTiff(&handle, "wlm");
  if (!tiff) return kCodecWriteFailed;
  const bool colour = source.format == PixelFormat::kArgb32;
  const uint16_t samples = colour ? 4 : 1;
  const uint16_t bits = source.format == PixelFormat::kGrey16 ? 16 : 8;
  TIFF* t = tiff.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(source.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(source.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  if (colour) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (source.xDpi > 0 && source.yDpi > 0) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(source.xDpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(source.yDpi));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  const size_t lineBytes = static_cast<size_t>(source.width) * samples * (bits / 8);
  std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[lineBytes]);
  if (!line) return kCodecOutOfMemory;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* row = source.pixels + y * source.stride;
    if (colour) {
      for (int x = 0; x < source.width; ++x) {
        line[4 * x] = row[4 * x + 2];
        line[4 * x + 1] = row[4 * x + 1];
        line[4 * x + 2] = row[4 * x];
        line[4 * x + 3] = row[4 * x + 3];
      }
    } else {
      std::memcpy(line.get(), row, lineBytes);
    }
    if (TIFFWriteScanline(t, line.get(), static_cast<uint32_t>(y), 0) < 0) return kCodecWriteFailed;
  }
  if (!TIFFFlush(t)) return kCodecWriteFailed;
  return kCodecOk;
}

}  // namespace platform
