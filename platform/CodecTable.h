#pragma once
#include <cstdint>
#include <span>

namespace platform {

// Identifies one image codec of ours; the same id stands for its decoder and
// its encoder. Fixed for the program's life, so a codec chosen once can be
// found again by its id.
struct CodecClassId {
  uint8_t bytes[16];

  friend bool operator==(const CodecClassId&, const CodecClassId&) = default;
};

// Capability bits of a codec.
enum CodecFlags : int {
  kCodecDecodes = 1,
  kCodecEncodes = 2,
  kCodecSupportsBitmap = 4,  // raster images; the only kind the program lists
};

struct ImageCodecInfo {
  CodecClassId classId;
  const char16_t* formatDescription;  // "PNG", "JPEG", ...
  const char16_t* filenameExtension;  // patterns separated by ";", as "*.TIF;*.TIFF"
  const char16_t* mimeType;
  int flags;  // CodecFlags
};

// Every image codec the platform offers, in the order the program lists them.
std::span<const ImageCodecInfo> ImageCodecs();

}  // namespace platform
