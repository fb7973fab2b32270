#pragma once
#include <cstdint>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Geometry.h"
#include "framework/base/Stream.h"

class tCString;

// The one checked reader of tagged-chunk sequences; every record reader
// walks its chunks with it. The data is taken as hostile: a header that does
// not fit, a negative size or a payload reaching beyond the walked range ends
// the walk with an error, and each step moves strictly forward, so no walk
// can loop or step backwards. What was read before an error stays read.
//
//   tCChunkWalker walk(stream);
//   while (walk.Next()) {
//     if (walk.Tag() == kTagOpacity) walk.ReadValue(&opacity);
//   }
//   if (walk.Error()) ...
//
// Unknown chunks need nothing: Next moves past whatever the reader left.
class tCChunkWalker {
 public:
  // Walks from the stream's position to the end of its data.
  explicit tCChunkWalker(tCStream* stream);
  // Walks the bytes from begin up to end (a container chunk's payload, say).
  tCChunkWalker(tCStream* stream, int64_t begin, int64_t end);

  // Moves to the next chunk, behind all of the current one, and leaves the
  // stream at its payload. 0 at the end of the range or once the walk has
  // failed; Error tells the two apart.
  int Next();

  const tCChunkHeader& Header() const { return m_header; }
  int Tag() const { return m_header.tag; }
  int64_t Size() const { return m_header.size; }
  int64_t PayloadStart() const { return m_payloadStart; }
  int64_t PayloadEnd() const { return m_payloadStart + m_header.size; }
  // For payloads that a reader of their own consumes from the stream.
  tCStream* GetStream() const { return m_stream; }
  // Payload bytes from the stream's position on; 0 outside the payload.
  int64_t Remaining();

  // Leaves the stream at the end of the current payload.
  int Skip();
  // A walker over the current chunk's payload, for container chunks. Its
  // errors are its own; the outer walk goes on behind the container.
  tCChunkWalker Inner() const;

  // 0 while the walk is sound, else the code that ended it: 16 for a
  // truncated or oversized chunk or a value that does not lie whole in its
  // payload, 25 for a negative size or a string of half units, 6 for a
  // missing stream or a bad range, or the stream's own code.
  int Error() const { return m_error; }

  // Reads inside the current payload, each whole or failing with 16; a
  // failure ends the walk.
  template <class T>
  int ReadValue(T* value) {
    if (const int result = CheckRoom(sizeof(T))) return result;
    return Fail(m_stream->ReadExactValue(value));
  }
  int ReadPoint(tCPoint* point);
  int ReadPointF(tCPointF* point);
  int ReadBytes(void* buffer, int64_t count);
  // The rest of the payload as the text a chunk-string writer put there,
  // without its line end and terminator; 8-bit text in narrow-text mode.
  int ReadString(tCString* out);

 private:
  int CheckRoom(int64_t count);
  // Records the first failure; passes the code on.
  int Fail(int result);

  tCStream* m_stream;
  int64_t m_next;  // where the next header starts
  int64_t m_end;
  tCChunkHeader m_header;
  int64_t m_payloadStart = 0;
  int m_inChunk = 0;
  int m_error = 0;
};
