/*
 * Writes and reads the properties a layer has in common with other kinds: name, blend modes,
 * visibility, opacity, kind and flags. Writing puts them in one container chunk whose size is
 * worked out beforehand. Reading walks the chunks of a record, steps into containers and passes
 * each remaining chunk to ReadTag, which limits values to their ranges before storing them.
 */
#include <algorithm>
#include <cmath>

#include "framework/base/ChunkHeader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "paint/LayerBase.h"
#include "paint/LayerRecordTags.h"

using namespace layer_tags;

namespace {

constexpr int kMaxNameLength = 250;
// The fixed form keeps room for this many characters, whatever the name.
constexpr int kFixedNameArea = 256;
constexpr int kMaxBlendMode = 27;
constexpr int kMaxBumpBlendMode = 2;
// Records nest one level; deeper nesting is not a record of ours.
constexpr int kMaxNesting = 4;

// Text and sticker entries share one container tag, so the tag alone does not tell them apart.
uint32_t PropertyTag(int kind) {
  if (kind >= CLayerBase::kKindGroupOpen && kind <= CLayerBase::kKindGroupEnd)
    return kGroupProperties;
  if (kind == CLayerBase::kKindText || kind == CLayerBase::kKindSticker) return kTextProperties;
  return kPaintProperties;
}

// A header that does not fit its range is a file that is not sound.
int WalkResult(const tCChunkWalker& walk) {
  const int error = walk.Error();
  return error == kResultReadWriteFailed || error == kResultDamaged ? kResultInvalidFile : error;
}

bool IsLineEnd(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

template <class T>
int ReadOne(tCChunkWalker& walk, T* value) {
  return walk.ReadValue(value);
}

}  // namespace

// The fixed form pads the name so that the record's size does not depend on it; the other form
// takes only the room the name needs.
int CLayerBase::WriteProperties(tCStream* stream, int fixed) {
  if (!stream) return kResultBadParameter;
  // This shortens the layer's own name too, and keeps the padding count below from going negative.
  if (m_name.GetLength() > kMaxNameLength) m_name = m_name.Left(kMaxNameLength);
  const int length = m_name.GetLength();
  const int64_t terminator = stream->IsMemory() ? 2 : 0;
  // The header goes out before its payload, so this sum must match what follows. The 7 counts the
  // four-byte values from blend mode to second flag; another such property has to raise it.
  const int64_t size =
      int64_t{fixed ? kFixedNameArea : length} * 2 + 16 + terminator + 7 * (kChunkHeaderSize + 4);
  const tCChunkHeader header{static_cast<int32_t>(PropertyTag(m_kind)), size};
  if (const int result = header.Write(stream)) return result;
  const int64_t payloadStart = stream->GetPosition();
  if (const int result = WriteChunkString(stream, static_cast<int>(kName), m_name)) return result;
  if (fixed) {
    static const uint8_t zeros[kMaxNameLength * 2] = {};
    // Name and padding together make 250 characters, 500 bytes: a name of 10 characters is
    // followed by 480 zero bytes.
    const int count = (kMaxNameLength - length) * 2;
    if (const int result = WriteChunkData(stream, static_cast<int>(kNamePadding), zeros, count))
      return result;
  }
  const auto Int = [stream](uint32_t tag, int value) {
    return WriteChunkInt32(stream, static_cast<int>(tag), value);
  };
  if (const int result = Int(kBlendMode, m_blendMode)) return result;
  if (const int result = Int(kBumpBlendMode, m_bumpBlendMode)) return result;
  if (const int result = Int(kVisible, m_visible)) return result;
  if (const int result = WriteChunkFloat(stream, static_cast<int>(kOpacity), m_opacity))
    return result;
  if (const int result = Int(kKind, m_kind)) return result;
  if (const int result = Int(kTransparencyLock, m_transparencyLock)) return result;
  if (const int result = Int(kSecondFlag, m_secondFlag)) return result;
  return CheckChunkSize(stream, payloadStart, size);
}

int CLayerBase::Write(tCStream* stream, int, int, CImage16*, tCProgress*) {
  return WriteProperties(stream, 0);
}

// The base layer has no raster to copy, so writing nothing counts as success.
int CLayerBase::WriteRasterCopy(tCStream*, int, int, tCProgress*) { return kResultSuccess; }

int CLayerBase::WriteRecord(tCStream* stream) { return WriteProperties(stream, 1); }

int CLayerBase::ReadRecord(tCMemFile* stream, int64_t size, tCProgress* progress) {
  if (!stream || size < 0) return kResultBadParameter;
  // Reset first, because a record without these chunks would otherwise leave the old values
  // standing; the other properties keep theirs in that case.
  m_blendMode = 0;
  m_contentOffset = {};
  const int64_t begin = stream->GetPosition();
  const int64_t total = stream->GetLength();
  // The claimed size is cut to what the stream still holds, so the walk ends with the stream at
  // the latest.
  tCChunkWalker walk(stream, begin, begin + std::min(size, total - begin));
  return ReadChunks(walk, progress, total, 0);
}

int CLayerBase::ReadChunks(tCChunkWalker& walk, tCProgress* progress, int64_t total,
                           int depth) {
  while (walk.Next()) {
    // Containers are stepped into; their chunks read as if they lay flat.
    if (IsContainer(static_cast<uint32_t>(walk.Tag()))) {
      // Containers met at depths 0, 1 and 2 are entered; one at depth 3 is refused, which bounds
      // the recursion.
      if (depth + 1 == kMaxNesting) return kResultInvalidFile;
      tCChunkWalker inner = walk.Inner();
      if (const int result = ReadChunks(inner, progress, total, depth + 1)) return result;
      continue;
    }
    if (const int result = ReadTag(walk, progress)) return result;
    // The fraction is the position within the whole stream, not within this record.
    if (progress && total > 0)
      progress->SetFraction(static_cast<float>(walk.PayloadEnd()) / static_cast<float>(total));
  }
  // The walk also stops on an error, so its end alone does not mean success.
  return WalkResult(walk);
}

int CLayerBase::ReadTag(tCChunkWalker& walk, tCProgress*) {
  switch (static_cast<uint32_t>(walk.Tag())) {
    case kName: {
      tCString name;
      if (const int result = walk.ReadString(&name)) return result;
      // Line ends are stripped before the cut to 250 characters, so they don't use up the limit;
      // those inside the name stay.
      int length = name.GetLength();
      while (length > 0 && IsLineEnd(name.GetText()[length - 1])) --length;
      m_name = name.Left(std::min(length, kMaxNameLength));
      return kResultSuccess;
    }
    case kOpacity: {
      float opacity = 0.0f;
      if (const int result = ReadOne(walk, &opacity)) return result;
      // A value that is no number is damage, not a faint layer.
      if (!std::isfinite(opacity)) return kResultInvalidFile;
      m_opacity = std::clamp(opacity, 0.0f, 1.0f);
      return kResultSuccess;
    }
    // These tags all carry one 32-bit integer and share the read below.
    case kBlendMode:
    case kBumpBlendMode:
    case kVisible:
    case kKind:
    case kTransparencyLock:
    case kSecondFlag: break;
    // Tags without a case here succeed with their payload unread, so they don't stop the record
    // from loading.
    default: return kResultSuccess;
  }
  int32_t value = 0;
  if (const int result = ReadOne(walk, &value)) return result;
  switch (static_cast<uint32_t>(walk.Tag())) {
    // Out-of-range modes move to the nearest limit: 40 becomes 27 and -1 becomes 0.
    case kBlendMode: m_blendMode = std::clamp(value, 0, kMaxBlendMode); break;
    case kBumpBlendMode: m_bumpBlendMode = std::clamp(value, 0, kMaxBumpBlendMode); break;
    case kVisible: m_visible = value != 0; break;
    // Only a group entry takes a group kind; paint stays paint.
    case kKind:
      if (value >= kKindGroupOpen && value <= kKindGroupEnd && !HasPaint()) m_kind = value;
      break;
    case kTransparencyLock: m_transparencyLock = value != 0; break;
    // Only the second flag can arrive here, as the first switch has turned away every other tag.
    default: m_secondFlag = value != 0; break;
  }
  return kResultSuccess;
}
