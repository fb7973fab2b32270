/*
 * Turns a device-independent bitmap held in memory into 32-bit ARGB pixels. ParseHeader reduces
 * the different header layouts to one DibHeader and validates it; MeasureDib and DecodeDib both
 * start from it, so they agree on where the rows lie. DecodeDib then checks the bytes present,
 * allocates the image and hands it to DecodeRows or DecodeRunLength. For an icon entry
 * ApplyIconMask runs last, because it looks at the finished pixels. The parsed header points into
 * the source bytes, which must stay in place while it is used.
 */
#include "platform/codecs/Dib.h"

#include <bit>
#include <cstring>

#include "platform/codecs/CodecResult.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// What the decoding steps need from any header layout, filled by ParseHeader. The sides are 64-bit
// so that negating and multiplying them cannot overflow.
struct DibHeader {
  int64_t width = 0;
  int64_t height = 0;  // the colour rows only
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  double xDpi = 0;
  double yDpi = 0;
  // Points into the source data and is owned by it. It stays null above 8 bits per pixel.
  const uint8_t* palette = nullptr;
  uint32_t paletteCount = 0;
  // The 12-byte core header is followed by entries of three bytes, the others by entries of four.
  int paletteEntryBytes = 4;
  size_t rowsStart = 0;
};

// One channel of a bit-field pixel, stretched to 8 bits.
struct Channel {
  int shift = 0;
  uint32_t max = 0;  // 0: the mask is empty

  // Splits a mask into a shift and the largest value: 0x07E0 gives shift 5 and max 63.
  explicit Channel(uint32_t mask) {
    if (!mask) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
    // A mask with a gap would break the scaling in Get. Bits 1011 give max 11, and 11 & 12 is not
    // zero, so only the two low ones are kept and max becomes 3.
    if (max & (max + 1)) max = (uint32_t{1} << std::countr_one(max)) - 1;  // keep the low run
  }
  // Scales to 0..255 with rounding: 16 of 31 gives (4080 + 15) / 31 = 132. An empty mask returns
  // absent, which lets a caller choose opaque for alpha and 0 for a colour.
  uint32_t Get(uint32_t value, uint32_t absent) const {
    if (!max) return absent;
    return static_cast<uint32_t>((uint64_t{(value >> shift) & max} * 255 + max / 2) / max);
  }
};

int ParseHeader(const DibSource& source, DibHeader* header) {
  const uint8_t* d = source.data;
  if (source.size < 4) return kCodecDamaged;
  const uint32_t headerBytes = Le32(d);
  if (!IsKnownDibHeaderSize(headerBytes) || headerBytes > source.size) return kCodecDamaged;
  // Moves on past the masks and then the palette, ending where the rows start when the source
  // states no offset.
  size_t afterHeader = headerBytes;
  if (headerBytes == kDibCoreHeaderBytes) {
    header->width = Le16(d + 4);
    header->height = static_cast<int16_t>(Le16(d + 6));
    header->bitCount = Le16(d + 10);
    header->paletteEntryBytes = 3;
  } else {
    header->width = static_cast<int32_t>(Le32(d + 4));
    header->height = static_cast<int32_t>(Le32(d + 8));
    header->bitCount = Le16(d + 14);
    header->compression = Le32(d + 16);
    header->xDpi = DotsPerMetreToDpi(static_cast<int32_t>(Le32(d + 24)));
    header->yDpi = DotsPerMetreToDpi(static_cast<int32_t>(Le32(d + 28)));
    header->paletteCount = Le32(d + 32);
    if (header->compression == kBitFields || header->compression == kAlphaBitFields) {
      // A bare info header keeps its masks after it, the larger ones inside
      // (red, green, blue from 52 bytes on, alpha from 56).
      size_t maskCount = header->compression == kAlphaBitFields ? 4 : 3;
      // The masks behind a bare 40-byte header also begin at byte 40, so one loop reads both
      // layouts. Only here do they add to the header's length, as the palette or rows come after
      // them.
      if (headerBytes == kDibInfoHeaderBytes) afterHeader += maskCount * 4;
      else maskCount = headerBytes >= 56 ? 4 : 3;
      if (40 + maskCount * 4 > source.size) return kCodecDamaged;
      for (size_t i = 0; i < maskCount; ++i) header->masks[i] = Le32(d + 40 + 4 * i);
    }
  }
  // A negative height marks rows stored from the top down. From here on the height is a plain
  // count.
  if (header->height < 0) {
    header->topDown = true;
    header->height = -header->height;
  }
  // An icon's height of 64 means 32 colour rows and 32 mask rows. Halving comes before the checks,
  // so a stated height of 1 becomes 0 and is refused.
  if (source.icon) header->height /= 2;
  // Every size computed from the sides relies on this check.
  if (header->width < 1 || header->height < 1) return kCodecDamaged;
  if (header->width > kMaxDecodedSide || header->height > kMaxDecodedSide) return kCodecTooLarge;
  if (header->xDpi < 0) header->xDpi = 0;
  if (header->yDpi < 0) header->yDpi = 0;
  const int bits = header->bitCount;
  if (bits <= 8) {
    if (bits != 1 && bits != 4 && bits != 8) return kCodecUnsupported;
    const uint32_t full = uint32_t{1} << bits;
    // A count of 0 stands for the full palette, 256 entries at 8 bits. Larger counts are cut to
    // it, as no index could reach the rest, which also keeps the product below small.
    if (header->paletteCount == 0 || header->paletteCount > full) header->paletteCount = full;
    const size_t paletteBytes = size_t{header->paletteCount} * header->paletteEntryBytes;
    if (afterHeader + paletteBytes > source.size) return kCodecDamaged;
    header->palette = d + afterHeader;
    afterHeader += paletteBytes;
  } else if (bits != 16 && bits != 24 && bits != 32) {
    return kCodecUnsupported;
  }
  const uint32_t c = header->compression;
  // Run-length data goes only with its own index width, and masks only with 16 or 32 bits.
  // DecodeRows picks its branch by bit count alone and counts on this.
  const bool fits = c == kRgb || (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
                    ((c == kBitFields || c == kAlphaBitFields) && (bits == 16 || bits == 32));
  if (!fits || (source.icon && c != kRgb)) return kCodecUnsupported;
  // Plain pixels have no masks in the header, so the usual ones are filled in here: five bits a
  // channel for 16-bit pixels, eight for 32-bit ones.
  if (c == kRgb && bits == 16) {
    header->masks[0] = 0x7C00;
    header->masks[1] = 0x03E0;
    header->masks[2] = 0x001F;
  } else if (c == kRgb && bits == 32) {
    header->masks[0] = 0x00FF0000;
    header->masks[1] = 0x0000FF00;
    header->masks[2] = 0x000000FF;
    // Outside icons the fourth byte of plain 32-bit pixels is ignored. The empty alpha mask makes
    // them opaque.
    if (source.icon) header->masks[3] = 0xFF000000;
  }
  header->rowsStart = source.pixelOffset ? source.pixelOffset : afterHeader;
  return kCodecOk;
}

// Rows end on 4 bytes. The header's sides are checked to lie in
// 1..kMaxDecodedSide, so this never overflows.
size_t RowBytes(const DibHeader& header) {
  // Bits round up to bytes, then bytes to a multiple of 4: 9 pixels of 1 bit take 2 bytes and are
  // stored in 4.
  return static_cast<size_t>(PadToFour((header.width * header.bitCount + 7) / 8));
}

// A palette may be shorter than the index range, so an index past its end gives opaque black
// instead of reading beyond it. Entries are stored blue, green, red.
uint32_t PaletteColour(const DibHeader& header, uint32_t index) {
  if (index >= header.paletteCount) return 0xFF000000;
  const uint8_t* entry = header.palette + size_t{index} * header.paletteEntryBytes;
  return PackArgb(255, entry[2], entry[1], entry[0]);
}

uint32_t* TargetRow(DecodedImage* image, const DibHeader& header, int64_t fileRow) {
  const int64_t y = header.topDown ? fileRow : image->height - 1 - fileRow;
  return reinterpret_cast<uint32_t*>(image->Row(static_cast<int>(y)));
}

// Run-length data can move the position anywhere, so pixels outside the image are dropped here and
// the decoder need not test each step.
void PutPixel(DecodedImage* image, const DibHeader& header, int64_t x, int64_t row, uint32_t value) {
  if (x < 0 || x >= image->width || row < 0 || row >= image->height) return;
  TargetRow(image, header, row)[x] = value;
}

// Reads without bounds checks: DecodeDib must first have made sure that the rows lie within the
// source.
void DecodeRows(const DibSource& source, const DibHeader& header, size_t rowBytes,
                DecodedImage* image) {
  const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]),
      alpha(header.masks[3]);
  for (int64_t row = 0; row < header.height; ++row) {
    const uint8_t* p = source.data + header.rowsStart + row * rowBytes;
    uint32_t* target = TargetRow(image, header, row);
    for (int64_t x = 0; x < header.width; ++x) {
      switch (header.bitCount) {
        // The leftmost pixel sits in the highest bit: x = 9 reads byte 1 shifted by 6. The shift
        // is applied before the mask.
        case 1: target[x] = PaletteColour(header, p[x / 8] >> (7 - x % 8) & 1); break;
        // The even pixel of each pair is in the high half of the byte.
        case 4: target[x] = PaletteColour(header, p[x / 2] >> (x % 2 ? 0 : 4) & 15); break;
        case 8: target[x] = PaletteColour(header, p[x]); break;
        case 24: target[x] = PackArgb(255, p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
        default: {
          const uint32_t v = header.bitCount == 16 ? Le16(p + 2 * x) : Le32(p + 4 * x);
          // Without an alpha mask the pixel is opaque, while a missing colour mask reads as 0.
          target[x] = PackArgb(alpha.Get(v, 255), red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
        }
      }
    }
  }
}

// Run-length rows (8 or 4 bits per index); pixels the runs skip stay
// transparent. Cut-short data ends the picture where it stops.
void DecodeRunLength(const DibSource& source, const DibHeader& header, DecodedImage* image) {
  const uint8_t* p = source.data + header.rowsStart;
  const uint8_t* end = source.data + source.size;
  const bool four = header.bitCount == 4;
  int64_t x = 0;
  int64_t row = 0;
  // Works on byte pairs: a count above 0 repeats the value, and a count of 0 makes the value an
  // escape code or the length of a literal run.
  while (end - p >= 2 && row < header.height) {
    const uint8_t count = p[0];
    const uint8_t value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i, ++x) {
        // A 4-bit run alternates between the two halves of the value: count 3 with 0x3A gives 3,
        // 10, 3.
        const uint32_t index = four ? (i % 2 ? value & 15 : value >> 4) : value;
        PutPixel(image, header, x, row, PaletteColour(header, index));
      }
    } else if (value == 0) {
      // Code 0 ends the row. Nothing else resets x, so a run that passes the right edge does not
      // wrap into the next row.
      x = 0;
      ++row;
    } else if (value == 1) {
      // Code 1 ends the bitmap.
      return;
    } else if (value == 2) {
      if (end - p < 2) return;
      // Code 2 skips ahead by two unsigned distances, along the row and then in rows of file
      // order.
      x += p[0];
      row += p[1];
      p += 2;
    } else {
      // Codes from 3 up announce that many literal indices, padded to an even number of bytes.
      // Five 4-bit indices take 3 bytes and occupy 4.
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (static_cast<size_t>(end - p) < padded) return;
      for (int i = 0; i < value; ++i, ++x) {
        const uint32_t index = four ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i];
        PutPixel(image, header, x, row, PaletteColour(header, index));
      }
      p += padded;
    }
  }
}

// Makes pixels transparent where the 1-bit mask behind the colour rows is set. A 32-bit entry with
// any alpha of its own keeps that alpha, and its mask is not looked at.
void ApplyIconMask(const DibSource& source, const DibHeader& header, size_t rowBytes,
                   DecodedImage* image) {
  // Mask rows are padded like colour rows: 48 pixels take 6 bytes, stored in 8.
  const size_t maskRowBytes = static_cast<size_t>(PadToFour((header.width + 7) / 8));
  const size_t maskStart = header.rowsStart + rowBytes * static_cast<size_t>(header.height);
  if (header.bitCount == 32) {
    // Entries whose alpha bytes are all zero rely on the mask alone.
    for (int y = 0; y < image->height; ++y) {
      const uint32_t* r = reinterpret_cast<const uint32_t*>(image->Row(y));
      for (int x = 0; x < image->width; ++x)
        if (r[x] >> 24) return;
    }
    // With no alpha anywhere the picture would be invisible, so it is first made opaque and the
    // mask then clears its part.
    for (int y = 0; y < image->height; ++y) {
      uint32_t* r = reinterpret_cast<uint32_t*>(image->Row(y));
      for (int x = 0; x < image->width; ++x) r[x] |= 0xFF000000u;
    }
  }
  // An entry whose mask is missing or cut short keeps its pixels as they are.
  if (maskStart + maskRowBytes * static_cast<size_t>(header.height) > source.size) return;
  for (int64_t row = 0; row < header.height; ++row) {
    const uint8_t* m = source.data + maskStart + row * maskRowBytes;
    uint32_t* target = TargetRow(image, header, row);
    for (int64_t x = 0; x < header.width; ++x)
      if (m[x / 8] >> (7 - x % 8) & 1) target[x] = 0;
  }
}

}  // namespace

// Guards the fixed offsets in ParseHeader: except for the 12-byte form, the accepted sizes cover
// at least the 40 bytes it reads.
bool IsKnownDibHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
         size == 124;
}

int MeasureDib(const DibSource& source, uint64_t* bytes) {
  DibHeader header;
  if (const int result = ParseHeader(source, &header)) return result;
  if (header.compression == kRle8 || header.compression == kRle4) {
    // Run-length compression is only read from headers of 40 bytes or more, so the size field at
    // byte 20 is present.
    const uint32_t stated = Le32(source.data + 20);
    *bytes = stated ? header.rowsStart + uint64_t{stated} : 0;
  } else {
    *bytes = header.rowsStart + RowBytes(header) * static_cast<uint64_t>(header.height);
  }
  return kCodecOk;
}

int DecodeDib(const DibSource& source, DecodedImage* image) {
  DibHeader header;
  if (const int result = ParseHeader(source, &header)) return result;
  const bool runLength = header.compression == kRle8 || header.compression == kRle4;
  const size_t rowBytes = RowBytes(header);
  // Must come before the subtraction, which would wrap round for rows starting beyond the data.
  if (header.rowsStart > source.size) return kCodecDamaged;
  const uint64_t dataBytes = source.size - header.rowsStart;
  if (!runLength) {
    // Plain rows must all be there before anything is allocated.
    if (rowBytes * static_cast<uint64_t>(header.height) > dataBytes) return kCodecDamaged;
  }
  if (const int result = AllocateDecoded(image, header.width, header.height, PixelFormat::kArgb32,
                                         dataBytes,
                                         // a 1-bit index widens to 4 bytes: 32 per byte
                                         runLength ? kMaxCompressionRatio : 32))
    return result;
  image->xDpi = header.xDpi;
  image->yDpi = header.yDpi;
  // Run-length data was not checked for completeness above, so its decoder tests the end as it
  // goes.
  if (runLength) DecodeRunLength(source, header, image);
  else DecodeRows(source, header, rowBytes, image);
  if (source.icon) ApplyIconMask(source, header, rowBytes, image);
  return kCodecOk;
}

}  // namespace platform
