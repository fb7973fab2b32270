/*
 * Recognises the format of a stream and decodes it into an image the caller provides. The public
 * loaders lead to LoadImageWithin, which asks DetectImageType for the kind and passes the stream
 * to the PSD codec, the painting reader or the platform decoder. With the last of these, ImageRows
 * lets the decoder write directly into the image; otherwise the decoded rows are copied in
 * afterwards. Codec results and resolutions are translated into the framework's own on the way
 * out.
 */
#include "framework/imaging/ImageImport.h"

#include <algorithm>
#include <cmath>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PaintingPreview.h"
#include "framework/imaging/PsdCodecHook.h"
#include "framework/imaging/Streamer.h"
#include "platform/codecs/ImageCodecs.h"

namespace {

constexpr int kFallbackResolution = 72;
constexpr int kMaxResolution = 10000;

int ResolutionOrFallback(double dpi) {
  // The test is negated so that NaN, which fails every comparison, also gets the fallback. What
  // passes rounds to 1 to 10000: 0.5 becomes 1 and 10000.4 becomes 10000, while 0.4 and 10000.5
  // become 72.
  if (!(dpi >= 0.5 && dpi < kMaxResolution + 0.5)) return kFallbackResolution;
  return static_cast<int>(std::lround(dpi));
}

// The axes fall back separately, so 300 by 0 is reported as 300 by 72. A null resolution means the
// caller does not want it.
void ReportResolution(double xDpi, double yDpi, ImageResolution* resolution) {
  if (!resolution) return;
  resolution->xResolution = ResolutionOrFallback(xDpi);
  resolution->yResolution = ResolutionOrFallback(yDpi);
}

// Success has to stay 0, because callers test the answer directly as a condition.
int ResultOfDecoder(int codecResult) {
  switch (codecResult) {
    case platform::kCodecOk: return kResultSuccess;
    case platform::kCodecOutOfMemory: return kResultOutOfMemory;
    case platform::kCodecDamaged: return kResultReadWriteFailed;
    default: return kResultBadParameter;  // unrecognised, unsupported or too large
  }
}

// The image's own pixels as the decoder's destination, when the decoded
// format is the image's.
class ImageRows : public platform::RowDestination {
 public:
  ImageRows(CImageBase* image, platform::PixelFormat format) : m_image(image), m_format(format) {}
  ~ImageRows() override {
    if (m_locked) m_image->UnlockAllPixels();
  }

  uint8_t* Rows(int width, int height, platform::PixelFormat format, ptrdiff_t* stride) override {
    uint8_t* pixels = nullptr;
    // An image over pixels that it does not own keeps its size whatever it
    // is asked, so the size is looked at again. One of the size already is
    // not cleared first: the decoder writes every row.
    const bool sized = m_image->HasPixels() && m_image->GetWidth() == width &&
                       m_image->GetHeight() == height;
    // The order matters: a format mismatch ends the test before Resize can change the image, and
    // the lock is taken only once the size is known to be right.
    if (format != m_format || (!sized && m_image->Resize(width, height) != 0) ||
        m_image->GetWidth() != width || m_image->GetHeight() != height ||
        m_image->LockAllPixels(&pixels) != 0)
      return nullptr;
    m_locked = true;
    *stride = m_image->GetRowBytes();
    return pixels;
  }
  bool IsLocked() const { return m_locked; }

 private:
  CImageBase* m_image;
  platform::PixelFormat m_format;
  // Set once the buffer has been handed out. It makes the destructor unlock, and tells
  // DecodeThroughCodec that a failed decode may have left partial rows in the image.
  bool m_locked = false;
};

int DecodeThroughCodec(tCStream* stream, CImageBase* image, ImageResolution* resolution,
                       const ImageSideBounds& bounds) {
  platform::PixelFormat target = platform::PixelFormat::kGrey8;
  switch (image->GetBitsPerElement()) {
    case 32: target = platform::PixelFormat::kArgb32; break;
    case 16: target = platform::PixelFormat::kGrey16; break;
    case 8: break;
    default: return kResultBadParameter;  // 24- and 64-bit images have no reader
  }
  ImageRows rows(image, target);
  platform::DecodedImage decoded;
  decoded.destination = &rows;
  decoded.smallestSide = bounds.smallest;
  decoded.largestSide = bounds.largest;
  decoded.largestBytes = bounds.largestBytes;
  {
    CStreamer streamer(stream);
    if (const int result = ResultOfDecoder(platform::DecodeImage(&streamer, &decoded))) {
      // Rows written before the data failed are no picture: none is kept.
      if (rows.IsLocked()) image->Clear();
      return result;
    }
  }
  // This comes before the rows are copied, so a filled resolution is no sign that the load
  // succeeded.
  ReportResolution(decoded.xDpi, decoded.yDpi, resolution);
  if (decoded.written) return kResultSuccess;
  if (const int result = image->Resize(decoded.width, decoded.height)) return result;
  CImNavBase navigator(image);
  // An image over borrowed pixels may have kept its old size, and the loop below would then write
  // past its rows.
  if (!navigator.IsValid() || navigator.GetWidth() != decoded.width ||
      navigator.GetHeight() != decoded.height)
    return kResultOutOfMemory;
  for (int y = 0; y < decoded.height; ++y) decoded.CopyRow(y, target, navigator.GetRowBytesAt(y));
  return kResultSuccess;
}

int ReadThroughPsdCodec(tCStream* stream, CImageBase* image, ImageResolution* resolution) {
  double xDpi = 0;
  double yDpi = 0;
  // The hook is used without a null check: LoadImageWithin comes here only for kFileTypePsd, which
  // DetectImageType answers only when a codec is registered.
  const int result = RegisteredPsdCodec()->read(stream, image, &xDpi, &yDpi);
  if (result == kResultSuccess) ReportResolution(xDpi, yDpi, resolution);
  return result;
}

}  // namespace

FileTypeId DetectImageType(tCStream* stream) {
  if (!stream) return kFileTypeNone;
  if (const PsdCodecHook* psd = RegisteredPsdCodec(); psd && psd->isPsdStream(stream))
    return kFileTypePsd;
  if (IsPaintingFile(stream)) return kFileTypePainting;
  const int64_t position = stream->GetPosition();
  int codec = -1;
  {
    CStreamer streamer(stream);
    codec = platform::DetectImageCodec(&streamer);
  }
  // The streamer has been destroyed by now, so nothing it does to the stream can follow this. The
  // decoder then starts from the same position as the probe.
  stream->SetPosition(position);
  if (codec < 0) return kFileTypeNone;
  // The codec is matched to a file type by name: a description of "PNG" would be looked up as "PNG
  // Image". A format without such a decoder entry counts as not recognised, even though a codec
  // knows it.
  tCString name(platform::ImageCodecs()[static_cast<size_t>(codec)].formatDescription);
  name.Append(u" Image");
  tCFTypeEntry entry;
  if (FindDecoderByName(name, entry) != kResultSuccess) return kFileTypeNone;
  return entry.id;
}

int IsLoadableImage(tCStream* stream) { return DetectImageType(stream) != kFileTypeNone ? 1 : 0; }

int LoadImageWithin(tCStream* stream, CImageBase* image, ImageResolution* resolution,
                    const ImageSideBounds& bounds) {
  if (!stream || !image) return kResultBadParameter;
  const FileTypeId kind = DetectImageType(stream);
  if (kind == kFileTypeNone) return kResultBadParameter;
  if (kind != kFileTypePsd && kind != kFileTypePainting)
    return DecodeThroughCodec(stream, image, resolution, bounds);
  int result = kResultSuccess;
  if (kind == kFileTypePsd) {
    result = ReadThroughPsdCodec(stream, image, resolution);
  } else {
    // This branch does not touch the resolution, so the caller's values stay as they were.
    tCTNPtgIO painting;
    result = painting.Read(stream, image);
  }
  if (result != kResultSuccess) return result;
  // These two readers are not given the bounds, so the sides are checked once the image is filled.
  // With bounds of 16 and 4000, a 5000 x 20 picture is refused for its longer side; the image is
  // then cleared but keeps the new size.
  const int smallest = std::min(image->GetWidth(), image->GetHeight());
  const int largest = std::max(image->GetWidth(), image->GetHeight());
  if (smallest >= bounds.smallest && largest <= bounds.largest) return kResultSuccess;
  image->Clear();
  return kResultBadParameter;
}

int LoadImageFromStream(tCStream* stream, CImageBase* image, ImageResolution* resolution) {
  return LoadImageWithin(stream, image, resolution, ImageSideBounds{});
}

int LoadImage(tCStream* stream, CImageBase* image, ImageResolution* resolution) {
  return LoadImageFromStream(stream, image, resolution);
}

int LoadImageFromFile(const tCFRef* file, CImageBase* image, ImageResolution* resolution) {
  if (!file || file->GetPath().IsEmpty()) return kResultBadParameter;
  tCFile disk;
  // A failure to open is returned with the file's own code, before the image is touched.
  if (const int result = disk.OpenExisting(file, kFileRead)) return result;
  return LoadImageFromStream(&disk, image, resolution);
}

int LoadImageFromMemory(CMemBlock* block, CImageBase* image, ImageResolution* resolution) {
  if (!block) return kResultBadParameter;
  tCMemFile memory(block);
  return LoadImageFromStream(&memory, image, resolution);
}
