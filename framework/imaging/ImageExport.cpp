/*
 * Encodes an image into a stream, a file or a tagged chunk. The callers' format name or type is
 * first turned into a file type entry, and EncodeImage then hands the image to the registered PSD
 * codec or to the platform encoder. SaveImageToFile runs the same path into memory and touches the
 * disk last, while WriteChunkImage runs it between writing a size field and filling it in.
 */
#include "framework/imaging/ImageExport.h"

#include <cerrno>

#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PsdCodecHook.h"
#include "framework/imaging/Streamer.h"
#include "platform/FileOperations.h"
#include "platform/codecs/ImageCodecs.h"

namespace {

// For the other formats the caller's quality is ignored and EncodeOptions keeps its default.
bool TakesQuality(const tCString& mimeType) {
  return mimeType.View() == u"image/jpeg" || mimeType.View() == u"image/jp2";
}

int EncodeThroughCodec(tCStream* stream, CImageBase* image, const tCFTypeEntry& entry,
                       const ImageSaveOptions& options) {
  // Grey 8 is the starting value, which is why the 8-bit case below has nothing to set.
  platform::PixelFormat format = platform::PixelFormat::kGrey8;
  platform::EncodeOptions parameters;
  if (TakesQuality(entry.mimeType)) parameters.quality = options.quality;
  switch (image->GetBitsPerElement()) {
    case 32: format = platform::PixelFormat::kArgb32; break;
    case 16:
      format = platform::PixelFormat::kGrey16;
      parameters = platform::EncodeOptions{};  // the depth replaces the quality
      parameters.colourDepth = 16;
      break;
    case 8: break;
    default: return kResultBadParameter;  // 24- and 64-bit images have no writer
  }
  CStreamer streamer(stream);
  CImNavBase navigator(image);
  if (!navigator.IsValid() || !navigator.GetPixelBytes()) return kResultOutOfMemory;
  platform::PixelRows rows;
  // The encoder reads straight from the image's buffer, without a copy, so the image must keep its
  // pixels until EncodeImage returns.
  rows.pixels = navigator.GetPixelBytes();
  rows.width = navigator.GetWidth();
  rows.height = navigator.GetHeight();
  // Rows may be padded: a 16-bit image 3 pixels wide with the DIB option uses 6 bytes of pixels in
  // rows of 8.
  rows.stride = navigator.GetRowBytes();
  rows.format = format;
  rows.xDpi = options.xResolution;
  rows.yDpi = options.yResolution;
  const int encoded = platform::EncodeImage(&streamer, entry.encoderClassId, rows, parameters);
  if (encoded == platform::kCodecOk) return kResultSuccess;
  // A memory stream that could not grow is short of memory, not of a disk.
  if (streamer.GetWriteFailure()) return streamer.GetWriteFailure();
  return encoded == platform::kCodecOutOfMemory ? kResultOutOfMemory : kResultReadWriteFailed;
}

// The disk refused the bytes, not the file: full, over a limit or failing.
bool IsWriteFailure(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO;
}

}  // namespace

// The stream is checked for null here on behalf of the savers above it, which look only at the
// image. They also turn away run-length images before calling, a test that is not repeated here.
int EncodeImage(tCStream* stream, CImageBase* image, const tCFTypeEntry& entry,
                const ImageSaveOptions& options) {
  if (!stream || !image) return kResultBadParameter;
  if (entry.id == kFileTypePsd) {
    const PsdCodecHook* psd = RegisteredPsdCodec();
    if (!psd) return kResultBadParameter;
    return psd->write(stream, image, options.xResolution, options.yResolution);
  }
  if (entry.id == kFileTypePainting) return kResultBadParameter;
  return EncodeThroughCodec(stream, image, entry, options);
}

int SaveImageToStream(tCStream* stream, CImageBase* image, const tCString& formatName,
                      const ImageSaveOptions& options) {
  if (!image || image->IsCompressed()) return kResultBadParameter;
  tCFTypeEntry entry;
  if (const int result = FindEncoderByName(formatName, entry)) return result;
  return EncodeImage(stream, image, entry, options);
}

int SaveImageWithEncoder(tCStream* stream, CImageBase* image, const tCString& formatName,
                         const ImageSaveOptions& options) {
  return SaveImageToStream(stream, image, formatName, options);
}

int SaveImageToStreamAsType(tCStream* stream, CImageBase* image, FileTypeId type,
                            const ImageSaveOptions& options) {
  if (!image || image->IsCompressed()) return kResultBadParameter;
  tCFTypeEntry entry;
  // A failed lookup by type becomes a bad parameter, whereas SaveImageToStream passes on the code
  // that FindEncoderByName gave.
  if (GetFileTypeInfo(type, entry) != kResultSuccess) return kResultBadParameter;
  return EncodeImage(stream, image, entry, options);
}

int SaveImageToFile(const tCFRef* file, CImageBase* image, FileTypeId type,
                    const ImageSaveOptions& options) {
  if (!file || file->GetPath().IsEmpty()) return kResultBadParameter;
  tCMemFile encoded;
  if (const int result = SaveImageToStreamAsType(&encoded, image, type, options)) return result;
  // An encoder may answer success without writing (a PSD of an image without
  // pixels): that must never empty a good file.
  if (encoded.GetLength() == 0) return kResultBadParameter;
  // The encoded picture replaces the file in one step: a failed write leaves
  // the old file as it was.
  const platform::FileOutcome outcome = platform::WriteFileReplacing(
      file->GetPath().View(), encoded.GetData(), static_cast<size_t>(encoded.GetLength()));
  if (outcome == platform::FileOutcome::kDone) return kResultSuccess;
  // The error number separates the two failures: ENOSPC, for example, reports a failed write, and
  // a number outside the list, such as EACCES, reports a file that could not be opened.
  return IsWriteFailure(platform::LastWriteError()) ? kResultReadWriteFailed : kResultOpenFailed;
}

// The payload size is known only after encoding, so a 0 holds its place and is overwritten later;
// the stream must therefore allow seeking back. For a chunk starting at 100, the tag is at 100,
// the size at 104 and the payload at 112. If that ends at 162, then 50 is written at 104 and the
// position returns to 162. When encoding fails, the tag and the zero size stay in the stream.
int WriteChunkImage(tCStream* stream, int tag, CImageBase* image, const tCString& formatName) {
  if (!stream) return kResultBadParameter;
  if (const int result = stream->WriteInt32(tag)) return result;
  const int64_t sizeField = stream->GetPosition();
  if (const int result = stream->WriteInt64(0)) return result;
  const int64_t payloadStart = stream->GetPosition();
  if (const int result = SaveImageToStream(stream, image, formatName, ImageSaveOptions{}))
    return result;
  const int64_t end = stream->GetPosition();
  if (const int result = stream->SetPosition(sizeField)) return result;
  if (const int result = stream->WriteInt64(end - payloadStart)) return result;
  return stream->SetPosition(end);
}
