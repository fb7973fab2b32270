#pragma once
#include <cstdint>

#include "platform/Streamer.h"

// What a JPEG 2000 file's headers promise, read by our own walk before the
// library sees the data: the library sizes its tiles, precincts and samples
// from the headers alone, so a few hostile bytes could make it allocate
// gigabytes before it finds the data missing.

namespace platform {

struct Jpeg2000Layout {
  int64_t width = 0;
  int64_t height = 0;
  int components = 0;
  int64_t tiles = 0;
  // At least one byte each: every packet of every tile, as the main coding
  // style lays them out.
  int64_t packets = 0;
};

// Walks the codestream at the stream's position (bare, or in the JP2 file's
// codestream box) within dataBytes: its size record, main header and every
// tile-part header. kCodecOk with the layout when every tile of the grid has
// its tile-parts whole within the data and the data holds a byte for each
// packet; kCodecUnsupported for components we do not read (more than four,
// subsampled, deeper than 16 bits); kCodecTooLarge for sides beyond the
// bounds; kCodecDamaged otherwise. The position is kept.
int ReadJpeg2000Layout(IStream* stream, uint64_t dataBytes, Jpeg2000Layout* layout);

}  // namespace platform
