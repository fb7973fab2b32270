// GIF through giflib. Only the first picture of a file is read, laid on the
// logical screen (what the picture leaves uncovered is transparent). Writing
// keeps the exact colours of a picture with at most 256 of them (one going
// to transparency when any pixel is more than half transparent) and
// quantises the others.
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

// Read callback for giflib. UserData is the stream given to DGifOpen. A failed read returns 0 and
// a short one its real length, and giflib compares the result with what it asked for.
int ReadData(GifFileType* gif, GifByteType* buffer, int count) {
  auto* stream = static_cast<IStream*>(gif->UserData);
  uint32_t got = 0;
  if (count <= 0 || stream->Read(buffer, static_cast<uint32_t>(count), &got) != kStreamOk) return 0;
  return static_cast<int>(got);
}

// Write callback for giflib: the full count on success, 0 on failure, never a part.
int WriteData(GifFileType* gif, const GifByteType* buffer, int count) {
  return count > 0 && WriteFully(static_cast<IStream*>(gif->UserData), buffer,
                                 static_cast<size_t>(count))
             ? count
             : 0;
}

struct GifReadCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
struct GifWriteCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The transparent index of a graphic-control extension, or -1.
int ReadExtensions(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return kCodecDamaged;
  while (block) {
    // The first byte of a block is its length, and a graphic-control block has exactly 4 bytes
    // after it. When several such extensions precede the picture, the last one decides.
    if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(4, block + 1, &control) == GIF_OK)
        *transparent = control.TransparentColor;
    }
    // Only the first block of an extension can be the control block. Clearing the code keeps later
    // blocks from being read as one.
    code = 0;
    // The blocks must be read up to the null one, or the next record would be looked for in the
    // middle of this extension.
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return kCodecDamaged;
  }
  return kCodecOk;
}

// Decodes one picture onto the cleared canvas, clipping it to the screen. It must be called right
// after the image record type was read, with the transparent index gathered from the extensions
// before it.
int ReadFrame(GifFileType* gif, int transparent, DecodedImage* image) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return kCodecDamaged;
  const GifImageDesc& frame = gif->Image;
  // The picture's own colour map takes precedence over the file's shared one.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (frame.Width < 1 || frame.Height < 1 || frame.Width > kMaxDecodedSide ||
      frame.Height > kMaxDecodedSide || !map)
    return kCodecDamaged;
  std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[frame.Width]);
  if (!line) return kCodecOutOfMemory;
  // Interlaced rows come in four passes.
  static constexpr int kStart[] = {0, 4, 2, 1};
  // For 10 interlaced rows the passes bring rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int step = frame.Interlace ? kStep[pass] : 1;
    for (int row = frame.Interlace ? kStart[pass] : 0; row < frame.Height; row += step) {
      // Each line is decoded even when it falls outside the screen, because the lines come from
      // one compressed run and cannot be skipped.
      if (DGifGetLine(gif, line.get(), frame.Width) == GIF_ERROR) return kCodecDamaged;
      const int y = frame.Top + row;
      if (y < 0 || y >= image->height) continue;
      auto* target = reinterpret_cast<uint32_t*>(image->Row(y));
      for (int column = 0; column < frame.Width; ++column) {
        const int x = frame.Left + column;
        const int index = line[column];
        // Skipped pixels keep the transparent zero of the allocation. This covers the transparent
        // index, indices beyond the colour map and columns outside the screen.
        if (x < 0 || x >= image->width || index == transparent || index >= map->ColorCount)
          continue;
        const GifColorType& c = map->Colors[index];
        target[x] = PackArgb(255, c.Red, c.Green, c.Blue);
      }
    }
  }
  return kCodecOk;
}

// Indices and colour map of the pixels; returns the transparent index or -1.
int BuildPalette(const PixelRows& rows, GifPixelType* indices, ColorMapObject** map) {
  const size_t count = static_cast<size_t>(rows.width) * rows.height;
  GifColorType colours[256] = {};
  int colourCount = 0;
  // Grey levels serve as their own indices into a 256-step grey map. The rows are copied one by
  // one because the source may be padded and the indices are not.
  if (rows.format == PixelFormat::kGrey8) {
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                                                static_cast<GifByteType>(i)};
    for (int y = 0; y < rows.height; ++y)
      std::memcpy(indices + static_cast<size_t>(y) * rows.width, rows.pixels + y * rows.stride,
                  rows.width);
    *map = GifMakeMapObject(256, colours);
    return -1;
  }
  bool anyTransparent = false;
  bool exact = true;
  std::unordered_map<uint32_t, int> seen;
  for (int y = 0; y < rows.height && exact; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rows.pixels + y * rows.stride);
    for (int x = 0; x < rows.width; ++x) {
      if (row[x] >> 24 < 128) {
        anyTransparent = true;
        continue;
      }
      const uint32_t rgb = row[x] & 0xFFFFFF;
      // A new colour gets the next free index, so the first one seen is 0. The insertion changes
      // nothing for a colour already present.
      if (seen.emplace(rgb, static_cast<int>(seen.size())).second && seen.size() > 256) {
        exact = false;
        break;
      }
    }
  }
  const int transparentSlots = anyTransparent ? 1 : 0;
  // The transparent entry needs a slot too: 256 colours fit without transparency, but with it they
  // go to the quantiser.
  if (exact && seen.size() + transparentSlots <= 256) {
    for (const auto& [rgb, index] : seen)
      colours[index] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                        static_cast<GifByteType>(rgb)};
    // Also the index of the transparent entry, which comes straight after the last colour.
    colourCount = static_cast<int>(seen.size());
    for (int y = 0; y < rows.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(rows.pixels + y * rows.stride);
      for (int x = 0; x < rows.width; ++x)
        indices[static_cast<size_t>(y) * rows.width + x] =
            static_cast<GifPixelType>(row[x] >> 24 < 128 ? colourCount : seen[row[x] & 0xFFFFFF]);
    }
  } else {
    // The quantiser wants separate red, green and blue planes, so one buffer holds the three in a
    // row.
    std::unique_ptr<GifByteType[]> planes(new (std::nothrow) GifByteType[3 * count]);
    // A result of -2 reports failure, as -1 already means no transparency.
    if (!planes) return -2;
    for (int y = 0; y < rows.height; ++y) {
      const uint8_t* row = rows.pixels + y * rows.stride;
      for (int x = 0; x < rows.width; ++x) {
        const size_t i = static_cast<size_t>(y) * rows.width + x;
        // A 32-bit pixel lies in memory as blue, green, red, alpha, so red is at byte 2.
        planes[i] = row[4 * x + 2];
        planes[count + i] = row[4 * x + 1];
        planes[2 * count + i] = row[4 * x];
      }
    }
    // Leaves one slot free for the transparent entry, giving 255 colours instead of 256.
    colourCount = 256 - transparentSlots;
    if (GifQuantizeBuffer(rows.width, rows.height, &colourCount, planes.get(), planes.get() + count,
                          planes.get() + 2 * count, indices, colours) == GIF_ERROR)
      return -2;
    // Comes after the quantiser, which assigned a colour to these pixels as well. Their index is
    // the one after the colours it was left with.
    if (anyTransparent)
      for (int y = 0; y < rows.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rows.pixels + y * rows.stride);
        for (int x = 0; x < rows.width; ++x)
          if (row[x] >> 24 < 128) indices[static_cast<size_t>(y) * rows.width + x] =
                                      static_cast<GifPixelType>(colourCount);
      }
  }
  // Map sizes must be powers of two: 5 entries need 3 bits and become 8, and a single one is
  // raised to 2. The spare entries come from the zeroed array and are black.
  const int used = colourCount + transparentSlots;
  *map = GifMakeMapObject(1 << GifBitSize(used < 2 ? 2 : used), colours);
  return anyTransparent ? colourCount : -1;
}

}  // namespace

// Both versions of the format are accepted, and the length is tested before the six bytes are
// compared.
bool SniffGif(const uint8_t* head, size_t size) {
  return size >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

int DecodeGif(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  int error = 0;
  std::unique_ptr<GifFileType, GifReadCloser> gif(DGifOpen(stream, ReadData, &error));
  if (!gif) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? kCodecOutOfMemory : kCodecDamaged;
  // The canvas has the size of the logical screen, not of the picture. Being cleared, it is
  // transparent wherever ReadFrame writes nothing.
  if (const int result = AllocateDecoded(image, gif->SWidth, gif->SHeight, PixelFormat::kArgb32,
                                         dataBytes, kMaxCompressionRatio))
    return result;
  // Stays -1 unless a control extension names an index. No pixel index is negative, so -1 never
  // matches in ReadFrame.
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // Records are taken in file order: extensions are gathered until the first picture, which ends
    // the reading.
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return kCodecDamaged;
    switch (record) {
      case EXTENSION_RECORD_TYPE:
        if (const int result = ReadExtensions(gif.get(), &transparent)) return result;
        break;
      case IMAGE_DESC_RECORD_TYPE:
        return ReadFrame(gif.get(), transparent, image);
      default:
        return kCodecDamaged;  // the end, or garbage, before any picture
    }
  }
}

int EncodeGif(IStream* stream, const PixelRows& rows, const EncodeOptions&) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, false, storage, &source)) return result;
  const size_t count = static_cast<size_t>(source.width) * source.height;
  // One byte per pixel, packed without padding. BuildPalette fills it and the line loop below
  // reads it.
  std::unique_ptr<GifPixelType[]> indices(new (std::nothrow) GifPixelType[count]);
  if (!indices) return kCodecOutOfMemory;
  ColorMapObject* rawMap = nullptr;
  const int transparent = BuildPalette(source, indices.get(), &rawMap);
  // Takes ownership at once, so that the map is freed on each return below. A null map is treated
  // as a failure on the next line.
  std::unique_ptr<ColorMapObject, MapFreer> map(rawMap);
  if (transparent == -2 || !map) return kCodecOutOfMemory;
  int error = 0;
  // The deleter closes the file on early returns. The final return releases the pointer and closes
  // it by hand, so it is closed once and the result of closing is seen.
  std::unique_ptr<GifFileType, GifWriteCloser> gif(EGifOpen(stream, WriteData, &error));
  if (!gif) return kCodecWriteFailed;
  // Graphic-control extensions belong to the 89a version, so a transparent picture asks for it
  // before the header is written.
  if (transparent >= 0) EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), source.width, source.height, 8, 0, map.get()) == GIF_ERROR)
    return kCodecWriteFailed;
  // The control extension applies to the picture that follows it, so it has to be written before
  // the image descriptor.
  if (transparent >= 0) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR)
      return kCodecWriteFailed;
  }
  // Passes no map of its own: the picture uses the one written with the screen descriptor.
  if (EGifPutImageDesc(gif.get(), 0, 0, source.width, source.height, false, nullptr) == GIF_ERROR)
    return kCodecWriteFailed;
  for (int y = 0; y < source.height; ++y)
    if (EGifPutLine(gif.get(), indices.get() + static_cast<size_t>(y) * source.width,
                    source.width) == GIF_ERROR)
      return kCodecWriteFailed;
  // Closing writes the trailer; its failure is the write's.
  return EGifCloseFile(gif.release(), &error) == GIF_OK ? kCodecOk : kCodecWriteFailed;
}

}  // namespace platform
