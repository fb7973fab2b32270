/*
 * Writes and reads a chunk's tag and size in the same order, passing on the first failure.
 */
#include "framework/base/ChunkHeader.h"

#include "framework/base/Stream.h"

int tCChunkHeader::Write(tCStream* stream) const {
  if (const int result = stream->WriteInt32(tag)) return result;
  return stream->WriteInt64(size);
}

int tCChunkHeader::Read(tCStream* stream) {
  if (const int result = stream->ReadExactValue(&tag)) return result;
  return stream->ReadExactValue(&size);
}
