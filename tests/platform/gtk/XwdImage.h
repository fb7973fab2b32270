#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tintora_test {

// A screenshot written by xwd: a header of big-endian 32-bit fields, the
// window name, the colour map and the pixel rows. Only the true-colour
// images of 24 and 32 bits that a virtual display gives are read.
class XwdImage {
 public:
  bool Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (m_bytes.size() < kHeaderFields * 4) return false;
    const uint32_t headerSize = Field(0);
    m_width = static_cast<int>(Field(4));
    m_height = static_cast<int>(Field(5));
    m_littleEndian = Field(7) == 0;
    m_bitsPerPixel = Field(11);
    m_bytesPerLine = Field(12);
    m_redMask = Field(14);
    m_greenMask = Field(15);
    m_blueMask = Field(16);
    const uint64_t colours = Field(19);
    m_pixelStart = headerSize + colours * 12;
    const uint64_t end = m_pixelStart + static_cast<uint64_t>(m_bytesPerLine) * m_height;
    return Field(2) == 2 && (m_bitsPerPixel == 32 || m_bitsPerPixel == 24) && m_width > 0 &&
           m_height > 0 && end <= m_bytes.size();
  }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // 0xRRGGBB of the pixel.
  uint32_t Rgb(int x, int y) const {
    const size_t at = m_pixelStart + static_cast<size_t>(y) * m_bytesPerLine +
                      static_cast<size_t>(x) * (m_bitsPerPixel / 8);
    uint32_t value = 0;
    const int bytes = static_cast<int>(m_bitsPerPixel / 8);
    for (int i = 0; i < bytes; ++i) {
      const uint32_t byte = m_bytes[at + static_cast<size_t>(i)];
      value |= m_littleEndian ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
    }
    return (Channel(value, m_redMask) << 16) | (Channel(value, m_greenMask) << 8) |
           Channel(value, m_blueMask);
  }

 private:
  static constexpr size_t kHeaderFields = 25;

  uint32_t Field(int index) const {
    const size_t at = static_cast<size_t>(index) * 4;
    return (uint32_t{m_bytes[at]} << 24) | (uint32_t{m_bytes[at + 1]} << 16) |
           (uint32_t{m_bytes[at + 2]} << 8) | m_bytes[at + 3];
  }

  static uint32_t Channel(uint32_t value, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return ((value & mask) >> shift) & 0xFF;
  }

  std::vector<unsigned char> m_bytes;
  int m_width = 0;
  int m_height = 0;
  bool m_littleEndian = true;
  uint32_t m_bitsPerPixel = 0;
  uint32_t m_bytesPerLine = 0;
  uint32_t m_redMask = 0;
  uint32_t m_greenMask = 0;
  uint32_t m_blueMask = 0;
  size_t m_pixelStart = 0;
};

}  // namespace tintora_test
