#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

class tCStream;
class tCString;

// Writers of one tagged chunk holding one value (layout in ChunkHeader.h).
// Each returns 6 for a null stream, else the code of the first failing write;
// what was written before a failure stays in the stream.

int WriteChunkFloat(tCStream* stream, int tag, float value);
int WriteChunkInt32(tCStream* stream, int tag, int value);
int WriteChunkInt64(tCStream* stream, int tag, int64_t value);
int WriteChunkUInt32(tCStream* stream, int tag, uint32_t value);
int WriteChunkUInt64(tCStream* stream, int tag, uint64_t value);
int WriteChunkPoint(tCStream* stream, int tag, tCPoint value);
int WriteChunkPointF(tCStream* stream, int tag, tCPointF value);
int WriteChunkVector3F(tCStream* stream, int tag, float x, float y, float z);
// The payload is the string written as a line: its units, CR LF and, on a
// memory stream, a zero unit; in narrow-text mode the 8-bit form of the same.
int WriteChunkString(tCStream* stream, int tag, const tCString& value);
// 6 also for null data or a negative count.
int WriteChunkData(tCStream* stream, int tag, const void* data, int count);

// A container chunk (a payload made of chunks) whose size is known only when
// the payload is complete: BeginChunk writes the header with size 0 and notes
// where it lies; EndChunk writes the real size there and returns to the end
// of the payload. Not for streams that only append.
int BeginChunk(tCStream* stream, int tag, int64_t* headerPosition);
int EndChunk(tCStream* stream, int64_t headerPosition);

// For a container whose size was written first: 16 when the bytes written
// since payloadStart are not exactly size.
int CheckChunkSize(tCStream* stream, int64_t payloadStart, int64_t size);
