#pragma once
#include <cstdint>
#include <cstdio>

// Decodes the PNG thumbnail of a painting into ARGB words (blue in the low
// byte, straight alpha, rows top to bottom without padding) and scales it
// into a thumbnail over the painting's background colour. One reader serves
// one thumbnail request.
class CPNGReader {
 public:
  // The largest decoded picture or stored chunk taken into memory.
  static constexpr uint64_t kMaxBytes = 256ull << 20;

  CPNGReader() = default;
  virtual ~CPNGReader() = default;

  uint32_t GetBackground() const { return background_; }
  void SetBackground(uint32_t argb) { background_ = argb; }

  // The picture from an encoded PNG in memory, or in a file from its
  // position on. The pixels come from malloc and are the caller's to free;
  // a width and height of 0 (and no pixels) mean there is no picture, also
  // when it would take more than kMaxBytes.
  void Decode(const uint8_t* bytes, uint64_t length, uint32_t** pixels, int* width,
              int* height) const;
  void Decode(FILE* file, uint32_t** pixels, int* width, int* height) const;

  // Fills the destination from the source, which it must not be larger
  // than: an exact copy at the same size, else the source laid over the
  // background and box-averaged (shrinking by 2 or more both ways) or
  // interpolated.
  void Scale(uint32_t* destination, int64_t destinationWidth, int64_t destinationHeight,
             const uint32_t* source, int64_t sourceWidth, int64_t sourceHeight) const;

 private:
  // Opaque, red 255, green 255, blue 250.
  uint32_t background_ = 0xFFFFFFFAu;
};
