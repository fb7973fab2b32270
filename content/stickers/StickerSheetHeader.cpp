/*
 * Takes the id, preview and image size from the front of a sheet file without loading its
 * stickers. It goes once through a table of expected chunks, reading each chunk header and either
 * consuming the chunk or stepping back so that the next table entry can try it. The results go
 * into the caller's header struct, which owns the preview. A lighter test looks only for the group
 * tag, with or without the signature before it.
 */
#include "content/stickers/StickerSheetHeader.h"

#include <algorithm>
#include <new>

#include "content/stickers/StickerPictureDecode.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetSignature.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Image.h"

StickerSheetHeader::~StickerSheetHeader() { delete preview; }

namespace {

// The chunks the header read takes, in the order the writer puts them;
// each is taken only when it is the next one.
struct SExpectedChunk {
  uint32_t tag;
  int64_t least;  // -1: any size
  int64_t most;
};

// Name, shadow and grid are listed only to be stepped over; without their entries the walk would
// stay at the name and never reach the preview.
constexpr SExpectedChunk kExpected[] = {
    {CStickerSheet::kIdTag, 16, 16},      {CStickerSheet::kNameTag, 2, -1},
    {CStickerSheet::kShadowTag, -1, -1},  {CStickerSheet::kGridTag, 8, 8},
    {CStickerSheet::kPreviewTag, -1, -1}, {CStickerSheet::kImageSizeTag, 8, 8},
};

bool Fits(const SExpectedChunk& expected, int64_t size) {
  return (expected.least < 0 || size >= expected.least) && (expected.most < 0 || size <= expected.most);
}

int ReadChunkBody(tCStream* stream, uint32_t tag, int64_t size, StickerSheetHeader* header) {
  switch (tag) {
    case CStickerSheet::kIdTag: return stream->ReadExact(header->sheetId, 16);
    case CStickerSheet::kPreviewTag:
      if (!header->preview) header->preview = new (std::nothrow) CImage();
      if (!header->preview) return kResultOutOfMemory;
      // Only one picture is read here, so there is no shared allowance to pass.
      return DecodeStickerPicture(stream, size, header->preview, nullptr);
    case CStickerSheet::kImageSizeTag: return stream->ReadPoint(&header->imageSize);
    default: return kResultSuccess;
  }
}

}  // namespace

int ReadStickerSheetHeader(tCStream* stream, StickerSheetHeader* header) {
  if (!stream || !header) return kResultBadParameter;
  ESignatureTest signature;
  if (const int result = TestStickerSheetSignature(stream, &signature)) return result;
  // Unlike CStickerSheet::Read, this refuses a bare group: the signature must be there.
  if (signature != ESignatureTest::kPassed) return kResultReadWriteFailed;
  uint32_t tag = 0;
  int64_t size = 0;
  if (stream->ReadExactValue(&tag) || tag != CStickerSheet::kGroupTag ||
      stream->ReadExactValue(&size))
    return kResultReadWriteFailed;
  const int64_t begin = stream->GetPosition();
  const int64_t end = begin + size;
  if (size < 0 || size > stream->GetLength() - begin) return kResultReadWriteFailed;
  std::fill(header->sheetId, header->sheetId + 16, uint8_t{0});
  for (const SExpectedChunk& expected : kExpected) {
    const int64_t at = stream->GetPosition();
    if (end - at < kChunkHeaderSize) break;
    tCChunkHeader chunk;
    if (const int result = chunk.Read(stream)) return result;
    if (static_cast<uint32_t>(chunk.tag) != expected.tag || !Fits(expected, chunk.size)) {
      // The same chunk is offered to the next entry. In a sheet without a grid, the preview chunk
      // fails the grid entry, is stepped back over and then matches its own. A chunk of an
      // unlisted tag matches no entry, so the fields after it stay unset and the result is still
      // success.
      if (const int result = stream->SetPosition(at)) return result;
      continue;
    }
    // A chunk longer than its group holds is not read, the preview least.
    if (chunk.size < 0 || chunk.size > end - stream->GetPosition()) return kResultReadWriteFailed;
    // Taken before the body is read, since some bodies are not read at all and the next header
    // must be found regardless.
    const int64_t next = stream->GetPosition() + chunk.size;
    if (const int result = ReadChunkBody(stream, expected.tag, chunk.size, header)) return result;
    if (const int result = stream->SetPosition(next)) return result;
  }
  return kResultSuccess;
}

// The position is not restored: after an answer of 1 the stream stands behind the group tag, so a
// caller must go back before reading the sheet.
int IsStickerSheetFile(tCStream* stream) {
  if (!stream) return 0;
  ESignatureTest signature;
  if (TestStickerSheetSignature(stream, &signature) != kResultSuccess) return 0;
  uint32_t tag = 0;
  if (stream->ReadExactValue(&tag) != kResultSuccess) return 0;
  return tag == CStickerSheet::kGroupTag;
}
