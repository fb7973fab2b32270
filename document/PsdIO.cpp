/*
 * Reads and writes flat PSD files by going through their sections in order: header, colour mode
 * data, image resources, layers, merged picture. Each helper handles one section and leaves the
 * stream at the start of the next, so the calls cannot be reordered. On reading, the layer section
 * yields only a flag that tells the picture reader about alpha. On writing, one transparency test
 * settles both the channel count and whether a layer is written, and section lengths not known
 * beforehand are patched in afterwards.
 */
#include "document/PsdIO.h"

#include "document/PsdBytes.h"
#include "document/PsdChannelRows.h"
#include "document/PsdFlatLayer.h"
#include "document/PsdHeader.h"
#include "document/PsdImageData.h"
#include "document/PsdImageResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

int SkipSection(tCStream* stream) {
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  // The unsigned length widens to 64 bits, so a huge value stays positive and fails the bounds
  // check instead of moving backwards.
  return PsdSkip(stream, length);
}

// The image resources, of which the flat reader looks only for the
// resolution, and only when asked.
int ReadImageResources(tCStream* stream, std::optional<PsdResolutionInfo>* resolution) {
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  const int64_t start = stream->GetPosition();
  // Skipping first proves that the whole section is there, even when nobody asked for the
  // resolution; the stream then goes back to look inside.
  if (const int result = PsdSkip(stream, length)) return result;
  if (!resolution) return kResultSuccess;
  if (const int result = stream->SetPosition(start)) return result;
  if (const int result = PsdReadResolutionResource(stream, length, resolution)) return result;
  // The end is computed from the section length, so it does not matter where the resource reader
  // stopped.
  return stream->SetPosition(start + length);
}

// The layer and mask section. The flat reader takes only the layer count
// from it: a negative count means the merged picture carries transparency
// in its first extra channel (and a 32-bit image is the only one to take it).
int ReadLayerSection(tCStream* stream, const CImageBase& image, int* mergedAlpha) {
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  const int64_t start = stream->GetPosition();
  // Checked before the fields inside are read, so those reads stay within the data.
  if (length > stream->GetLength() - start) return kResultInvalidFile;
  // For an 8-bit image the flag keeps the caller's 0 and the section is only skipped.
  if (length != 0 && image.GetBitsPerElement() == 32) {
    uint32_t layerInfoLength = 0;
    if (length < 4) return kResultInvalidFile;
    if (const int result = PsdReadValue(stream, &layerInfoLength)) return result;
    // The inner length field uses 4 bytes of the section itself: a section of 20 leaves at most 16
    // for the layer information.
    if (layerInfoLength > length - 4) return kResultInvalidFile;
    if (layerInfoLength != 0) {
      int16_t layerCount = 0;
      // The count is a 16-bit value, so a non-empty block needs at least 2 bytes. Only the sign
      // matters afterwards: -1 sets the flag, 1 leaves it clear.
      if (layerInfoLength < 2) return kResultInvalidFile;
      if (const int result = PsdReadValue(stream, &layerCount)) return result;
      *mergedAlpha = layerCount < 0;
    }
  }
  // At most the first few fields were read, so the skip starts over from the section's beginning.
  if (const int result = stream->SetPosition(start)) return result;
  return PsdSkip(stream, length);
}

int PatchLength(tCStream* stream, int64_t field) {
  const int64_t end = stream->GetPosition();
  if (const int result = stream->SetPosition(field)) return result;
  // The length leaves out its own 4 bytes: a field at 100 with the data ending at 150 gets 46.
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(end - field - 4)))
    return result;
  return stream->SetPosition(end);
}

// The layer section of an RGB picture with transparency: one layer, and a
// layer count of -1 that tells readers the merged picture has alpha too.
int WriteTransparencyLayer(tCStream* stream, const CImNav& nav) {
  // Two length fields are nested here, both written as 0 and patched once their contents are
  // complete.
  const int64_t sectionField = stream->GetPosition();
  if (const int result = PsdWriteUInt32(stream, 0)) return result;
  const int64_t layerInfoField = stream->GetPosition();
  if (const int result = PsdWriteUInt32(stream, 0)) return result;
  if (const int result = PsdWriteInt16(stream, -1)) return result;
  // Carries the positions of the channel length fields from the first call to the second.
  tCPsdIO::CLayerRecord record;
  if (const int result = PsdWriteFlatLayerRecord(stream, nav, &record)) return result;
  if (const int result = PsdWriteLayerChannels(stream, nav, &record)) return result;
  // Patched before the global mask is written, because the mask belongs to the outer section but
  // not to the layer information.
  if (const int result = PatchLength(stream, layerInfoField)) return result;
  if (const int result = PsdWriteUInt32(stream, 0)) return result;  // global layer mask
  return PatchLength(stream, sectionField);
}

// The part both image kinds share, up to the end of the image resources; the caller must go on
// with the layer section.
int WriteFile(tCStream* stream, CImageBase* image, const PsdResolutionInfo* resolution,
              const PsdHeader& header) {
  if (const int result = PsdWriteHeader(stream, header)) return result;
  if (const int result = PsdWriteUInt32(stream, 0)) return result;  // colour mode data
  return PsdWriteImageResources(stream, image, resolution);
}

}  // namespace

int tCPsdIO::Read(tCStream* stream, CImageBase* image) {
  return ReadWithResolution(stream, image, nullptr);
}

int tCPsdIO::ReadWithResolution(tCStream* stream, CImageBase* image,
                                std::optional<PsdResolutionInfo>* resolution) {
  // Cleared before any check, so an early failure cannot leave a resolution from a previous file.
  if (resolution) resolution->reset();
  if (!image || (image->GetBitsPerElement() != 32 && image->GetBitsPerElement() != 8))
    return kResultBadParameter;
  if (!stream) return kResultBadParameter;
  PsdHeader header;
  if (const int result = PsdReadHeader(stream, &header)) return result;
  if (const int result = SkipSection(stream)) return result;  // colour mode data
  if (const int result = ReadImageResources(stream, resolution)) return result;
  int mergedAlpha = 0;
  if (const int result = ReadLayerSection(stream, *image, &mergedAlpha)) return result;
  return PsdReadImageData(stream, image, header, mergedAlpha);
}

int tCPsdIO::Write(tCStream* stream, CImageBase* image, const PsdResolutionInfo* resolution) {
  // Tested before the stream, so having nothing to write succeeds even with a null stream.
  if (!image || !image->HasPixels()) return kResultSuccess;
  if (!stream || image->GetWidth() > kPsdMaxSide || image->GetHeight() > kPsdMaxSide)
    return kResultBadParameter;
  // The fields are channels, rows, columns, depth, mode, so the height comes before the width.
  PsdHeader header{1, image->GetHeight(), image->GetWidth(), 8, kPsdModeGrey};
  if (image->GetBitsPerElement() != 32) {
    const CImNav8 nav(image);
    // A failed lock has to be noticed here, while the stream is still unchanged.
    if (!nav.IsValid()) return kResultOutOfMemory;
    if (const int result = WriteFile(stream, image, resolution, header)) return result;
    if (const int result = PsdWriteUInt32(stream, 0)) return result;  // no layers
    const tCPsdChannelRows grey(nav);
    return PsdWriteImageData(stream, &grey, 1);
  }
  const CImNav nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const int transparent = nav.HasTransparency();
  header.mode = kPsdModeRgb;
  // The fourth channel and the transparency layer go together: the layer's negative count is what
  // makes the reader above treat the extra channel as alpha.
  header.channels = transparent ? 4 : 3;
  if (const int result = WriteFile(stream, image, resolution, header)) return result;
  // Without transparency the whole layer section is a zero length.
  const int layers = transparent ? WriteTransparencyLayer(stream, nav) : PsdWriteUInt32(stream, 0);
  if (layers) return layers;
  // Alpha stands last here, though it comes first in the layer, so that a count of 3 simply leaves
  // it out for an opaque picture.
  const tCPsdChannelRows channels[] = {{nav, kPsdChannelRed},
                                       {nav, kPsdChannelGreen},
                                       {nav, kPsdChannelBlue},
                                       {nav, kPsdChannelAlpha}};
  return PsdWriteImageData(stream, channels, header.channels);
}

int IsPsdStream(tCStream* stream) {
  if (!stream) return 0;
  const int64_t position = stream->GetPosition();
  uint32_t signature = 0;
  const int result = PsdReadValue(stream, &signature);
  // Restored whether or not the read succeeded; a stream too short for a signature answers 0.
  stream->SetPosition(position);
  return result == 0 && signature == kPsdSignature;
}
