// JPEG through libjpeg-turbo. libjpeg reports errors by longjmp: every call
// that may fail runs inside a plain function that owns the setjmp and holds
// no object with a destructor; buffers are made and freed by its callers.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/ExifOrientation.h"
#include "platform/codecs/OrientedPixels.h"

namespace platform {

namespace {

// Sizes both the source and the destination buffer. Each is an array inside a reader or writer
// made on the heap, so it takes no stack.
constexpr size_t kBufferBytes = 1 << 16;
// Progressive files may repeat scans without end; real ones have a few dozen.
constexpr int kMaxScans = 1000;
constexpr int kExifMarker = JPEG_APP0 + 1;
// The largest value a marker's 16-bit length can hold, so a long EXIF segment is saved whole and
// not cut.
constexpr unsigned kMaxMarkerBytes = 0xFFFF;

// The manager must stay the first member: the library knows only its address, and OnError casts
// that back to the whole struct to find the jump.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return. The jump lands in the latest setjmp, so every
// function that calls the library must set its own first.
void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Keeps the library's warnings from being printed to the standard error output.
void OnMessage(j_common_ptr) {}

// The library calls this again and again while it works. Scan 1001 raises an error, which the
// reading function then returns as kCodecDamaged.
void OnProgress(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    OnError(info);
}

// The manager comes first here too, as the callbacks cast info->src back to this struct.
struct JpegSource {
  jpeg_source_mgr manager;
  IStream* stream;
  JOCTET buffer[kBufferBytes];
};

// Nothing to prepare: the reader starts zeroed, so bytes_in_buffer is 0 and the library's first
// need of data calls FillInput.
void InitSource(j_decompress_ptr) {}

// The end of the data before the end of the picture is an error: a
// truncated file must not pass as a whole one.
boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  uint32_t got = 0;
  // A short read is fine, since the library asks again when it runs dry. A failure or zero bytes
  // ends the decoding.
  if (source->stream->Read(source->buffer, kBufferBytes, &got) != kStreamOk || got == 0)
    OnError(reinterpret_cast<j_common_ptr>(info));
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

// Skips may reach beyond the buffer, so it is used up and refilled until the count is spent. To
// skip 100000 with 65536 buffered, the first round takes 65536 and leaves 34464 for the next. Data
// that ends within the skip raises FillInput's error.
void SkipInput(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  while (count > 0) {
    if (source->manager.bytes_in_buffer == 0) FillInput(info);
    const size_t step = static_cast<size_t>(count) < source->manager.bytes_in_buffer
                            ? static_cast<size_t>(count)
                            : source->manager.bytes_in_buffer;
    source->manager.next_input_byte += step;
    source->manager.bytes_in_buffer -= step;
    count -= static_cast<long>(step);
  }
}

void TermSource(j_decompress_ptr) {}

struct JpegDestination {
  jpeg_destination_mgr manager;
  IStream* stream;
  JOCTET buffer[kBufferBytes];
};

// EmptyOutput calls this as well, to start the buffer afresh after each write.
void InitDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = kBufferBytes;
}

boolean EmptyOutput(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
  // The library calls this when the buffer is full and expects all of it written, whatever
  // free_in_buffer says at that moment.
  if (!WriteFully(destination->stream, destination->buffer, kBufferBytes))
    OnError(reinterpret_cast<j_common_ptr>(info));
  InitDestination(info);
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
  // The last buffer is seldom full: with 60000 bytes still free, 65536 - 60000 = 5536 are written.
  const size_t used = kBufferBytes - destination->manager.free_in_buffer;
  if (!WriteFully(destination->stream, destination->buffer, used))
    OnError(reinterpret_cast<j_common_ptr>(info));
}

// What must survive a jump is kept here and not in locals, whose changed values are indeterminate
// after longjmp.
struct JpegReader {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  JpegSource source;
  // Set once the library's object exists, which tells DecodeJpeg whether there is one to destroy.
  int created;
  int cmyk;  // read as inverted CMYK (as Adobe writes it) and converted here
  // EXIF's, taken with the header: the saved segments go when decoding ends.
  int orientation;
};

int StartReading(JpegReader* reader) {
  reader->info.err = jpeg_std_error(&reader->error.manager);
  reader->error.manager.error_exit = OnError;
  reader->error.manager.output_message = OnMessage;
  if (setjmp(reader->error.jump)) return kCodecOutOfMemory;
  // Creating clears the struct except for its error manager, so progress and src can be set only
  // after it, and err had to be set before.
  jpeg_create_decompress(&reader->info);
  reader->created = 1;
  reader->progress.progress_monitor = OnProgress;
  reader->info.progress = &reader->progress;
  reader->source.manager.init_source = InitSource;
  reader->source.manager.fill_input_buffer = FillInput;
  reader->source.manager.skip_input_data = SkipInput;
  reader->source.manager.resync_to_restart = jpeg_resync_to_restart;
  reader->source.manager.term_source = TermSource;
  reader->info.src = &reader->source.manager;
  return kCodecOk;
}

// The first APP1 segment that holds EXIF data decides; 1 without one.
int OrientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != kExifMarker) continue;
    // Zero means no orientation was found in this segment, so the search goes on to the next.
    if (const int orientation = ReadExifOrientation(marker->data, marker->data_length))
      return orientation;
  }
  return 1;
}

int ReadHeader(JpegReader* reader) {
  // Set anew, because the jump point from StartReading died when that function returned.
  if (setjmp(reader->error.jump)) return kCodecDamaged;
  // The EXIF data, for the way the photo is meant to be seen.
  jpeg_save_markers(&reader->info, kExifMarker, kMaxMarkerBytes);
  jpeg_read_header(&reader->info, TRUE);
  reader->orientation = OrientationOf(reader->info);
  const J_COLOR_SPACE space = reader->info.jpeg_color_space;
  if (space == JCS_CMYK || space == JCS_YCCK) {
    // The library turns YCCK into CMYK but goes no further; WidenRow does the rest once the rows
    // are read.
    reader->info.out_color_space = JCS_CMYK;
    reader->cmyk = 1;
  } else if (space == JCS_GRAYSCALE) {
    // One byte a pixel, filling only the first quarter of each row until WidenRow spreads it out.
    reader->info.out_color_space = JCS_GRAYSCALE;
  } else {
    // The same byte order as kArgb32, with alpha filled in as 255 by the library, so these rows
    // need no second pass.
    reader->info.out_color_space = JCS_EXT_BGRA;
  }
  return kCodecOk;
}

int ReadRows(JpegReader* reader, JSAMPARRAY rows) {
  if (setjmp(reader->error.jump)) return kCodecDamaged;
  jpeg_start_decompress(&reader->info);
  // One call may give fewer rows than asked for, so each round goes on from the row the library
  // has reached.
  while (reader->info.output_scanline < reader->info.output_height)
    jpeg_read_scanlines(&reader->info, rows + reader->info.output_scanline,
                        reader->info.output_height - reader->info.output_scanline);
  jpeg_finish_decompress(&reader->info);
  return kCodecOk;
}

struct JpegWriter {
  jpeg_compress_struct info;
  JpegError error;
  JpegDestination destination;
  int created;
};

struct JpegPlan {
  JDIMENSION width;
  JDIMENSION height;
  int grey;
  int quality;  // -1: the library's default
  UINT16 xDpi;
  UINT16 yDpi;
};

// One setjmp covers everything from creation to the last byte, so any library error, even a lack
// of memory, comes back as kCodecWriteFailed.
int WriteAll(JpegWriter* writer, const JpegPlan* plan, JSAMPARRAY rows) {
  writer->info.err = jpeg_std_error(&writer->error.manager);
  writer->error.manager.error_exit = OnError;
  writer->error.manager.output_message = OnMessage;
  if (setjmp(writer->error.jump)) return kCodecWriteFailed;
  jpeg_create_compress(&writer->info);
  writer->created = 1;
  writer->destination.manager.init_destination = InitDestination;
  writer->destination.manager.empty_output_buffer = EmptyOutput;
  writer->destination.manager.term_destination = TermDestination;
  writer->info.dest = &writer->destination.manager;
  writer->info.image_width = plan->width;
  writer->info.image_height = plan->height;
  writer->info.input_components = plan->grey ? 1 : 4;
  writer->info.in_color_space = plan->grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  // The defaults depend on in_color_space and overwrite quality and density, so this call stands
  // between them.
  jpeg_set_defaults(&writer->info);
  if (plan->quality >= 0) jpeg_set_quality(&writer->info, plan->quality, TRUE);
  if (plan->xDpi && plan->yDpi) {
    // 1 means dots per inch. Unless both resolutions are known, the defaults stay, which state no
    // unit.
    writer->info.density_unit = 1;
    writer->info.X_density = plan->xDpi;
    writer->info.Y_density = plan->yDpi;
  }
  jpeg_start_compress(&writer->info, TRUE);
  while (writer->info.next_scanline < writer->info.image_height)
    jpeg_write_scanlines(&writer->info, rows + writer->info.next_scanline,
                         writer->info.image_height - writer->info.next_scanline);
  jpeg_finish_compress(&writer->info);
  return kCodecOk;
}

// Grey or CMYK rows as the library left them become BGRA in place.
void WidenRow(uint8_t* row, int width, bool cmyk) {
  if (cmyk) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + 4 * x;
      // Inverted inks act as light: p[0] is already nearly red, and k darkens it. A red of 200
      // with k at 128 gives 200 * 128 / 255 = 100. All three are worked out before any is stored,
      // since blue goes where red was read.
      const int k = p[3];
      const uint8_t red = static_cast<uint8_t>(p[0] * k / 255);
      const uint8_t green = static_cast<uint8_t>(p[1] * k / 255);
      const uint8_t blue = static_cast<uint8_t>(p[2] * k / 255);
      p[0] = blue;
      p[1] = green;
      p[2] = red;
      p[3] = 255;
    }
    return;
  }
  // From right to left, because pixel x moves to byte 4 * x of the same row. Going the other way,
  // pixel 0 would fill bytes 0 to 3 and destroy pixels 1 to 3 before they were read.
  for (int x = width - 1; x >= 0; --x) {
    const uint8_t grey = row[x];
    uint8_t* p = row + 4 * x;
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
  }
}

// The file's density fields have 16 bits, so -5 becomes 0 and 70000 becomes 65535 instead of
// wrapping round.
UINT16 Density(int dpi) { return static_cast<UINT16>(dpi < 0 ? 0 : dpi > 65535 ? 65535 : dpi); }

}  // namespace

bool SniffJpeg(const uint8_t* head, size_t size) {
  return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

int DecodeJpeg(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  // The parentheses zero the reader, so created is 0 if StartReading fails before the library's
  // object is made.
  std::unique_ptr<JpegReader> reader(new (std::nothrow) JpegReader());
  if (!reader) return kCodecOutOfMemory;
  reader->source.stream = stream;
  int result = StartReading(reader.get());
  if (result == kCodecOk) result = ReadHeader(reader.get());
  // The header's size is put to AllocateDecoded before any row is decoded. Grey files get four
  // bytes a pixel too, the room WidenRow needs.
  if (result == kCodecOk)
    result = AllocateDecoded(image, reader->info.image_width, reader->info.image_height,
                             PixelFormat::kArgb32, dataBytes, kMaxCompressionRatio);
  std::unique_ptr<JSAMPROW[]> rows;
  if (result == kCodecOk) {
    rows.reset(new (std::nothrow) JSAMPROW[image->height]);
    if (!rows) result = kCodecOutOfMemory;
  }
  if (result == kCodecOk) {
    for (int y = 0; y < image->height; ++y) rows[y] = image->Row(y);
    result = ReadRows(reader.get(), rows.get());
  }
  if (result == kCodecOk) {
    const bool widen = reader->cmyk || reader->info.out_color_space == JCS_GRAYSCALE;
    if (widen)
      for (int y = 0; y < image->height; ++y) WidenRow(image->Row(y), image->width, reader->cmyk);
    const int unit = reader->info.density_unit;
    // Unit 2 counts dots per centimetre, so 100 becomes 254 per inch. Other units state only the
    // pixel's shape, and the resolution stays 0.
    const double perInch = unit == 1 ? 1.0 : unit == 2 ? 2.54 : 0.0;
    image->xDpi = reader->info.X_density * perInch;
    image->yDpi = reader->info.Y_density * perInch;
    result = TurnToOrientation(image, reader->orientation);
  }
  // Failures after StartReading come through here as well, since the reading functions catch the
  // jump and return a code.
  if (reader->created) jpeg_destroy_decompress(&reader->info);
  return result;
}

int EncodeJpeg(IStream* stream, const PixelRows& rows, const EncodeOptions& options) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  // The source rows may lie in storage, which therefore has to live until WriteAll is done.
  if (const int result = RowsForEncoder(rows, false, storage, &source)) return result;
  std::unique_ptr<JpegWriter> writer(new (std::nothrow) JpegWriter());
  std::unique_ptr<JSAMPROW[]> pointers(new (std::nothrow) JSAMPROW[source.height]);
  if (!writer || !pointers) return kCodecOutOfMemory;
  writer->destination.stream = stream;
  for (int y = 0; y < source.height; ++y)
    pointers[y] = const_cast<JSAMPROW>(source.pixels + y * source.stride);
  const int quality = options.quality < 0 ? -1 : options.quality > 100 ? 100 : options.quality;
  // Grey is written as one channel only when the source rows are kGrey8; otherwise they are passed
  // as BGRA.
  const JpegPlan plan{static_cast<JDIMENSION>(source.width), static_cast<JDIMENSION>(source.height),
                      source.format == PixelFormat::kGrey8, quality, Density(source.xDpi),
                      Density(source.yDpi)};
  const int result = WriteAll(writer.get(), &plan, pointers.get());
  if (writer->created) jpeg_destroy_compress(&writer->info);
  return result;
}

}  // namespace platform
