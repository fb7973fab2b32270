/*
 * Decides whether a file's samples can be converted directly, and converts them one pixel at a
 * time. ReadTiffSampleLayout condenses the tags into a TiffSampleLayout; UsedSamples then tells
 * the block reader which samples to gather, and StoreTiffPixel expects them in that same order,
 * colour first and alpha last. The two have to change together.
 */
#include "platform/codecs/TiffSamples.h"

#include <cstring>

#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

// Zero stands for a photometric kind that is not converted here.
int ColourChannelsOf(uint16_t photometric) {
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      return 1;
    case PHOTOMETRIC_RGB:
      return 3;
    default:
      return 0;
  }
}

// The first extra sample marked as alpha. Many writers leave alpha
// unmarked or mark it unspecified: then the first extra sample is straight
// alpha, as this reader has always taken it.
void FindAlpha(TIFF* tiff, TiffSampleLayout* layout) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds)) count = 0;
  // The tag may list more extras than the pixel has samples, so both limits apply. RGB with five
  // samples whose extras are unspecified and unassociated alpha gives alphaSample 3 + 1 = 4.
  for (int i = 0; i < count && layout->colourChannels + i < layout->samplesPerPixel; ++i) {
    if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA) {
      layout->alphaSample = layout->colourChannels + i;
      layout->associatedAlpha = kinds[i] == EXTRASAMPLE_ASSOCALPHA;
      return;
    }
  }
  if (layout->samplesPerPixel > layout->colourChannels)
    layout->alphaSample = layout->colourChannels;
}

void SetOrientation(TIFF* tiff, TiffSampleLayout* layout) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  // The transposed orientations are read as stored: the decoder turns them.
  switch (orientation) {
    case ORIENTATION_TOPRIGHT:
      layout->flipColumns = true;
      break;
    case ORIENTATION_BOTRIGHT:
      layout->flipColumns = layout->flipRows = true;
      break;
    case ORIENTATION_BOTLEFT:
      layout->flipRows = true;
      break;
    default:
      break;
  }
}

uint32_t Narrowed(uint32_t value, int bytesPerSample) {
  // Keeps the high byte: 0xABCD becomes 0xAB.
  return bytesPerSample == 2 ? value >> 8 : value;
}

}  // namespace

bool ReadTiffSampleLayout(TIFF* tiff, TiffSampleLayout* layout) {
  uint16_t photometric = 0;
  uint16_t bits = 1;
  uint16_t samples = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  TiffSampleLayout found;
  found.colourChannels = ColourChannelsOf(photometric);
  found.samplesPerPixel = samples;
  found.bytesPerSample = bits / 8;
  // The depth is compared in bits because bits / 8 alone would let 12-bit samples pass as one
  // byte.
  if (found.colourChannels == 0 || (bits != 8 && bits != 16) || sampleFormat != SAMPLEFORMAT_UINT ||
      samples < found.colourChannels)
    return false;
  found.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
  found.planar = planar == PLANARCONFIG_SEPARATE;
  // Needs colourChannels and samplesPerPixel, both set above. The caller's layout is assigned
  // after this, so a refused file leaves it unchanged.
  FindAlpha(tiff, &found);
  SetOrientation(tiff, &found);
  *layout = found;
  return true;
}

int TiffSampleLayout::UsedSamples(int indices[4]) const {
  int count = 0;
  for (; count < colourChannels; ++count) indices[count] = count;
  // Grey with alpha in sample 1 gives indices 0 and 1 and the answer 2.
  if (alphaSample >= 0) indices[count++] = alphaSample;
  return count;
}

void StoreTiffPixel(const TiffSampleLayout& layout, const uint32_t* samples, uint8_t* target) {
  const uint32_t max = layout.MaxSample();
  uint32_t colour[3];
  // Grey repeats its one sample in all three channels.
  for (int c = 0; c < 3; ++c) colour[c] = samples[layout.colourChannels == 3 ? c : 0];
  if (layout.minIsWhite) colour[0] = colour[1] = colour[2] = max - colour[0];
  if (layout.KeepsGrey16()) {
    const uint16_t grey = static_cast<uint16_t>(colour[0]);
    std::memcpy(target, &grey, 2);
    return;
  }
  // Indexed by position among the gathered samples, not by alphaSample, which is the number in the
  // file.
  const uint32_t alpha = layout.alphaSample >= 0 ? samples[layout.colourChannels] : max;
  // Done at full depth, before narrowing, to keep precision: 16-bit colour 0x4000 under alpha
  // 0x8000 becomes 0x8000, then 0x80.
  if (layout.associatedAlpha)
    for (uint32_t& c : colour) c = UnassociateAlpha(c, alpha, max);
  const int bytes = layout.bytesPerSample;
  const uint32_t pixel = PackArgb(Narrowed(alpha, bytes), Narrowed(colour[0], bytes),
                                  Narrowed(colour[1], bytes), Narrowed(colour[2], bytes));
  std::memcpy(target, &pixel, 4);
}

}  // namespace platform
