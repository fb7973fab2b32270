// PNG through libpng. libpng reports errors by longjmp, so every call that
// may fail runs inside a plain function that owns the setjmp and holds no
// object with a destructor; buffers are made and freed by its callers.
#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Ancillary chunks (text, profiles) beyond this are refused by libpng.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// libpng's error handler must not return. The jump ends in the latest setjmp on png_jmpbuf, and
// errors raised by ReadData and WriteData take the same way.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// libpng counts on getting exactly the length it asked for and takes no result, so a shortfall can
// be reported only through png_error.
void ReadData(png_structp png, png_bytep data, size_t length) {
  if (!ReadFully(static_cast<IStream*>(png_get_io_ptr(png)), data, length))
    png_error(png, "data cut short");
}

void WriteData(png_structp png, png_bytep data, size_t length) {
  if (!WriteFully(static_cast<IStream*>(png_get_io_ptr(png)), data, length))
    png_error(png, "write failed");
}

// Has to exist though it does nothing: given null, libpng would use its own flush, which takes the
// stream for a C FILE.
void FlushData(png_structp) {}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int grey16 = 0;  // kept as 16-bit grey rather than widened to ARGB
  size_t rowBytes = 0;
  double xDpi = 0;
  double yDpi = 0;
};

// Reads up to the image data and sets the transforms that give either
// 16-bit grey or BGRA rows.
int ReadHeader(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return kCodecDamaged;
  // The limits must be set before png_read_info, so that an oversized header already fails there,
  // as kCodecDamaged.
  png_set_user_limits(png, kMaxDecodedSide, kMaxDecodedSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_uint_32 xPpu = 0;
  png_uint_32 yPpu = 0;
  int unit = 0;
  // Without the metre unit the chunk gives only the pixel's shape, so the resolution stays 0.
  if (png_get_pHYs(png, info, &xPpu, &yPpu, &unit) && unit == PNG_RESOLUTION_METER) {
    header->xDpi = DotsPerMetreToDpi(xPpu);
    header->yDpi = DotsPerMetreToDpi(yPpu);
  }
  // Grey with a transparent value needs alpha, which kGrey16 cannot hold, so it goes to the last
  // branch and loses its low bytes.
  if (colourType == PNG_COLOR_TYPE_GRAY && depth == 16 && !transparency) {
    header->grey16 = 1;
    png_set_swap(png);  // file order is big-endian
  } else if (colourType == PNG_COLOR_TYPE_RGB_ALPHA && depth == 8) {
    // Already four bytes a pixel: the other transforms would only be
    // looked at for every row.
    png_set_bgr(png);
  } else {
    // Expanding turns palettes into RGB, small grey depths into 8 bits and tRNS into alpha. A
    // 1-bit white pixel becomes 255, then 255 in all three colours, and the filler adds an alpha
    // of 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Adds the fourth byte only where there is no alpha channel yet.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Asked for before the update below, so that png_read_image merges the passes of an interlaced
  // file into whole rows.
  png_set_interlace_handling(png);
  // From here on the info describes the rows after the transforms, which makes rowBytes the size
  // libpng will really write.
  png_read_update_info(png, info);
  header->rowBytes = png_get_rowbytes(png, info);
  return kCodecOk;
}

// Needs one pointer for every row of the picture, each with room for rowBytes. Chunks after the
// image data are not read.
int ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return kCodecDamaged;
  png_read_image(png, rows);
  return kCodecOk;
}

struct PngPlan {
  png_uint_32 width;
  png_uint_32 height;
  int depth;
  int colourType;
  png_uint_32 xPpm;
  png_uint_32 yPpm;
  int swapBytes;
  int bgr;
};

int WriteAll(png_structp png, png_infop info, const PngPlan* plan, png_bytepp rows) {
  // Catches errors from every step below, so a setting that libpng rejects is also returned as
  // kCodecWriteFailed.
  if (setjmp(png_jmpbuf(png))) return kCodecWriteFailed;
  png_set_IHDR(png, info, plan->width, plan->height, plan->depth, plan->colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A zero on either axis means unknown, and the chunk is left out.
  if (plan->xPpm && plan->yPpm)
    png_set_pHYs(png, info, plan->xPpm, plan->yPpm, PNG_RESOLUTION_METER);
  // Saving a painting must feel instant: level 3 writes about twice as fast
  // as zlib's default for files a few percent larger.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // These act on the rows and not on the header, so they follow png_write_info.
  if (plan->swapBytes) png_set_swap(png);
  if (plan->bgr) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  return kCodecOk;
}

// Owns both libpng structs and frees them on each return from DecodePng. The info struct is made
// only after the first one succeeded, so a null info() stands for either failure and is the one
// test needed.
class ReadStructs {
 public:
  ReadStructs() {
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (m_png) m_info = png_create_info_struct(m_png);
  }
  ~ReadStructs() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  png_structp png() const { return m_png; }
  png_infop info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

// The writing counterpart, with the same rule: a null info() means that one of the two could not
// be made.
class WriteStructs {
 public:
  WriteStructs() {
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (m_png) m_info = png_create_info_struct(m_png);
  }
  ~WriteStructs() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
  WriteStructs(const WriteStructs&) = delete;
  WriteStructs& operator=(const WriteStructs&) = delete;
  png_structp png() const { return m_png; }
  png_infop info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

}  // namespace

bool SniffPng(const uint8_t* head, size_t size) {
  return size >= sizeof kSignature && std::memcmp(head, kSignature, sizeof kSignature) == 0;
}

int DecodePng(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  ReadStructs structs;
  if (!structs.info()) return kCodecOutOfMemory;
  png_set_read_fn(structs.png(), stream, ReadData);
  PngHeader header;
  if (const int result = ReadHeader(structs.png(), structs.info(), &header)) return result;
  const PixelFormat format = header.grey16 ? PixelFormat::kGrey16 : PixelFormat::kArgb32;
  // The rows are laid out for this size, so a longer one would make libpng write past their ends.
  // A width of 100 must give 400 bytes as BGRA or 200 as 16-bit grey.
  if (header.rowBytes !=
      static_cast<size_t>(header.width) * static_cast<size_t>(BytesPerPixel(format)))
    return kCodecDamaged;
  // Checked here because rows in the caller's own pixels never pass through AllocateDecoded.
  if (const int result = CheckDecodedSize(header.width, header.height, BytesPerPixel(format),
                                          dataBytes, kMaxCompressionRatio))
    return result;
  if (const int result = CheckCallerSides(*image, header.width, header.height)) return result;
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  // libpng fills every row, so the caller's own pixels take them without a
  // picture-sized copy in between.
  ptrdiff_t stride = 0;
  uint8_t* first =
      image->destination ? image->destination->Rows(width, height, format, &stride) : nullptr;
  // Either there is no destination or it cannot hold this picture, so the image gets pixels of its
  // own.
  if (!first) {
    if (const int result =
            AllocateDecoded(image, width, height, format, dataBytes, kMaxCompressionRatio))
      return result;
    first = image->Row(0);
    stride = image->Stride();
  }
  std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
  if (!rows) return kCodecOutOfMemory;
  // The caller's stride may be wider than the row, so rows are placed by stride and not by width.
  for (int y = 0; y < height; ++y) rows[y] = first + y * stride;
  if (const int result = ReadRows(structs.png(), rows.get())) return result;
  image->width = width;
  image->height = height;
  image->format = format;
  // True when the rows went to the destination. This relies on pixels being empty when the image
  // was handed in.
  image->written = !image->pixels;
  image->xDpi = header.xDpi;
  image->yDpi = header.yDpi;
  return kCodecOk;
}

int EncodePng(IStream* stream, const PixelRows& rows, const EncodeOptions& options) {
  WriteStructs structs;
  if (!structs.info()) return kCodecOutOfMemory;
  png_set_write_fn(structs.png(), stream, WriteData, FlushData);
  PngPlan plan{};
  plan.width = static_cast<png_uint_32>(rows.width);
  plan.height = static_cast<png_uint_32>(rows.height);
  plan.xPpm = DpiToDotsPerMetre(rows.xDpi);
  plan.yPpm = DpiToDotsPerMetre(rows.yDpi);
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, options.colourDepth == 16, storage, &source))
    return result;
  // Depth, colour type and byte order follow the converted source, whose format may differ from
  // that of the rows passed in.
  plan.depth = source.format == PixelFormat::kGrey16 ? 16 : 8;
  plan.colourType =
      source.format == PixelFormat::kArgb32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY;
  plan.bgr = source.format == PixelFormat::kArgb32;
  plan.swapBytes = source.format == PixelFormat::kGrey16;  // the file is big-endian
  std::unique_ptr<png_bytep[]> rowPointers(new (std::nothrow) png_bytep[rows.height]);
  if (!rowPointers) return kCodecOutOfMemory;
  // libpng's row type is not const, hence the cast. The pointers may lead into storage, which
  // outlives the write.
  for (int y = 0; y < rows.height; ++y)
    rowPointers[y] = const_cast<png_bytep>(source.pixels + y * source.stride);
  return WriteAll(structs.png(), structs.info(), &plan, rowPointers.get());
}

}  // namespace platform
