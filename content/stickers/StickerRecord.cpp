// The sticker image record: tag, 64-bit length, then one PNG chunk per
// present plane and the centre.
#include <new>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerPictureDecode.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

// Saves a sticker as one tagged record and loads it back. Writing opens the record chunk, puts
// each present plane's picture and then the centre inside it, and closes it through the position
// kept in header. Reading checks the record's own header, empties the sticker, then hands each
// inner chunk to ReadRecordChunk, which picks a plane or the centre by tag.
int CSticker::WriteRecord(tCStream* stream) const {
  if (!stream) return kResultBadParameter;
  int64_t header = 0;
  if (const int result = BeginChunk(stream, static_cast<int>(kRecordTag), &header)) return result;
  // One memory stream serves every plane.
  tCMemFile encoded;
  for (int i = 0; i < kPlaneCount; ++i) {
    if (!planes[i]) continue;
    encoded.Reset();
    if (const int result = SaveImageToStream(&encoded, planes[i], tCString(u"PNG"), {}))
      return result;
    if (const int result = WriteChunkData(stream, static_cast<int>(kPlaneTag) + i,
                                          encoded.GetData(),
                                          static_cast<int>(encoded.GetLength())))
      return result;
  }
  if (const int result = WriteChunkPointF(stream, static_cast<int>(kCentreTag), relativeCentre))
    return result;
  return EndChunk(stream, header);
}

int CSticker::ReadRecord(tCStream* stream, int64_t recordSize, int64_t* pictureBytesLeft) {
  if (!stream) return kResultBadParameter;
  const int64_t start = stream->GetPosition();
  const int64_t available = stream->GetLength() - start;
  // Checked before anything is read, so a size that runs past the stream's end leaves both the
  // position and the sticker as they were.
  if (start < 0 || recordSize < kChunkHeaderSize || available < recordSize)
    return kResultReadWriteFailed;
  uint32_t tag = 0;
  int64_t length = 0;
  if (const int result = stream->ReadExactValue(&tag)) return result;
  if (const int result = stream->ReadExactValue(&length)) return result;
  // The stored length leaves out the header of 4 + 8 bytes: a record of 100 bytes must say 88. On
  // a mismatch the stream goes back to start and the sticker keeps its content, since Clear comes
  // later.
  if (tag != kRecordTag || length != recordSize - kChunkHeaderSize) {
    stream->SetPosition(start);
    return kResultReadWriteFailed;
  }
  Clear();
  const int64_t end = start + recordSize;
  tCChunkWalker walk(stream, start + kChunkHeaderSize, end);
  while (walk.Next()) {
    // A plane that does not decode stays empty; the others are still read.
    ReadRecordChunk(stream, static_cast<uint32_t>(walk.Tag()), walk.Size(), pictureBytesLeft);
  }
  const int walked = walk.Error() ? kResultReadWriteFailed : kResultSuccess;
  // Done after a failed walk too, so the stream stands just past the record whatever its chunks
  // held.
  if (const int result = stream->SetPosition(end)) return result;
  return walked;
}

int CSticker::ReadRecordChunk(tCStream* stream, uint32_t tag, int64_t size,
                              int64_t* pictureBytesLeft) {
  if (tag >= kPlaneTag && tag < kPlaneTag + kPlaneCount) {
    if (size <= 0) return kResultOutOfMemory;
    const int planeIndex = static_cast<int>(tag - kPlaneTag);
    // Index 4 gives 4 % 4 = 0 and a 32-bit image, index 5 gives 1 and an 8-bit one.
    CImageBase* image = planeIndex % kKindsPerGroup == 0
                            ? static_cast<CImageBase*>(new (std::nothrow) CImage())
                            : static_cast<CImageBase*>(new (std::nothrow) CImage8());
    if (!image) return kResultOutOfMemory;
    int result = DecodeStickerPicture(stream, size, image, pictureBytesLeft);
    if (!result) result = SetPlane(planeIndex, image);
    // The image belongs to the sticker only once SetPlane succeeds.
    if (result) delete image;
    return result;
  }
  if (tag == kCentreTag) {
    if (size < 8) return kResultReadWriteFailed;
    tCPointF centre;
    if (const int result = stream->ReadExactValue(&centre.x)) return result;
    if (const int result = stream->ReadExactValue(&centre.y)) return result;
    // Set only when both halves were read, so a short read leaves the centre alone.
    SetRelativeCentre(centre);
  }
  // Unknown tags also end here and count as success.
  return kResultSuccess;
}
