// BMP files: a 14-byte file header before a device-independent bitmap.
// Written as 32-bit with an alpha mask (a version-4 header), or as 8-bit
// grey with a palette.
#include <cstring>
#include <memory>
#include <new>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/Dib.h"

namespace platform {

namespace {

// Counts the two-byte mark, the file size, four more bytes and the offset of the rows. The info
// header follows directly, so its offsets are relative to byte 14 of the file.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kV4HeaderBytes = 108;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kSrgbSpace = 0x73524742;  // 'sRGB'

}  // namespace

// Needs 18 bytes: the two letters alone would match much ordinary text, so the size field of the
// info header that follows must also hold a size we read.
bool SniffBmp(const uint8_t* head, size_t size) {
  return size >= kFileHeaderBytes + 4 && head[0] == 'B' && head[1] == 'M' &&
         IsKnownDibHeaderSize(Le32(head + kFileHeaderBytes));
}

int DecodeBmp(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  if (dataBytes < kFileHeaderBytes + kDibCoreHeaderBytes) return kCodecDamaged;
  // First pass: reads just enough for MeasureDib, at most the largest header with masks and a full
  // palette, so that a short or false header is refused before a large buffer is allocated.
  const uint64_t preambleBytes = dataBytes < kFileHeaderBytes + kDibMaxPreambleBytes
                                     ? dataBytes
                                     : kFileHeaderBytes + kDibMaxPreambleBytes;
  uint8_t preamble[kFileHeaderBytes + kDibMaxPreambleBytes];
  // The data may start anywhere in the stream and is read twice, so its start is kept for the
  // second pass.
  const int64_t start = StreamPosition(stream);
  if (start < 0 || !ReadFully(stream, preamble, preambleBytes)) return kCodecDamaged;
  const uint32_t rowsAt = Le32(preamble + 10);
  // The lower bound of 26 also keeps pixelOffset at 12 or more. An offset of 0 would tell the
  // parser to place the rows straight after the header.
  if (rowsAt < kFileHeaderBytes + kDibCoreHeaderBytes || rowsAt > dataBytes) return kCodecDamaged;
  DibSource source{preamble + kFileHeaderBytes, preambleBytes - kFileHeaderBytes,
                   rowsAt - kFileHeaderBytes, false};
  uint64_t needed = 0;
  if (const int result = MeasureDib(source, &needed)) return result;
  // Zero means run-length rows of unstated size, which then get the whole of the data. Otherwise
  // the measure counts from the info header, and the file header is added back.
  needed = needed ? needed + kFileHeaderBytes : dataBytes;
  if (needed > dataBytes) return kCodecDamaged;  // rows cut short
  std::unique_ptr<uint8_t[]> file(new (std::nothrow) uint8_t[needed]);
  if (!file) return kCodecOutOfMemory;
  if (!SeekTo(stream, static_cast<uint64_t>(start)) || !ReadFully(stream, file.get(), needed))
    return kCodecDamaged;
  // Only the buffer changes. The row offset counts from the info header and holds for both
  // buffers.
  source.data = file.get() + kFileHeaderBytes;
  source.size = needed - kFileHeaderBytes;
  return DecodeDib(source, image);
}

int EncodeBmp(IStream* stream, const PixelRows& rows, const EncodeOptions&) {
  std::unique_ptr<uint8_t[]> storage;
  PixelRows source;
  if (const int result = RowsForEncoder(rows, false, storage, &source)) return result;
  const bool colour = source.format == PixelFormat::kArgb32;
  const size_t headerBytes = colour ? kV4HeaderBytes : kDibInfoHeaderBytes;
  const size_t paletteBytes = colour ? 0 : 256 * 4;
  const size_t pixelBytes = colour ? 4 : 1;
  // A grey row of 5 pixels takes 8 bytes, while a colour row is a multiple of 4 already.
  const size_t rowBytes = static_cast<size_t>(PadToFour(int64_t{source.width} * pixelBytes));
  const size_t rowsAt = kFileHeaderBytes + headerBytes + paletteBytes;
  const uint64_t fileBytes = rowsAt + uint64_t{rowBytes} * source.height;
  // The size field in the file header has 32 bits.
  if (fileBytes > UINT32_MAX) return kCodecUnsupported;

  uint8_t preamble[kFileHeaderBytes + kV4HeaderBytes + 256 * 4] = {};
  preamble[0] = 'B';
  preamble[1] = 'M';
  PutLe32(preamble + 2, static_cast<uint32_t>(fileBytes));
  PutLe32(preamble + 10, static_cast<uint32_t>(rowsAt));
  uint8_t* info = preamble + kFileHeaderBytes;
  PutLe32(info, static_cast<uint32_t>(headerBytes));
  PutLe32(info + 4, static_cast<uint32_t>(source.width));
  PutLe32(info + 8, static_cast<uint32_t>(source.height));  // bottom row first
  PutLe16(info + 12, 1);
  PutLe16(info + 14, colour ? 32 : 8);
  PutLe32(info + 16, colour ? kBitFields : 0);
  PutLe32(info + 20, static_cast<uint32_t>(fileBytes - rowsAt));
  PutLe32(info + 24, DpiToDotsPerMetre(source.xDpi));
  PutLe32(info + 28, DpiToDotsPerMetre(source.yDpi));
  if (colour) {
    PutLe32(info + 40, 0x00FF0000);
    PutLe32(info + 44, 0x0000FF00);
    PutLe32(info + 48, 0x000000FF);
    PutLe32(info + 52, 0xFF000000);
    PutLe32(info + 56, kSrgbSpace);
  } else {
    PutLe32(info + 32, 256);
    // Entry i is the grey of level i, such as 0x808080 for 128, so the pixel bytes serve as
    // indices unchanged.
    for (uint32_t i = 0; i < 256; ++i) PutLe32(info + headerBytes + 4 * i, i * 0x010101u);
  }
  // The array is sized for the larger parts of both layouts. Only rowsAt bytes go out: 122 for
  // colour, 1078 for grey.
  if (!WriteFully(stream, preamble, rowsAt)) return kCodecWriteFailed;
  // Cleared once. The copies below never touch the padding at the end, so it stays zero in each
  // row.
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]());
  if (!row) return kCodecOutOfMemory;
  // The positive height in the header promises the bottom row first, so the rows are written from
  // the last to the first.
  for (int y = source.height - 1; y >= 0; --y) {
    std::memcpy(row.get(), source.pixels + y * source.stride, source.width * pixelBytes);
    if (!WriteFully(stream, row.get(), rowBytes)) return kCodecWriteFailed;
  }
  return kCodecOk;
}

}  // namespace platform
