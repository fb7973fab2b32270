#pragma once
#include <cstdint>

#include "framework/base/MemBlock.h"

class tCStream;

// PackBits rows as PSD image data stores them. Runs are at most 127 bytes;
// a pair of equal bytes after literal bytes closes the literal packet with
// its first byte. The size functions answer exactly what the encoders write.
int PackBitsRowSize(const uint8_t* bytes, int count);
// The bytes written; the encoder stops early when the output is too small.
int PackBitsEncodeRow(const uint8_t* bytes, int count, uint8_t* output, int outputSize);

// The same over one byte of each 32-bit pixel: (pixel >> shift) & 0xFF.
int PackBitsChannelRowSize(const uint32_t* pixels, int count, int shift);
int PackBitsEncodeChannelRow(const uint32_t* pixels, int count, int shift, uint8_t* output,
                             int outputSize);

// Reads packedLength bytes and unpacks them into the row buffer, whose size
// is one row. With 2-byte samples the counts are read as bytes first, and
// as samples when only that fills the row; when neither does, the reading
// that holds together wins, bytes before samples. 16 when no reading
// holds together (a packet that would write beyond the row or read beyond
// the packed bytes); a row that decodes short is no error and is left
// zero beyond. 5 out of memory, or the stream's code.
// The packed bytes are read into scratch when one is given, which grows
// as needed and so serves every row of a channel.
int PsdUnpackRow(tCStream* stream, CMemBlockT<unsigned char>* row, int bytesPerSample,
                 int packedLength, CMemBlockT<unsigned char>* scratch = nullptr);

// The fewest packed bytes that can fill a row of that many samples, counted
// in bytes or in samples: a smaller packed row cannot be a whole row.
int64_t PackBitsMinimumRowSize(int samples, int bytesPerSample);
