#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CImageBase;

// The device-independent bitmap of the clipboard, carried here as a BMP
// file ("image/bmp"): a 14-byte file header, then the bitmap header and the
// pixels. Data from the clipboard comes from other programs and is read as
// hostile: every size is checked against the bytes that are really there
// before a pixel is read.

// Writes a 32-bit image as a version-5 bitmap (124-byte header, bit fields
// with alpha, rows bottom-up) behind the file header. 2 when the image has
// no pixels or is compressed; 5 when the pixels cannot be locked or the
// size overflows.
int WriteClipboardBitmap(CImageBase* image, std::vector<uint8_t>& out);

// Reads a BMP file into the image: 0; 2 when the data is too short or not
// a bitmap we read, or the image cannot be resized; 6 when 32-bit pixels
// meet an image of another depth; a decoder's code for compressed or
// palette bitmaps.
int ReadClipboardBitmap(const uint8_t* data, size_t size, CImageBase* image);

// For a channel mask: shift and 8-bit mask so that (pixel >> shift) & mask8
// places the channel's bits at the top of a byte. Mask 0 gives 0 and 0. A
// mask whose highest bit lies below bit 7 is read in place (shift 0, the
// mask itself), so the shift is never negative.
void SplitColourMask(uint32_t mask, int& shift, int& mask8);
