// TIFF through libtiff. Grey and RGB files of 8 or 16 bits, in strips or
// tiles, contiguous or planar, are converted by us to straight alpha; every
// other layout goes through libtiff's general RGBA reader. Written with LZW
// compression: 8-bit RGBA with unassociated alpha, 8-bit grey, or 16-bit
// grey.
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/OrientedPixels.h"
#include "platform/codecs/TiffBlocks.h"
#include "platform/codecs/TiffClient.h"
#include "platform/codecs/TiffSamples.h"

namespace platform {

namespace {

// libtiff's own reader flips but never transposes, so a transposed
// orientation (5 to 8) would come back mirrored: those are turned afterwards.
bool IsTransposed(uint16_t orientation) {
  // Relies on the four transposed orientations having consecutive values, 5 to 8.
  return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
}

// libtiff's general reader hands back colour multiplied by alpha, whatever
// the file held, with red in the low byte; ours is straight with blue there.
// Asked for the file's own orientation it leaves the rows as stored.
int ReadGeneral(TIFF* tiff, uint16_t orientation, DecodedImage* image) {
  // libtiff writes straight into the decoded image, which therefore needs four bytes per pixel and
  // rows without padding. DecodeTiff picks kArgb32 whenever it takes this path.
  auto* raster = reinterpret_cast<uint32_t*>(image->pixels.get());
  const int wanted = IsTransposed(orientation) ? orientation : ORIENTATION_TOPLEFT;
  // The last argument makes libtiff stop at the first error, so a partly decoded picture is
  // reported as damaged.
  if (!TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(image->width),
                                 static_cast<uint32_t>(image->height), raster, wanted, 1))
    return kCodecDamaged;
  const size_t count = static_cast<size_t>(image->width) * image->height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = raster[i];
    const uint32_t alpha = v >> 24;
    // For v = 0x80004080 alpha is 128, red 128, green 64 and blue 0. Dividing the alpha out gives
    // red 255, green 128 and blue 0, and the packing swaps red and blue into our order.
    raster[i] = PackArgb(alpha, UnassociateAlpha(v & 0xFF, alpha, 0xFF),
                         UnassociateAlpha(v >> 8 & 0xFF, alpha, 0xFF),
                         UnassociateAlpha(v >> 16 & 0xFF, alpha, 0xFF));
  }
  return kCodecOk;
}

}  // namespace

bool SniffTiff(const uint8_t* head, size_t size) {
  // The number 42 has to be stored in the byte order that the first two letters announce. BigTIFF
  // carries 43 there and is not recognised.
  return size >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                       (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

int DecodeTiff(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecDamaged;
  // Declared before the TIFF so that it is destroyed after it: libtiff still holds this address
  // while closing. The base is the stream's current position, so the TIFF need not begin at the
  // stream's start.
  TiffStream handle{stream, static_cast<uint64_t>(start)};
  TiffFile tiff = OpenTiff(&handle, "rm");
  if (!tiff) return kCodecDamaged;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t photometric = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) ||
      !TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric))
    return kCodecDamaged;
  TiffSampleLayout layout;
  const bool ours = ReadTiffSampleLayout(tiff.get(), &layout);
  // The layout is filled in just when ours is true, so that is tested first.
  const PixelFormat format =
      ours && layout.KeepsGrey16() ? PixelFormat::kGrey16 : PixelFormat::kArgb32;
  // Both readers write into this buffer, so it has to exist, at the file's stored size, before
  // either runs.
  if (const int result =
          AllocateDecoded(image, width, height, format, dataBytes, kMaxCompressionRatio))
    return result;
  image->xDpi = TiffDotsPerInch(tiff.get(), TIFFTAG_XRESOLUTION);
  image->yDpi = TiffDotsPerInch(tiff.get(), TIFFTAG_YRESOLUTION);
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
  const int result = ours ? ReadTiffBlocks(tiff.get(), layout, dataBytes, image)
                          : ReadGeneral(tiff.get(), orientation, image);
  // Orientations 2 to 4 were already settled while reading, by the layout's flips or by libtiff.
  // Only 5 to 8 arrive here as stored and still need turning.
  if (result != kCodecOk || !IsTransposed(orientation)) return result;
  return TurnToOrientation(image, orientation);
}

int EncodeTiff(IStream* stream, const PixelRows& rows, const EncodeOptions& options) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, options.colourDepth == 16, storage, &source))
    return result;
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecWriteFailed;
  TiffStream handle{stream, static_cast<uint64_t>(start)};
  // "w" creates the file, "l" makes it little-endian on any host, and "m" turns off memory
  // mapping.
  TiffFile tiff = OpenTiff(&handle, "wlm");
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
  // libtiff derives the default strip from the bytes in a line, so the width, depth, sample count
  // and planar setting have to come first.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  if (colour) {
    // Marks the fourth sample as straight alpha, so that a reader does not divide the colour by
    // it.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  // Without both values no resolution is written, and TiffDotsPerInch later answers 0 for such a
  // file.
  if (source.xDpi > 0 && source.yDpi > 0) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(source.xDpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(source.yDpi));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  // A line of 100 pixels takes 400 bytes as RGBA and 200 as 16-bit grey.
  const size_t lineBytes = static_cast<size_t>(source.width) * samples * (bits / 8);
  std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[lineBytes]);
  if (!line) return kCodecOutOfMemory;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* row = source.pixels + y * source.stride;
    if (colour) {
      for (int x = 0; x < source.width; ++x) {
        // Our pixels lie in memory as blue, green, red, alpha; TIFF's RGB wants red first.
        line[4 * x] = row[4 * x + 2];
        line[4 * x + 1] = row[4 * x + 1];
        line[4 * x + 2] = row[4 * x];
        line[4 * x + 3] = row[4 * x + 3];
      }
    } else {
      // Copied rather than passed directly, because libtiff may swap bytes inside the buffer it is
      // given.
      std::memcpy(line.get(), row, lineBytes);
    }
    // LZW strips are encoded as a running sequence, so the lines have to go in from top to bottom.
    if (TIFFWriteScanline(t, line.get(), static_cast<uint32_t>(y), 0) < 0) return kCodecWriteFailed;
  }
  // Writes out the pending strip and the directory. The TIFFClose that runs on return reports no
  // result, so a failure has to be caught here.
  if (!TIFFFlush(t)) return kCodecWriteFailed;
  return kCodecOk;
}

}  // namespace platform
