#pragma once
#include <cstdint>
#include <string>

#include "framework/base/MemFile.h"

// Painting files as the program writes them, as far as the preview reader
// looks: the signature and format lines, the format word, then chunks of
// a 32-bit tag, a 64-bit size and the payload.
inline constexpr uint32_t kPaintingBackground = 0xFF003007u;
inline constexpr uint32_t kPaintingFormat1Preview = 0xFF00300Bu;
inline constexpr uint32_t kPaintingThumbnail = 0xFF003081u;
inline constexpr uint32_t kPaintingLargePreview = 0xFF003B00u;
inline constexpr uint32_t kPaintingOtherChunk = 0xFF003002u;

class PaintingFile {
 public:
  explicit PaintingFile(const std::string& formatLine) {
    bytes = "Brackwel Works Project file. \r\n" + formatLine + "\r\n";
    Value(0x00030000u);
  }

  PaintingFile& Chunk(uint32_t tag, const std::string& payload) {
    return ChunkWithSize(tag, static_cast<int64_t>(payload.size()), payload);
  }
  PaintingFile& ChunkWithSize(uint32_t tag, int64_t size, const std::string& payload) {
    Value(tag);
    bytes.append(reinterpret_cast<const char*>(&size), 8);
    bytes += payload;
    return *this;
  }
  PaintingFile& Colour(uint32_t argb) {
    return Chunk(kPaintingBackground, std::string(reinterpret_cast<const char*>(&argb), 4));
  }

  void Into(tCMemFile* stream) const {
    stream->Write(bytes.data(), static_cast<int>(bytes.size()));
    stream->SeekToStart();
  }

  std::string bytes;

 private:
  void Value(uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); }
};
