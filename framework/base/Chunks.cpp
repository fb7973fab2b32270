/*
 * Writes tagged chunks to a stream in two ways. When the payload size is known beforehand, the
 * value writers pass it with a small callback to WriteChunk, which puts down the header and then
 * the payload. Otherwise BeginChunk writes a header with size zero and reports its position, the
 * caller writes the payload, and EndChunk goes back to fill in the size. The first failure is
 * returned at once, and nothing already written is taken back.
 */
#include "framework/base/Chunks.h"

#include "framework/base/ChunkHeader.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

namespace {

// The header, then the payload that writePayload puts into the stream.
template <class WritePayload>
int WriteChunk(tCStream* stream, int tag, int64_t size, WritePayload writePayload) {
  if (!stream) return kResultBadParameter;
  if (const int result = tCChunkHeader{tag, size}.Write(stream)) return result;
  return writePayload();
}

// What WriteString puts into this stream for the text with its line end.
// The narrow form is measured in bytes, which for UTF-8 may be more than
// one per character.
int64_t StringPayloadSize(tCStream* stream, const tCString& value) {
  // The size goes into the header before the text is written, so it must match WriteString byte
  // for byte, or a reader would look for the next chunk in the wrong place.
  const int64_t terminator = stream->IsMemory() ? 1 : 0;
  if (stream->GetNarrowText())
    return static_cast<int64_t>(value.ToNarrow().size()) + 2 + terminator;
  // "abc" in a memory stream takes 2 * (3 + 2 + 1) = 12 bytes, in any other 10.
  return 2 * (int64_t{value.GetLength()} + 2 + terminator);
}

}  // namespace

int WriteChunkFloat(tCStream* stream, int tag, float value) {
  return WriteChunk(stream, tag, 4, [&] { return stream->WriteFloat(value); });
}

int WriteChunkInt32(tCStream* stream, int tag, int value) {
  return WriteChunk(stream, tag, 4, [&] { return stream->WriteInt32(value); });
}

int WriteChunkInt64(tCStream* stream, int tag, int64_t value) {
  return WriteChunk(stream, tag, 8, [&] { return stream->WriteInt64(value); });
}

int WriteChunkUInt32(tCStream* stream, int tag, uint32_t value) {
  return WriteChunk(stream, tag, 4, [&] { return stream->WriteUInt32(value); });
}

int WriteChunkUInt64(tCStream* stream, int tag, uint64_t value) {
  return WriteChunk(stream, tag, 8, [&] { return stream->WriteUInt64(value); });
}

int WriteChunkPoint(tCStream* stream, int tag, tCPoint value) {
  return WriteChunk(stream, tag, 8, [&] { return stream->WritePoint(value); });
}

int WriteChunkPointF(tCStream* stream, int tag, tCPointF value) {
  return WriteChunk(stream, tag, 8, [&] { return stream->WritePointF(value); });
}

int WriteChunkVector3F(tCStream* stream, int tag, float x, float y, float z) {
  return WriteChunk(stream, tag, 12, [&] {
    for (float component : {x, y, z})
      if (const int result = stream->WriteFloat(component)) return result;
    return kResultSuccess;
  });
}

int WriteChunkString(tCStream* stream, int tag, const tCString& value) {
  // WriteChunk has its own null check, but the size argument is computed first and already uses
  // the stream.
  if (!stream) return kResultBadParameter;
  return WriteChunk(stream, tag, StringPayloadSize(stream, value),
                    [&] { return stream->WriteString(value, 1); });
}

int WriteChunkData(tCStream* stream, int tag, const void* data, int count) {
  if (!data || count < 0) return kResultBadParameter;
  return WriteChunk(stream, tag, count, [&] { return stream->Write(data, count); });
}

int BeginChunk(tCStream* stream, int tag, int64_t* headerPosition) {
  if (!stream || !headerPosition) return kResultBadParameter;
  if (const int result = stream->GetPosition64(headerPosition)) return result;
  return tCChunkHeader{tag, 0}.Write(stream);
}

int EndChunk(tCStream* stream, int64_t headerPosition) {
  if (!stream) return kResultBadParameter;
  int64_t end = 0;
  if (const int result = stream->GetPosition64(&end)) return result;
  // A header at 100 and an end at 132 give 132 - 100 - 12 = 20 payload bytes. A negative size
  // means the stream stands before the header's end, and then nothing is overwritten.
  const int64_t size = end - headerPosition - kChunkHeaderSize;
  if (headerPosition < 0 || size < 0) return kResultBadParameter;
  // The size field follows the 4-byte tag.
  if (const int result = stream->SetPosition(headerPosition + 4)) return result;
  if (const int result = stream->WriteInt64(size)) return result;
  // Back behind the payload, so that the next chunk does not overwrite it.
  return stream->SetPosition(end);
}

int CheckChunkSize(tCStream* stream, int64_t payloadStart, int64_t size) {
  if (!stream) return kResultBadParameter;
  int64_t end = 0;
  if (const int result = stream->GetPosition64(&end)) return result;
  // The stream must still stand where the payload ended, since only its position is compared.
  return end - payloadStart == size ? kResultSuccess : kResultReadWriteFailed;
}
