#include "framework/imaging/PaintingPreview.h"

#include <cstdint>
#include <cstring>

#include "framework/base/ChunkWalker.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/PixelBlend.h"

namespace {

constexpr char kSignature[] = "Brackwel Works Project file. ";
constexpr int kSignatureLength = 29;
constexpr int kTagBackground = static_cast<int>(0xFF003007u);
constexpr int kTagFormat1Preview = static_cast<int>(0xFF00300Bu);
constexpr int kTagThumbnail = static_cast<int>(0xFF003081u);
constexpr int kTagLargePreview = static_cast<int>(0xFF003B00u);

int64_t Remaining(tCStream* stream) { return stream->GetLength() - stream->GetPosition(); }

// Where the preview lies, and whether it is laid over the background.
struct PreviewChunk {
  int64_t start = -1;
  int64_t size = 0;
  int overBackground = 0;
};

// Walks the chunks behind the header for the preview of the format. A
// damaged chunk, or one of size 0, ends the walk without a preview.
PreviewChunk FindPreview(tCStream* stream, int format, PixelARGB* background) {
  tCChunkWalker walk(stream);
  while (walk.Next()) {
    if (walk.Size() <= 0) break;
    const int tag = walk.Tag();
    if (tag == kTagBackground) {
      if (walk.ReadValue(background)) break;
    } else if ((format == 1 && tag == kTagFormat1Preview) ||
               (format == 2 && tag == kTagLargePreview)) {
      return {walk.PayloadStart(), walk.Size(), 1};
    } else if (format == 2 && tag == kTagThumbnail) {
      // The larger preview usually follows its thumbnail directly; when
      // anything else follows, or nothing at all, the thumbnail serves.
      const PreviewChunk thumbnail{walk.PayloadStart(), walk.Size(), 0};
      if (walk.Next() && walk.Tag() == kTagLargePreview && walk.Size() > 0)
        return {walk.PayloadStart(), walk.Size(), 0};
      return thumbnail;
    }
  }
  return {};
}

// Copies the preview into a block of its own; the walk has checked that
// the bytes are there.
int ReadPayload(tCStream* stream, const PreviewChunk& chunk, CMemBlock* block) {
  if (chunk.size > INT32_MAX) return kResultReadWriteFailed;
  if (!block->Resize(static_cast<int>(chunk.size), 0)) return kResultOutOfMemory;
  if (const int result = stream->SetPosition(chunk.start)) return result;
  return stream->ReadExact(block->GetBuffer(), chunk.size);
}

// The decoded preview over an opaque or translucent background colour; an
// 8-bit target takes the grey of the result over the opaque colour.
int DecodeOverBackground(tCStream* encoded, CImageBase* image, PixelARGB background) {
  CImage decoded;
  if (const int result = LoadImageFromStream(encoded, &decoded, nullptr)) return result;
  const CImNav source(&decoded);
  if (!source.IsValid()) return kResultOutOfMemory;
  if (const int result = image->Resize(decoded.GetWidth(), decoded.GetHeight())) return result;
  const PixelBlendFunction normal = GetPixelBlendFunction(PixelBlendMode::Normal);
  if (image->GetBitsPerElement() == 32) {
    CImNav target(image);
    if (!target.IsValid()) return kResultOutOfMemory;
    for (int y = 0; y < target.GetHeight(); ++y)
      for (int x = 0; x < target.GetWidth(); ++x)
        target.GetRow(y)[x] = normal(source.GetRow(y)[x], background);
    return kResultSuccess;
  }
  CImNav8 target(image);
  if (!target.IsValid()) return kResultOutOfMemory;
  const PixelARGB opaque = background | 0xFF000000u;
  for (int y = 0; y < target.GetHeight(); ++y) {
    for (int x = 0; x < target.GetWidth(); ++x) {
      const PixelARGB p = normal(source.GetRow(y)[x], opaque);
      target.GetRow(y)[x] =
          static_cast<uint8_t>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
    }
  }
  return kResultSuccess;
}

}  // namespace

int ReadPaintingHeader(tCStream* stream) {
  if (Remaining(stream) < kSignatureLength + 1) return -2;
  char signature[kSignatureLength];
  if (stream->ReadExact(signature, kSignatureLength) ||
      std::memcmp(signature, kSignature, kSignatureLength) != 0)
    return -2;
  char lineEnd[2];
  stream->Read(lineEnd, 2);
  if (Remaining(stream) < 10) return -1;
  const int64_t line = stream->GetPosition();
  char format[9];
  if (stream->ReadExact(format, sizeof format)) return -1;
  int answer = -1;
  int64_t formatWord = line + 9;
  if (std::memcmp(format, "Tintora 2", 9) == 0) {
    answer = 2;
    formatWord = line + 11;
  } else if (std::memcmp(format, "Tintora", 7) == 0) {
    answer = 1;
  } else if (std::memcmp(format, "Dabwerks", 8) == 0) {
    answer = 1;
    formatWord = line + 10;
  }
  if (answer < 0) return -1;
  // A memory stream would grow to a position beyond its end.
  uint32_t word = 0;
  if (formatWord + 4 > stream->GetLength() || stream->SetPosition(formatWord) ||
      stream->ReadExactValue(&word))
    return -1;
  return answer;
}

bool IsPaintingFile(tCStream* stream) {
  if (!stream) return false;
  const int64_t position = stream->GetPosition();
  const int format = ReadPaintingHeader(stream);
  stream->SetPosition(position);
  return format >= 1;
}

int tCTNPtgIO::Read(tCStream* stream, CImageBase* image) {
  if (!image || !stream) return kResultBadParameter;
  const int format = ReadPaintingHeader(stream);
  if (format < 1) return kResultReadWriteFailed;
  PixelARGB background = 0;
  const PreviewChunk chunk = FindPreview(stream, format, &background);
  if (chunk.start < 0) return kResultSuccess;
  CMemBlock block;
  if (const int result = ReadPayload(stream, chunk, &block)) return result;
  tCMemFile encoded(&block);
  if (IsPaintingFile(&encoded)) return kResultBadParameter;
  if (!chunk.overBackground || (background >> 24) == 0)
    return LoadImageFromStream(&encoded, image, nullptr);
  return DecodeOverBackground(&encoded, image, background);
}

int tCTNPtgIO::Write(tCStream*, CImageBase*, const ImageResolution*) {
  return kResultNotImplemented;
}
