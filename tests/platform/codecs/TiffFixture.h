/*
 * Builds TIFF files in memory by giving libtiff a set of file callbacks that work on a byte
 * vector. Write opens such a file, sets the tags from the layout, then walks planes and blocks,
 * asking the sample source for each value inside the picture. The callbacks share m_bytes, the
 * file so far, and m_position, the place of the next read or write. Closing the file completes it,
 * so the bytes are taken only after that.
 */
#pragma once
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// TIFF files written by libtiff into memory, in any layout, for the reader.

namespace platform {

// The defaults describe an 8-bit RGB picture with straight alpha in strips, so a test names just
// what differs.
struct TiffFixtureLayout {
  int width = 20;
  int height = 18;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t bits = 8;
  // Samples per pixel, extra ones included; it must be at least the number the photometric calls
  // for.
  int samples = 4;
  bool tiled = false;  // 16 x 16 tiles; else strips of 4 rows
  bool planar = false;
  int extraKind = EXTRASAMPLE_UNASSALPHA;  // -1: extra samples without the tag
  uint16_t orientation = ORIENTATION_TOPLEFT;
};

// Sample s of the pixel at column x of file row y, at the file's depth.
using TiffSampleSource = std::function<uint16_t(int x, int y, int s)>;

class TiffFixtureWriter {
 public:
  static std::vector<uint8_t> Write(const TiffFixtureLayout& layout,
                                    const TiffSampleSource& sample) {
    // The writer lives on the stack and its address is the handle libtiff passes to each callback,
    // so it must outlive TIFFClose.
    TiffFixtureWriter memory;
    TIFF* tiff = TIFFClientOpen("fixture", "w", &memory, ReadProc, WriteProc, SeekProc, CloseProc,
                                SizeProc, MapProc, UnmapProc);
    if (!tiff) return {};
    SetFields(tiff, layout);
    // In planar files each plane is a full set of blocks with one sample per pixel; otherwise a
    // single pass writes all samples side by side.
    const int planes = layout.planar ? layout.samples : 1;
    const int perPixel = layout.planar ? 1 : layout.samples;
    const int blockWidth = layout.tiled ? kTile : layout.width;
    const int blockHeight = layout.tiled ? kTile : kStripRows;
    const int bytes = layout.bits / 8;
    bool written = true;
    for (int plane = 0; plane < planes; ++plane)
      for (int top = 0; top < layout.height; top += blockHeight)
        for (int left = 0; left < layout.width; left += blockWidth) {
          // Tiles are always stored whole, whereas the last strip ends with the picture: with 18
          // rows, the strip at row 16 has 2.
          const int rows = layout.tiled ? kTile : std::min(kStripRows, layout.height - top);
          // Zeros fill the part of a tile beyond the picture's edge, which the loops below leave
          // out and the sample source is never asked for.
          std::vector<uint8_t> block(static_cast<size_t>(blockWidth) * rows * perPixel * bytes, 0);
          for (int r = 0; r < rows && top + r < layout.height; ++r)
            for (int c = 0; c < blockWidth && left + c < layout.width; ++c)
              for (int k = 0; k < perPixel; ++k) {
                const uint16_t v = sample(left + c, top + r, layout.planar ? plane : k);
                const size_t at =
                    ((static_cast<size_t>(r) * blockWidth + c) * perPixel + k) * bytes;
                // 16-bit samples are copied in the machine's own byte order, which is what libtiff
                // expects in the buffers it is given.
                if (bytes == 1)
                  block[at] = static_cast<uint8_t>(v);
                else
                  std::memcpy(&block[at], &v, 2);
              }
          const tmsize_t size = static_cast<tmsize_t>(block.size());
          // One block that is refused or written short makes the whole result empty, though the
          // loop goes on.
          written &=
              (layout.tiled ? TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane),
                                                   block.data(), size)
                            : TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane),
                                                    block.data(), size)) == size;
        }
    // Closing writes out the directory through the callbacks, so m_bytes is not a complete file
    // before this.
    TIFFClose(tiff);
    return written ? memory.m_bytes : std::vector<uint8_t>{};
  }

 private:
  static constexpr int kTile = 16;
  static constexpr int kStripRows = 4;

  // Runs before any block is written, since libtiff needs the layout to encode and place the data.
  static void SetFields(TIFF* tiff, const TiffFixtureLayout& layout) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(layout.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(layout.samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 layout.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    // Any photometric but RGB counts as one colour sample, so a CMYK layout has to set extraKind
    // to -1 to keep its other inks from being tagged as extra.
    const int colour = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (layout.samples > colour && layout.extraKind >= 0) {
      std::vector<uint16_t> kinds(static_cast<size_t>(layout.samples - colour),
                                  static_cast<uint16_t>(layout.extraKind));
      // libtiff checks this count against the samples per pixel, so that tag has to be set first.
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(kinds.size()), kinds.data());
    }
    if (layout.tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(kTile));
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(kTile));
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(kStripRows));
    }
  }

  static TiffFixtureWriter* Of(thandle_t h) { return static_cast<TiffFixtureWriter*>(h); }
  static tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t count) {
    TiffFixtureWriter* m = Of(h);
    // Reads stop at the end of the data: at position 90 of 100, a request for 20 bytes yields 10,
    // and one from beyond the end yields 0.
    const size_t n = std::min(static_cast<size_t>(count),
                              m->m_bytes.size() - std::min(m->m_position, m->m_bytes.size()));
    std::memcpy(buffer, m->m_bytes.data() + m->m_position, n);
    m->m_position += n;
    return static_cast<tmsize_t>(n);
  }
  static tmsize_t WriteProc(thandle_t h, void* buffer, tmsize_t count) {
    TiffFixtureWriter* m = Of(h);
    const size_t end = m->m_position + static_cast<size_t>(count);
    // Grows only when needed, so libtiff can go back and patch earlier bytes, such as the
    // directory offset in the header. A gap left by a seek past the end is filled with zeros.
    if (end > m->m_bytes.size()) m->m_bytes.resize(end);
    std::memcpy(m->m_bytes.data() + m->m_position, buffer, static_cast<size_t>(count));
    m->m_position = end;
    return count;
  }
  static toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    TiffFixtureWriter* m = Of(h);
    const size_t base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? m->m_position
                                             : m->m_bytes.size();
    // The position may lie past the end; the vector does not grow until something is written
    // there.
    m->m_position = base + static_cast<size_t>(offset);
    return m->m_position;
  }
  // Nothing to release: the bytes belong to the writer and are still needed after the close.
  static int CloseProc(thandle_t) { return 0; }
  static toff_t SizeProc(thandle_t h) { return Of(h)->m_bytes.size(); }
  // Returning 0 tells libtiff that the file cannot be mapped, so it uses the read callback
  // instead.
  static int MapProc(thandle_t, void**, toff_t*) { return 0; }
  static void UnmapProc(thandle_t, void*, toff_t) {}

  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

}  // namespace platform
