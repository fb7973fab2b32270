#pragma once
#include <cstdint>
#include <vector>

#include "content/library/SwatchInfo.h"
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

class tCStream;

// The swatch set, one layout for painting files, swatch files and the
// settings file: an int32 count N, N colours, then a version marker (the
// marker text, the version in decimal and a zero unit) and N names, each
// UTF-16 with a zero unit; an empty name is written as "%%". A set without
// the marker is version 1 and holds colours only.
inline constexpr int kSwatchSetChunk = static_cast<int>(0xFF00308Fu);
inline constexpr int kSwatchSetVersion = 3;
// More swatches than anybody keeps; a larger count is damage.
inline constexpr int kMostSwatchesInSet = 100000;

struct SSwatchEntry {
  uint32_t colour = CTN3SwatchInfo::kNoColour;
  tCString name{CTN3SwatchInfo::kNoName};
};

// The payload alone; without a marker text a version-1 set is written.
// 0 or the failing write's code.
int WriteSwatchSetPayload(tCStream* stream, const tCArray<CTN3SwatchInfo*>& swatches,
                          const tCString& marker);

// The payload from the stream's position up to end. The count is checked
// against what the payload can hold before anything is made. 0, also for
// an empty payload; 17 for a negative count, one above the limit or one
// the payload cannot hold; 16 when a name runs past the end, with the
// swatches named before it in entries; 5 out of memory; else the stream's
// code.
int ReadSwatchSetPayload(tCStream* stream, int64_t end, const tCString& marker,
                         std::vector<SSwatchEntry>& entries);
