#pragma once
#include <tiffio.h>

#include <cstdint>

#include "platform/codecs/PixelBuffer.h"
#include "platform/codecs/TiffSamples.h"

namespace platform {

// Reads every strip or tile of a file whose samples the layout describes,
// plane by plane where the samples are planar, into the decoded image
// (allocated at the file's size in the layout's format). kCodecDamaged for
// data libtiff cannot decode or blocks too short for their rows,
// kCodecTooLarge for a block beyond the bounds of dataBytes of input,
// kCodecOutOfMemory.
int ReadTiffBlocks(TIFF* tiff, const TiffSampleLayout& layout, uint64_t dataBytes,
                   DecodedImage* image);

}  // namespace platform
