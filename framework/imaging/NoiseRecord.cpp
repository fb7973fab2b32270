/*
 * Saves and restores a noise description as one outer chunk holding a tagged chunk per setting.
 * WriteRecord emits the settings in a fixed order, but ReadRecord dispatches each inner chunk by
 * its tag, so reading does not depend on that order. The first non-zero result ends either
 * direction at once and goes back to the caller.
 */
#include "framework/base/ChunkHeader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/Noise.h"

namespace {

// The tags are the stored format: after changing one, older records still carry the former tag,
// and ReadChunk would pass over that setting.
constexpr int32_t kTagNoise = ChunkTag('n', 'o', 'i', 's');
constexpr int32_t kTagScale = ChunkTag('s', 'c', 'a', 'l');
constexpr int32_t kTagAngle = ChunkTag('a', 'n', 'g', 'l');
constexpr int32_t kTagActive = ChunkTag('a', 'c', 't', 'v');
constexpr int32_t kTagPan = ChunkTag('p', 'a', 'n', 'n');
constexpr int32_t kTagBlendAmount = ChunkTag('b', 'l', 'a', 'm');
constexpr int32_t kTagKind = ChunkTag('t', 'y', 'p', 'e');
constexpr int32_t kTagBlendMode = ChunkTag('b', 'l', 'n', 'd');
constexpr int32_t kTagGradient = ChunkTag('g', 'r', 'a', 'd');
constexpr int32_t kTagSeed = ChunkTag('s', 'e', 'e', 'd');

}  // namespace

// On an error the method returns without ending the open chunks, so what has been written by then
// is not a complete record.
int CNoise::WriteRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  int64_t record = 0;
  if (const int r = BeginChunk(stream, kTagNoise, &record)) return r;
  if (const int r = WriteChunkPointF(stream, kTagScale, m_scale)) return r;
  if (const int r = WriteChunkFloat(stream, kTagAngle, m_angle)) return r;
  if (const int r = WriteChunkInt32(stream, kTagActive, m_active)) return r;
  if (const int r = WriteChunkPointF(stream, kTagPan, m_pan)) return r;
  if (const int r = WriteChunkFloat(stream, kTagBlendAmount, m_blendAmount)) return r;
  // The signed number is stored by its bit pattern, and ReadChunk casts it back, so a negative
  // value survives the round trip.
  if (const int r = WriteChunkUInt32(stream, kTagKind, static_cast<uint32_t>(m_kind))) return r;
  if (const int r = WriteChunkUInt32(stream, kTagBlendMode, static_cast<uint32_t>(m_blendMode))) return r;
  int64_t gradient = 0;
  // The gradient writes its own data, so an enclosing chunk is opened first and ended afterwards
  // to give that data a tag and an extent.
  if (const int r = BeginChunk(stream, kTagGradient, &gradient)) return r;
  if (const int r = m_gradient.WriteToStream(stream)) return r;
  if (const int r = EndChunk(stream, gradient)) return r;
  if (const int r = WriteChunkUInt64(stream, kTagSeed, static_cast<uint64_t>(m_seed))) return r;
  return EndChunk(stream, record);
}

// Settings are applied as their chunks are met. One whose chunk is absent keeps its current value,
// and a failure midway leaves the earlier ones already changed.
int CNoise::ReadRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  const int64_t start = stream->GetPosition();
  uint32_t tag = 0;
  if (const int r = stream->ReadExactValue(&tag)) return r;
  if (tag != static_cast<uint32_t>(kTagNoise)) return kResultBadParameter;
  // The tag was only a peek; the walker has to start at the chunk header, so the position goes
  // back.
  if (const int r = stream->SetPosition(start)) return r;
  // The record's size is checked against the data before its payload is
  // walked, and each inner chunk against the record, so a damaged size
  // ends the read with an error instead of reading past the record.
  tCChunkWalker outer(stream);
  // Next can fail without recording an error, and that case still has to be reported as a failed
  // read.
  if (!outer.Next()) return outer.Error() ? outer.Error() : kResultReadWriteFailed;
  tCChunkWalker inner = outer.Inner();
  while (inner.Next()) {
    if (const int r = ReadChunk(&inner, stream)) return r;
  }
  // The loop ends both at the end of the record and on a damaged chunk; only this check tells them
  // apart.
  if (inner.Error()) return inner.Error();
  return outer.Skip();
}

// Handles the payload of the chunk the walker stands on. Plain fields are read straight into their
// members, with m_changed set beforehand, so it is set even if the read fails. Blend mode, scale
// and kind are read into a local first and passed to their setters only on success, so a failed
// read never reaches those setters.
int CNoise::ReadChunk(tCChunkWalker* chunk, tCStream* stream) {
  switch (chunk->Tag()) {
    case kTagActive:
      m_changed = 1;
      return chunk->ReadValue(&m_active);
    case kTagAngle:
      m_changed = 1;
      return chunk->ReadValue(&m_angle);
    case kTagBlendAmount:
      m_changed = 1;
      return chunk->ReadValue(&m_blendAmount);
    case kTagBlendMode: {
      uint32_t mode = 0;
      if (const int r = chunk->ReadValue(&mode)) return r;
      SetBlendMode(static_cast<int32_t>(mode));
      return kResultSuccess;
    }
    case kTagGradient: {
      if (const int r = m_gradient.ReadFromStream(stream)) return r;
      // The gradient reads from the stream itself: it must have kept to its chunk.
      return stream->GetPosition() > chunk->PayloadEnd() ? kResultReadWriteFailed : kResultSuccess;
    }
    case kTagPan:
      m_changed = 1;
      return chunk->ReadPointF(&m_pan);
    case kTagScale: {
      tCPointF scale;
      if (const int r = chunk->ReadPointF(&scale)) return r;
      SetScaleX(scale.x);
      SetScaleY(scale.y);
      return kResultSuccess;
    }
    case kTagSeed:
      m_changed = 1;
      return chunk->ReadValue(&m_seed);
    case kTagKind: {
      uint32_t kind = 0;
      if (const int r = chunk->ReadValue(&kind)) return r;
      SetKind(static_cast<int32_t>(kind));
      return kResultSuccess;
    }
    default:
      // Unknown tags are not an error, so a record with additional chunks still loads. Nothing
      // consumes the payload here, so the loop relies on Next to step over it.
      return kResultSuccess;
  }
}
