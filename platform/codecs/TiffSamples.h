#pragma once
#include <tiffio.h>

#include <cstdint>

// What a TIFF file's samples mean, for the layouts we convert ourselves:
// grey or RGB with 8- or 16-bit unsigned samples, in strips or tiles,
// contiguous or one plane per sample, with or without alpha.

namespace platform {

struct TiffSampleLayout {
  int colourChannels = 0;  // 1 grey, 3 red, green, blue
  int samplesPerPixel = 0;
  int bytesPerSample = 0;        // 1 or 2
  int alphaSample = -1;          // the sample holding alpha, or -1
  bool associatedAlpha = false;  // the colour samples are multiplied by alpha
  bool minIsWhite = false;
  bool planar = false;  // one plane per sample
  // The file's orientation when it needs no transposing (2 to 4).
  bool flipRows = false;
  bool flipColumns = false;

  // 16-bit grey keeps its precision; everything else becomes ARGB.
  bool KeepsGrey16() const { return colourChannels == 1 && bytesPerSample == 2 && alphaSample < 0; }
  uint32_t MaxSample() const { return bytesPerSample == 2 ? 0xFFFF : 0xFF; }
  // The samples a pixel is made of, in file numbering: the colour channels,
  // then the alpha sample when there is one. Answers how many (1 to 4).
  int UsedSamples(int indices[4]) const;
};

// False when libtiff's general reader has to read the file (palette,
// bilevel, YCbCr, CMYK, other depths or sample formats).
bool ReadTiffSampleLayout(TIFF* tiff, TiffSampleLayout* layout);

// Straight colour from colour multiplied by alpha, rounded to nearest.
// Nothing is left of the colour under zero alpha, and a colour above its
// alpha, which such data cannot hold, saturates.
inline uint32_t UnassociateAlpha(uint32_t colour, uint32_t alpha, uint32_t max) {
  if (alpha == 0) return 0;
  const uint64_t straight = (uint64_t{colour} * max + alpha / 2) / alpha;
  return straight > max ? max : static_cast<uint32_t>(straight);
}

// The used samples of one pixel at the file's depth, in the order of
// UsedSamples, stored as the decoded pixel: a straight ARGB word with 16
// bits narrowed to their high byte, or a 16-bit grey value.
void StoreTiffPixel(const TiffSampleLayout& layout, const uint32_t* samples, uint8_t* target);

}  // namespace platform
