#pragma once
#include <tiffio.h>

#include <cstdint>
#include <memory>

#include "platform/Streamer.h"

// libtiff over a codec stream.

namespace platform {

// Strips and tiles larger than this are refused inside libtiff.
inline constexpr tmsize_t kMaxTiffLibraryAllocation = tmsize_t{256} << 20;

// Offsets in the file count from where the TIFF data starts. Must outlive
// the TIFF opened over it.
struct TiffStream {
  IStream* stream;
  uint64_t base;
};

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Opens with TIFFClientOpen's mode letters, reporting nothing on the
// console; null when libtiff refuses the data.
TiffFile OpenTiff(TiffStream* stream, const char* mode);

// A resolution tag in dots per inch; 0 when it is absent or has no unit.
double TiffDotsPerInch(TIFF* tiff, ttag_t tag);

}  // namespace platform
