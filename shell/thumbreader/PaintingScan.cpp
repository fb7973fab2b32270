/*
 * Finds the stored thumbnail in a painting by checking a fixed header text and a format mark, then
 * hopping from chunk header to chunk header. Payloads are skipped by seeking, apart from the four
 * bytes of a background colour and whatever the callback reads. The stream's position is shared
 * with that callback, so the loop seeks anew from the chunk's own numbers after each step. A
 * background colour reaches the reader in time only if its chunk comes before the thumbnail.
 */
#include "shell/thumbreader/PaintingScan.h"

#include <cstring>

#include "shell/thumbreader/PNGReader.h"

namespace {

constexpr char kHeader[] = "Brackwel Works Project file. ";
constexpr uint32_t kHeaderLength = 29;
constexpr uint64_t kChunkHeaderLength = 12;

// Reads up to count bytes into a zeroed buffer; how many came.
uint32_t ReadSome(IThumbStream* stream, void* buffer, uint32_t count) {
  // Callers that ignore the count rely on the zeros: after a short read the missing bytes cannot
  // match a header or mark.
  std::memset(buffer, 0, count);
  uint32_t read = 0;
  if (stream->Read(buffer, count, &read) != kThumbOk) return 0;
  return read;
}

// 2 for "Tintora 2", 1 for another line starting "Tintora" or for
// "Dabwerks", 0 for anything else; the skip past the line and its line end.
int ReadFormat(IThumbStream* stream, uint64_t* skip) {
  char mark[9];
  ReadSome(stream, mark, sizeof mark);
  // Tested before the plain "Tintora", which this mark also starts with. Each skip is the mark's
  // length plus one.
  if (std::memcmp(mark, "Tintora 2", 9) == 0) {
    *skip = 10;
    return 2;
  }
  if (std::memcmp(mark, "Tintora", 7) == 0) {
    *skip = 8;
    return 1;
  }
  if (std::memcmp(mark, "Dabwerks", 8) == 0) {
    *skip = 9;
    return 1;
  }
  return 0;
}

uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

}  // namespace

bool ReadChunkHeader(IThumbStream* stream, uint64_t end, uint32_t* tag, PaintingChunk* chunk) {
  chunk->position = StreamTell(stream);
  uint8_t header[kChunkHeaderLength];
  if (ReadSome(stream, header, sizeof header) != sizeof header) return false;
  *tag = LittleEndian32(header);
  chunk->length = uint64_t{LittleEndian32(header + 4)} | uint64_t{LittleEndian32(header + 8)} << 32;
  // Checked before the sum below, which could otherwise wrap: at position 100, a length of 2^64 -
  // 1 would give an end of 111 and pass.
  if (chunk->length == 0 || chunk->length > end) return false;
  return chunk->position + kChunkHeaderLength + chunk->length <= end;
}

bool ScanPainting(IThumbStream* stream, CPNGReader* reader,
                  const std::function<bool(PaintingChunk& chunk)>& atThumbnail) {
  char header[kHeaderLength];
  ReadSome(stream, header, kHeaderLength);
  if (std::memcmp(header, kHeader, kHeaderLength) != 0) return false;
  char lineEnd[2];
  ReadSome(stream, lineEnd, sizeof lineEnd);
  // ReadFormat consumes nine bytes whichever mark it finds, so the way to the first chunk is
  // counted from here.
  const uint64_t markPosition = StreamTell(stream);
  uint64_t skip = 0;
  const int format = ReadFormat(stream, &skip);
  if (format == 0) return false;
  const uint32_t thumbnailTag = format == 2 ? kTagThumbnail : kTagFormat1Thumbnail;

  const uint64_t end = StreamLength(stream);
  // Behind the format line: its line end and the format word.
  StreamSeekTo(stream, markPosition + skip + 5);
  uint64_t position = StreamTell(stream);
  while (position < end - 4) {
    uint32_t tag = 0;
    PaintingChunk chunk;
    if (!ReadChunkHeader(stream, end, &tag, &chunk)) return false;
    // Only format 1 takes its colour from the file; in format 2 the reader keeps the one it has.
    if (format == 1 && tag == kTagBackground) {
      uint8_t colour[4];
      ReadSome(stream, colour, sizeof colour);
      reader->SetBackground(LittleEndian32(colour));
    } else if (tag == thumbnailTag) {
      if (atThumbnail(chunk)) return true;
    }
    // Uses the chunk as the callback left it: if it was replaced by a later one, the scan
    // continues behind that one.
    position = chunk.position + kChunkHeaderLength + chunk.length;
    StreamSeekTo(stream, position);
  }
  return false;
}
