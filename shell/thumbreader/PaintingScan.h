#pragma once
#include <cstdint>
#include <functional>

#include "shell/thumbreader/ThumbStream.h"

class CPNGReader;

inline constexpr uint32_t kTagBackground = 0xFF003007u;
inline constexpr uint32_t kTagFormat1Thumbnail = 0xFF00300Bu;
inline constexpr uint32_t kTagThumbnail = 0xFF003081u;
inline constexpr uint32_t kTagLargePreview = 0xFF003B00u;

// A chunk of a painting: where its 12-byte header lies and its payload's length.
struct PaintingChunk {
  uint64_t position = 0;
  uint64_t length = 0;
};

// Reads the next chunk's header at the stream's position; false when the
// header is cut short, its length is 0 or the payload would pass the end.
bool ReadChunkHeader(IThumbStream* stream, uint64_t end, uint32_t* tag, PaintingChunk* chunk);

// Checks the painting header and format line at the stream's position and
// walks the chunks behind them. A format-1 background colour goes to the
// reader. At the thumbnail chunk of the file's format, with the stream at
// its payload, atThumbnail decides: true ends the scan; false goes on after
// the chunk it leaves in its argument. False when the data is no painting
// or the chunks end (or break off) without the scan being ended.
bool ScanPainting(IThumbStream* stream, CPNGReader* reader,
                  const std::function<bool(PaintingChunk& chunk)>& atThumbnail);
