/*
 * Saves and restores one stencil as a group of tagged chunks. Write puts down the group tag and a
 * 64-bit length, then a chunk for each property and, if wanted, the mask as a PNG, and at last
 * goes back to fill in the length. Read takes the chunks in whatever order they come and checks
 * each value, but holds the mask and the mode back until the walk is over. It changes the members
 * as it goes, so a failed read still leaves what came before the failure.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilScale.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"

namespace {

namespace tag {
// Write and Read share these values, so changing one makes the chunks of existing records unknown
// to Read. Their top bit is set, hence the casts to int for the case labels.
constexpr int kScale = static_cast<int>(0xFF003801u);
constexpr int kRotation = static_cast<int>(0xFF003802u);
constexpr int kPinOffset = static_cast<int>(0xFF003803u);
constexpr int kPosition = static_cast<int>(0xFF003804u);
constexpr int kFlipHorizontal = static_cast<int>(0xFF003805u);
constexpr int kFlipVertical = static_cast<int>(0xFF003806u);
constexpr int kInvert = static_cast<int>(0xFF003807u);
constexpr int kShape = static_cast<int>(0xFF003808u);
constexpr int kMode = static_cast<int>(0xFF003809u);
constexpr int kRulerLength = static_cast<int>(0xFF00380Au);
constexpr int kRulerUnitA = static_cast<int>(0xFF00380Bu);
constexpr int kRulerUnitB = static_cast<int>(0xFF00380Cu);
constexpr int kMask = static_cast<int>(0xFF00380Du);
constexpr int kShown = static_cast<int>(0xFF00380Eu);
constexpr int kAspect = static_cast<int>(0xFF00380Fu);
}  // namespace tag

// The largest mask side a record may bring.
constexpr uint32_t kMaxMaskSide = 16384;

// A float of the payload; a value that is not finite leaves the old one.
int ReadFinite(tCChunkWalker& walk, float* value) {
  // A value that is not finite still answers 0, so one bad number does not end the whole read;
  // only a failing stream does.
  float read = 0.0f;
  if (const int result = walk.ReadValue(&read)) return result;
  if (std::isfinite(read)) *value = read;
  return 0;
}

// The point is taken whole or not at all: (5, NaN) leaves both old coordinates.
int ReadFinitePoint(tCChunkWalker& walk, tCPointF* point) {
  tCPointF read;
  if (const int result = walk.ReadPointF(&read)) return result;
  if (std::isfinite(read.x) && std::isfinite(read.y)) *point = read;
  return 0;
}

uint32_t BigEndian32(const uint8_t* bytes) {
  // Each byte is widened before its shift, as a plain byte would become a signed int that cannot
  // hold a top byte of 0x80 or more. The bytes 00 00 40 00 give 16384.
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

// A PNG picture whose header names sides from 1 to the bound: only such a
// mask is handed to the decoder.
bool IsBoundedPng(const std::vector<uint8_t>& data) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test must come first, because the reads below reach byte 23: 8 signature bytes, 4 of
  // chunk length, 4 of chunk type, then width and height.
  if (data.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), data.begin()) ||
      BigEndian32(&data[12]) != BigEndian32(reinterpret_cast<const uint8_t*>("IHDR")))
    return false;
  const uint32_t width = BigEndian32(&data[16]);
  const uint32_t height = BigEndian32(&data[20]);
  return width >= 1 && height >= 1 && width <= kMaxMaskSide && height <= kMaxMaskSide;
}

// The mask chunk's picture as an 8-bit mask: 16 for anything but a sound,
// bounded PNG picture.
int ReadMask(tCChunkWalker& walk, std::unique_ptr<CImage8>* mask) {
  // Read turns away chunks smaller than 1 byte before it calls this, so the buffer has at least
  // one byte.
  std::vector<uint8_t> data(static_cast<size_t>(walk.Remaining()));
  if (const int result = walk.ReadBytes(data.data(), static_cast<int64_t>(data.size())))
    return result;
  if (!IsBoundedPng(data)) return kResultReadWriteFailed;
  // The decoder wants a stream, so the bytes go into a memory file, which is rewound because
  // writing leaves its position at the end.
  tCMemFile file;
  if (file.Write(data.data(), static_cast<int>(data.size())) != 0 || file.SeekToStart() != 0)
    return kResultOutOfMemory;
  auto image = std::make_unique<CImage8>();
  const int result = LoadImageFromStream(&file, image.get(), nullptr);
  // Lack of memory is passed on as itself, so that it is not taken for a bad picture. In either
  // failure the caller's mask stays as it was.
  if (result == kResultOutOfMemory) return result;
  if (result || !image->HasPixels()) return kResultReadWriteFailed;
  *mask = std::move(image);
  return 0;
}

}  // namespace

int CFrisketWidget::Write(tCStream* stream, int withMask) {
  if (!stream) return kResultBadParameter;
  int result = stream->WriteUInt32(kRecordTag);
  // The place of the length is noted now and filled in at the end, when the size of the chunks is
  // known. A failed position query shows up as a negative value, tested before the seek back.
  const int64_t lengthAt = stream->GetPosition();
  if (!result) result = stream->WriteInt64(0);
  const int64_t membersAt = stream->GetPosition();
  // From here on the first failure is kept and each later write is skipped.
  if (!result) result = WriteChunkFloat(stream, tag::kScale, scale);
  if (!result) result = WriteChunkFloat(stream, tag::kRotation, rotation);
  if (!result) result = WriteChunkPointF(stream, tag::kPinOffset, pinOffset);
  if (!result) result = WriteChunkPointF(stream, tag::kPosition, position);
  if (!result) result = WriteChunkInt32(stream, tag::kFlipHorizontal, flipHorizontal);
  if (!result) result = WriteChunkInt32(stream, tag::kFlipVertical, flipVertical);
  if (!result) result = WriteChunkInt32(stream, tag::kInvert, invert);
  if (!result) result = WriteChunkInt32(stream, tag::kShape, shape);
  if (!result) result = WriteChunkInt32(stream, tag::kMode, mode);
  if (!result) result = WriteChunkFloat(stream, tag::kRulerLength, rulerLength);
  if (!result) result = WriteChunkInt32(stream, tag::kRulerUnitA, rulerUnitA);
  if (!result) result = WriteChunkInt32(stream, tag::kRulerUnitB, rulerUnitB);
  if (!result) result = WriteChunkInt32(stream, tag::kShown, IsVisible());
  if (!result) result = WriteChunkFloat(stream, tag::kAspect, aspect);
  CImageBase* const mask = GetMaskImage();
  if (!result && shape != kShapeRuler && mask && withMask)
    result = WriteChunkImage(stream, tag::kMask, mask, tCString(u"PNG"));
  if (result) return result;
  const int64_t end = stream->GetPosition();
  if (lengthAt < 0 || end < 0) return kResultReadWriteFailed;
  result = stream->SetPosition(lengthAt);
  // The length counts only what follows the length field. With the tag at 100, the length is at
  // 104 and the members at 112; an end at 300 stores 188.
  if (!result) result = stream->WriteInt64(end - membersAt);
  // Back to the end, so that whatever is written next does not land on the members.
  if (!result) result = stream->SetPosition(end);
  return result;
}

int CFrisketWidget::Read(tCStream* stream, int64_t size) {
  if (!stream || size < 0) return kResultBadParameter;
  // A record without a visibility chunk counts as shown.
  m_storedShown = 1;
  const int64_t begin = stream->GetPosition();
  // The end below is found by comparing with the bytes left, not by adding first, so a huge size
  // cannot overflow the sum.
  const int64_t length = stream->GetLength();
  if (begin < 0 || length < 0) return kResultReadWriteFailed;
  // A group longer than the stream ends with the stream.
  const int64_t end = size < length - begin ? begin + size : length;
  tCChunkWalker walk(stream, begin, end);
  std::unique_ptr<CImage8> mask;
  // The mode waits here until the mask and the ranges are settled. Without a mode chunk the
  // present mode is applied again.
  int readMode = mode;
  int result = 0;
  while (!result && walk.Next()) {
    if (walk.Size() < 1) {
      result = kResultInvalidFile;
      break;
    }
    int32_t value = 0;
    switch (walk.Tag()) {
      case static_cast<int>(kRecordTag):
        // A group header inside the group: its members follow at once.
        walk = tCChunkWalker(stream, walk.PayloadStart(), end);
        break;
      case tag::kScale:
        result = ReadFinite(walk, &scale);
        break;
      case tag::kRotation:
        result = ReadFinite(walk, &rotation);
        break;
      case tag::kRulerLength:
        result = ReadFinite(walk, &rulerLength);
        break;
      case tag::kAspect:
        result = ReadFinite(walk, &aspect);
        break;
      case tag::kPinOffset:
        result = ReadFinitePoint(walk, &pinOffset);
        break;
      case tag::kPosition:
        result = ReadFinitePoint(walk, &position);
        break;
      // Flags are stored as 0 or 1 whatever the record holds: 7 becomes 1.
      case tag::kFlipHorizontal:
        if (!(result = walk.ReadValue(&value))) flipHorizontal = value ? 1 : 0;
        break;
      case tag::kFlipVertical:
        if (!(result = walk.ReadValue(&value))) flipVertical = value ? 1 : 0;
        break;
      case tag::kInvert:
        if (!(result = walk.ReadValue(&value))) invert = value ? 1 : 0;
        break;
      // A shape or mode out of range is no error; it falls back to the unset shape or the stencil
      // mode.
      case tag::kShape:
        if (!(result = walk.ReadValue(&value)))
          shape = value >= kShapeUnset && value <= kShapeCircle ? value : kShapeUnset;
        break;
      case tag::kMode:
        if (!(result = walk.ReadValue(&value)))
          readMode = value >= kModeStencil && value <= kModeGuide ? value : kModeStencil;
        break;
      case tag::kRulerUnitA:
      case tag::kRulerUnitB:
        if (!(result = walk.ReadValue(&value))) {
          // The ruler's drawing uses the unit to pick a glyph, so only 0 to 3 may get in; 4
          // becomes 0.
          const int unit = value >= 0 && value <= 3 ? value : 0;
          (walk.Tag() == tag::kRulerUnitA ? rulerUnitA : rulerUnitB) = unit;
        }
        break;
      case tag::kShown:
        // This only remembers the state; nothing is shown or hidden here.
        if (!(result = walk.ReadValue(&value))) m_storedShown = value ? 1 : 0;
        break;
      case tag::kMask:
        result = ReadMask(walk, &mask);
        break;
      // Unknown tags are passed over, so a record may hold chunks this reader does not know.
      default:
        break;
    }
  }
  // The walk also ends when the walker itself fails, which only its error tells apart from a
  // normal end.
  if (!result) result = walk.Error();
  // What was read stays, within the ranges the setters keep.
  if (mask) {
    // A mask makes a bitmap stencil, as it does wherever it is set.
    const int maskResult = SetMaskImage(mask.release());
    // An earlier read error takes precedence over that of setting the mask.
    if (!result) result = maskResult;
  }
  // Rotation is kept in turns from 0 up to but not including 1: 2.5 becomes 0.5 and -0.25 becomes
  // 0.75. A tiny negative value such as -1e-9 rounds to exactly 1, which the next line turns to 0.
  rotation = rotation - std::floor(rotation);
  if (!(rotation < 1.0f)) rotation = 0.0f;
  aspect = std::clamp(aspect, 0.1f, 10.0f);
  rulerLength = std::clamp(rulerLength, 10.0f, 10000.0f);
  // The least scale is asked for only now, with the mask and the ruler length already in place.
  scale = std::clamp(scale, GetLeastScale(), kLargestStencilScale);
  ApplyMode(readMode);
  if (!result) MarkDirty();
  return result;
}
