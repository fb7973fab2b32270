/*
 * Decodes a TIFF block by block into scratch memory and converts the pixels one at a time into the
 * output image. ReadTiffBlocks gets the block's dimensions from ShapeOf, bounds its size, then
 * reuses one BlockPlanes for the whole file: Allocate has to succeed before Read, and Read before
 * Pixel. Blocks reaching past the right or bottom edge contribute just the part inside the image.
 * The first block that fails ends the read with its error code.
 */
#include "platform/codecs/TiffBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/codecs/CodecResult.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

// A strip spans the image's width; a tile is stored whole even where it
// reaches past the image's edge.
struct BlockShape {
  uint64_t width = 0;
  uint64_t height = 0;
  tmsize_t bytes = 0;  // one decoded block of one plane
};

bool ShapeOf(TIFF* tiff, const DecodedImage& image, BlockShape* shape) {
  uint32_t width = static_cast<uint32_t>(image.width);
  uint32_t height = 0;
  if (TIFFIsTiled(tiff)) {
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height))
      return false;
    shape->bytes = TIFFTileSize(tiff);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &height);
    // A file without this tag gets libtiff's default, the largest 32-bit value, meaning one strip
    // for the whole image; the clamp turns that into the real row count.
    height = std::min(height, static_cast<uint32_t>(image.height));
    shape->bytes = TIFFStripSize(tiff);
  }
  shape->width = width;
  shape->height = height;
  // The loops in ReadTiffBlocks advance by width and height, so a zero here would keep them from
  // ending.
  return width > 0 && height > 0 && shape->bytes > 0;
}

uint32_t SampleAt(const uint8_t* p, int bytes) {
  if (bytes == 1) return *p;
  uint16_t value;
  std::memcpy(&value, p, 2);  // libtiff has put it in the host's order
  return value;
}

// The decoded planes of one block: one for contiguous samples, one per used
// sample for planar ones.
class BlockPlanes {
 public:
  BlockPlanes(const TiffSampleLayout& layout, const BlockShape& shape)
      : m_layout(layout), m_shape(shape), m_used(layout.UsedSamples(m_samples)) {
    const int bytes = layout.bytesPerSample;
    // Contiguous 16-bit RGBA steps 2 * 4 = 8 bytes from pixel to pixel; a 16-bit plane steps 2.
    m_pixelStep = layout.planar ? bytes : int64_t{bytes} * layout.samplesPerPixel;
    m_rowStep = m_pixelStep * static_cast<int64_t>(shape.width);
  }

  int Allocate() {
    // Pixel computes addresses from these steps without checking them, so a block that libtiff
    // sizes smaller than the steps imply is turned down here.
    if (m_rowStep * static_cast<int64_t>(m_shape.height) > m_shape.bytes) return kCodecDamaged;
    for (int p = 0; p < Planes(); ++p) {
      m_planes[p].reset(new (std::nothrow) uint8_t[static_cast<size_t>(m_shape.bytes)]);
      if (!m_planes[p]) return kCodecOutOfMemory;
    }
    // Contiguous samples share plane 0 at different starts: 8-bit RGB with alpha in sample 4
    // starts at bytes 0, 1, 2 and 4.
    for (int k = 0; k < m_used; ++k)
      m_starts[k] = m_layout.planar
                        ? m_planes[k].get()
                        : m_planes[0].get() + int64_t{m_samples[k]} * m_layout.bytesPerSample;
    return kCodecOk;
  }

  // The block whose first pixel is at left, top, with that many rows in
  // the image.
  int Read(TIFF* tiff, uint64_t left, uint64_t top, uint64_t rows) {
    const auto x = static_cast<uint32_t>(left);
    const auto y = static_cast<uint32_t>(top);
    for (int p = 0; p < Planes(); ++p) {
      const auto sample = static_cast<uint16_t>(m_layout.planar ? m_samples[p] : 0);
      const tmsize_t got = TIFFIsTiled(tiff)
                               ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, sample),
                                                     m_planes[p].get(), m_shape.bytes)
                               : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, sample),
                                                      m_planes[p].get(), m_shape.bytes);
      // Just the rows inside the image are required, since a last strip may be short: 100 rows in
      // strips of 16 leave 4 for the seventh. libtiff's -1 for a failed read also ends up here.
      if (got < m_rowStep * static_cast<int64_t>(rows)) return kCodecDamaged;
    }
    return kCodecOk;
  }

  // The used samples of the pixel at column c of row r of the block.
  void Pixel(uint64_t c, uint64_t r, uint32_t samples[4]) const {
    // One offset serves every used sample, because m_starts already holds what differs between
    // them.
    const int64_t offset =
        static_cast<int64_t>(r) * m_rowStep + static_cast<int64_t>(c) * m_pixelStep;
    for (int k = 0; k < m_used; ++k)
      samples[k] = SampleAt(m_starts[k] + offset, m_layout.bytesPerSample);
  }

 private:
  int Planes() const { return m_layout.planar ? m_used : 1; }

  // Both references are kept, so the layout and shape must outlive this object.
  const TiffSampleLayout& m_layout;
  const BlockShape& m_shape;
  // Filled by UsedSamples while the constructor initialises m_used; entries from m_used on stay
  // unset.
  int m_samples[4];
  int m_used;
  int64_t m_pixelStep = 0;
  int64_t m_rowStep = 0;
  std::unique_ptr<uint8_t[]> m_planes[4];
  const uint8_t* m_starts[4] = {};
};

}  // namespace

int ReadTiffBlocks(TIFF* tiff, const TiffSampleLayout& layout, uint64_t dataBytes,
                   DecodedImage* image) {
  BlockShape shape;
  if (!ShapeOf(tiff, *image, &shape)) return kCodecDamaged;
  // Tested before Allocate, so a small file declaring a huge block does not get that memory
  // reserved. Dividing the block size avoids the overflow that multiplying dataBytes could cause.
  if (shape.bytes > kMaxDecodedBytes ||
      static_cast<uint64_t>(shape.bytes) / kMaxCompressionRatio > dataBytes)
    return kCodecTooLarge;
  BlockPlanes block(layout, shape);
  if (const int result = block.Allocate()) return result;
  const uint64_t width = static_cast<uint64_t>(image->width);
  const uint64_t height = static_cast<uint64_t>(image->height);
  const int pixelBytes = BytesPerPixel(image->format);
  for (uint64_t top = 0; top < height; top += shape.height) {
    const uint64_t rows = std::min(shape.height, height - top);
    // A strip is as wide as the image, so for strips this loop runs once.
    for (uint64_t left = 0; left < width; left += shape.width) {
      if (const int result = block.Read(tiff, left, top, rows)) return result;
      const uint64_t columns = std::min(shape.width, width - left);
      for (uint64_t r = 0; r < rows; ++r) {
        const uint64_t y = top + r;
        // Flipping mirrors the destination, not the reading order: in a flipped image of 100 rows,
        // row 0 lands in row 99.
        uint8_t* target = image->Row(static_cast<int>(layout.flipRows ? height - 1 - y : y));
        for (uint64_t c = 0; c < columns; ++c) {
          uint32_t samples[4];
          block.Pixel(c, r, samples);
          const uint64_t x = left + c;
          StoreTiffPixel(layout, samples,
                         target + (layout.flipColumns ? width - 1 - x : x) * pixelBytes);
        }
      }
    }
  }
  return kCodecOk;
}

}  // namespace platform
