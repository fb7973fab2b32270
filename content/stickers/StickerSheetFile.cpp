// A sheet's chunk group: written after the signature in sheet files, and
// without it in paintings, tool settings and copies.
#include <algorithm>
#include <new>
#include <string>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerPictureDecode.h"
#include "content/stickers/StickerSheetSignature.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Uuid.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

namespace {

// The preview encoded before its chunk is begun, so that an encoder that
// fails leaves no half chunk in the group.
int WritePreviewChunk(tCStream* stream, CImage* preview) {
  tCMemFile encoded;
  if (const int result = SaveImageToStream(&encoded, preview, tCString(u"PNG"), {}))
    return result;
  return WriteChunkData(stream, static_cast<int>(CStickerSheet::kPreviewTag), encoded.GetData(),
                        static_cast<int>(encoded.GetLength()));
}

// Reads x, then y. A payload longer than 8 bytes is accepted and its rest left unread. Callers
// pass a local point, so a read that fails after x never reaches the sheet.
int ReadPoint(tCStream* stream, int64_t size, tCPoint* point) {
  if (size < 8) return kResultReadWriteFailed;
  if (const int result = stream->ReadExactValue(&point->x)) return result;
  return stream->ReadExactValue(&point->y);
}

// A chunk string: UTF-16 units up to the line end or a zero unit.
int ReadNameText(tCStream* stream, int64_t size, tCString* out) {
  constexpr int64_t kMaxNameBytes = 4096;
  // The size comes from the stream, so it is checked before it sizes the string: an odd count
  // cannot be whole units, and 4096 bytes allow at most 2048 units.
  if (size % 2 || size > kMaxNameBytes) return kResultReadWriteFailed;
  std::u16string text(static_cast<size_t>(size / 2), u'\0');
  if (const int result = stream->ReadExact(text.data(), size)) return result;
  // The count 3 takes the literal's closing zero into the searched set, so a zero unit ends the
  // name as a line end does: the units A, b, 0, x give "Ab".
  const size_t end = text.find_first_of(u"\r\n", 0, 3);
  if (end != std::u16string::npos) text.resize(end);
  return out->Assign(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// Writes id, name, shadow, grid, preview and image size, then an index chunk and a record for each
// drawable sticker. ReadStickerSheetHeader relies on this order of the leading chunks. The call
// can change the sheet itself: it creates a missing id and builds a missing preview.
int CStickerSheet::Write(tCStream* stream, int withSignature) {
  if (!stream) return kResultBadParameter;
  if (withSignature)
    if (const int result = WriteStickerSheetSignature(stream)) return result;
  int64_t group = 0;
  if (const int result = BeginChunk(stream, static_cast<int>(kGroupTag), &group)) return result;
  // The new id stays in the sheet, so that later writes and copies carry the same one.
  if (!HasId() && CreateUuid(sheetId) != 0) return kResultFailure;
  if (const int result = WriteChunkData(stream, static_cast<int>(kIdTag), sheetId, kIdSize))
    return result;
  if (const int result = WriteChunkString(stream, static_cast<int>(kNameTag), name)) return result;
  if (const int result = WriteChunkInt32(stream, static_cast<int>(kShadowTag), shadow ? 1 : 0))
    return result;
  // A grid below 1 either way means no grid. Its chunk is left out, and Read then keeps the -1, -1
  // it starts from.
  if (gridSize.x >= 1 && gridSize.y >= 1)
    if (const int result = WriteChunkPoint(stream, static_cast<int>(kGridTag), gridSize))
      return result;
  if (!preview) BuildPreview();
  // A sheet saves whole without its picture.
  if (preview && preview->HasPixels() && !preview->IsCompressed()) WritePreviewChunk(stream, preview);
  if (const int result = WriteChunkPoint(stream, static_cast<int>(kImageSizeTag), imageSize))
    return result;
  for (int i = 0; i < stickers.GetCount(); ++i) {
    // Skipped slots leave gaps, which is why each record is preceded by its index: drawable
    // stickers in slots 0 and 2 are written as 0, record, 2, record, and return to the same slots.
    if (!stickers[i] || !stickers[i]->IsDrawable()) continue;
    if (const int result = WriteChunkInt32(stream, static_cast<int>(kIndexTag), i)) return result;
    if (const int result = stickers[i]->WriteRecord(stream)) return result;
  }
  // The error returns above skip this call, so after a failure the stream holds an unfinished
  // group and should be discarded.
  return EndChunk(stream, group);
}

// Loads the sheet once; after a success, further calls return at once without touching the stream.
// A failure leaves loaded at 0, so another call reads again, but the id, grid and name may already
// have been reset.
int CStickerSheet::Read(tCStream* stream) {
  if (loaded) return kResultSuccess;
  if (!stream) return kResultBadParameter;
  ESignatureTest signature;
  // The outcome is not looked at, as the signature is optional here: when it is absent the test
  // leaves the position at the group tag.
  if (const int result = TestStickerSheetSignature(stream, &signature)) return result;
  // These chunks may be absent from the group, so values from before the read must not survive it.
  std::fill(sheetId, sheetId + kIdSize, uint8_t{0});
  gridSize = {-1, -1};
  name = u"";
  uint32_t tag = 0;
  int64_t size = 0;
  if (stream->ReadExactValue(&tag) || tag != kGroupTag || stream->ReadExactValue(&size))
    return kResultReadWriteFailed;
  const int64_t begin = stream->GetPosition();
  // Comparing with the bytes that remain, rather than adding size to begin first, keeps a huge
  // claimed size from overflowing.
  if (size < 0 || size > stream->GetLength() - begin) return kResultReadWriteFailed;
  // No sticker is named yet, so a record that comes before any index chunk is passed over.
  readStickerIndex = -1;
  Clear();
  // One allowance is shared by the preview and all sticker pictures of the sheet. Below zero it
  // ends the walk.
  readPictureBytesLeft = kMaxPictureBytes;
  // The result of ReadChunk is dropped, so a chunk that fails does not end the read; only a walker
  // error or the spent allowance does.
  tCChunkWalker walk(stream, begin, begin + size);
  while (walk.Next() && readPictureBytesLeft >= 0) ReadChunk(walk);
  if (walk.Error() || readPictureBytesLeft < 0) {
    // Nothing of a sheet whose pictures claim too much is kept.
    if (readPictureBytesLeft < 0) Clear();
    // Even a refused group is stepped over, so that a caller can go on with what follows it in the
    // stream.
    stream->SetPosition(begin + size);
    return kResultReadWriteFailed;
  }
  // Placing waits for the end of the walk, as the largest sticker size is known only after the
  // last record.
  PlaceFromGrid();
  if (imageSize.x < 1 || imageSize.y < 1) return kResultReadWriteFailed;
  if (const int result = stream->SetPosition(begin + size)) return result;
  loaded = 1;
  return kResultSuccess;
}

// Handles one chunk by its tag. Unknown tags succeed and are ignored. Grid, image size and shadow
// are stored only after a complete read, so a damaged chunk leaves the earlier value.
int CStickerSheet::ReadChunk(tCChunkWalker& walk) {
  tCStream* stream = walk.GetStream();
  const int64_t size = walk.Size();
  switch (static_cast<uint32_t>(walk.Tag())) {
    case kGridTag: {
      tCPoint grid;
      if (const int result = ReadPoint(stream, size, &grid)) return result;
      // A grid out of range is pulled into it rather than refused: a stored 0 or -3 becomes 1.
      gridSize = {std::clamp(grid.x, 1, kMaxGrid), std::clamp(grid.y, 1, kMaxGrid)};
      return kResultSuccess;
    }
    case kIndexTag: {
      int32_t index = -1;
      // The earlier index is dropped before the new one is checked. Otherwise a record after a
      // damaged index chunk would be read over the previous sticker.
      readStickerIndex = -1;
      if (size < 4) return kResultReadWriteFailed;
      if (const int result = stream->ReadExactValue(&index)) return result;
      if (index < 0 || index > kMaxStickerIndex) return kResultReadWriteFailed;
      readStickerIndex = index;
      return kResultSuccess;
    }
    case kPreviewTag:
      if (!preview) preview = new (std::nothrow) CImage();
      if (!preview) return kResultOutOfMemory;
      return DecodeStickerPicture(stream, size, preview, &readPictureBytesLeft);
    case kIdTag:
      if (size != kIdSize) return kResultBadParameter;
      return stream->ReadExact(sheetId, kIdSize);
    case kImageSizeTag: {
      tCPoint read;
      if (const int result = ReadPoint(stream, size, &read)) return result;
      // A refused size leaves imageSize as it was, and PlaceFromGrid may still work one out from
      // the grid.
      if (read.x < 1 || read.x > kMaxImageSide || read.y < 1 || read.y > kMaxImageSide)
        return kResultReadWriteFailed;
      imageSize = read;
      return kResultSuccess;
    }
    case kNameTag: return ReadNameText(stream, size, &name);
    case kShadowTag: {
      int32_t on = 0;
      if (size < 4) return kResultReadWriteFailed;
      if (const int result = stream->ReadExactValue(&on)) return result;
      shadow = on ? 1 : 0;
      return kResultSuccess;
    }
    case CSticker::kRecordTag: return ReadStickerRecord(walk);
    default: return kResultSuccess;
  }
}

// Reads a record into the sticker named by the last index chunk. The index stays set afterwards,
// so a second record without its own index goes to the same sticker.
int CStickerSheet::ReadStickerRecord(tCChunkWalker& walk) {
  const int index = readStickerIndex;
  if (index < 0 || index > kMaxStickerIndex) return kResultSuccess;
  CSticker* sticker = EnsureSticker(index);
  if (!sticker) return kResultOutOfMemory;
  tCStream* stream = walk.GetStream();
  // ReadRecord takes the chunk with its header, while the walker already stands past it; hence the
  // step back here and the header size added to the length below.
  if (stream->SetPosition(walk.PayloadStart() - kChunkHeaderSize) != kResultSuccess)
    return kResultReadWriteFailed;
  // A sticker that fails stays as far as it was read, but does not count
  // toward the largest size.
  if (sticker->ReadRecord(stream, walk.Size() + kChunkHeaderSize, &readPictureBytesLeft) ==
      kResultSuccess) {
    const tCPoint size = sticker->GetPixelSize();
    maxStickerSize = {std::max(maxStickerSize.x, size.x), std::max(maxStickerSize.y, size.y)};
  }
  return kResultSuccess;
}

// Works out a missing image size from the grid, then places stickers without a centre at the upper
// left of their cells. With a 3 x 2 grid and a largest sticker of 100 x 80 the image is 300 x 160.
// Sticker 4 falls in column 1, row 1; at 60 x 40 pixels its centre is (100 + 30, 80 + 20), stored
// as about 0.433 and 0.625.
void CStickerSheet::PlaceFromGrid() {
  if (gridSize.x < 1 || gridSize.y < 1) return;
  if (imageSize.x < 1 || imageSize.y < 1) {
    // The products are made in 64 bits so that they cannot overflow before the limit is tested.
    const int64_t width = int64_t{maxStickerSize.x} * gridSize.x;
    const int64_t height = int64_t{maxStickerSize.y} * gridSize.y;
    // A size beyond what a sheet image may be stays unknown.
    if (width > kMaxImageSide || height > kMaxImageSide) return;
    imageSize = {static_cast<int>(width), static_cast<int>(height)};
  }
  if (imageSize.x < 1 || imageSize.y < 1) return;
  for (int i = 0; i < stickers.GetCount(); ++i) {
    CSticker* sticker = stickers[i];
    if (!sticker) continue;
    const tCPointF centre = sticker->GetRelativeCentre();
    // Both coordinates at -1 mark a sticker without a place; one that has a centre keeps it.
    if (centre.x != -1.0f || centre.y != -1.0f) continue;
    const int column = i % gridSize.x;
    const int row = i / gridSize.x;
    const float width = static_cast<float>(imageSize.x);
    const float height = static_cast<float>(imageSize.y);
    const tCPoint pixels = sticker->GetPixelSize();
    const float x = static_cast<float>(column) * width / static_cast<float>(gridSize.x) +
                    static_cast<float>(pixels.x) / 2.0f;
    const float y = static_cast<float>(row) * height / static_cast<float>(gridSize.y) +
                    static_cast<float>(pixels.y) / 2.0f;
    sticker->SetRelativeCentre({x / width, y / height});
  }
}

int CStickerSheet::EnsureLoaded() {
  if (loaded) return kResultSuccess;
  tCFile file;
  if (const int result = file.Open(&fileRef, 1)) return result;
  return Read(&file);
}

// Copies by writing the group to memory and reading it into a new sheet, which the caller owns.
// The copy has the same id, counts as loaded and lacks stickers that are not drawable. Null when
// any step fails, also when the sheet has no image size and none follows from its grid.
CStickerSheet* CStickerSheet::Clone() {
  tCMemFile copy;
  CStickerSheet* sheet = new (std::nothrow) CStickerSheet();
  if (!sheet) return nullptr;
  if (Write(&copy, 0) != kResultSuccess || copy.SetPosition(0) != kResultSuccess ||
      sheet->Read(&copy) != kResultSuccess) {
    delete sheet;
    return nullptr;
  }
  return sheet;
}
