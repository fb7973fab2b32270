#include "document/PsdPackBits.h"

#include <algorithm>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr int kLongestPacket = 127;

// One walk for sizing and encoding, over any row of bytes: emit is called
// with each packet's header, its first byte and its byte count (1 for a
// repeat) and answers false to stop.
template <class ByteAt, class Emit>
void WalkPackets(int count, ByteAt byteAt, Emit emit) {
  int p = 0;
  while (p < count) {
    if (p != count - 1) {
      int run = 1;
      while (p + run < count && run < kLongestPacket && byteAt(p + run) == byteAt(p)) ++run;
      if (run >= 2) {
        if (!emit(static_cast<uint8_t>(1 - run), p, 1)) return;
        p += run;
        continue;
      }
    }
    int literal = 1;
    while (p + literal - 1 != count - 1 && byteAt(p + literal - 1) != byteAt(p + literal) &&
           literal < kLongestPacket)
      ++literal;
    if (!emit(static_cast<uint8_t>(literal - 1), p, literal)) return;
    p += literal;
  }
}

template <class ByteAt>
int PackedSize(int count, ByteAt byteAt) {
  int size = 0;
  WalkPackets(count, byteAt, [&](uint8_t, int, int bytes) {
    size += 1 + bytes;
    return true;
  });
  return size;
}

template <class ByteAt>
int Encode(int count, ByteAt byteAt, uint8_t* output, int outputSize) {
  int written = 0;
  WalkPackets(count, byteAt, [&](uint8_t header, int first, int bytes) {
    if (outputSize - written < 1 + bytes) return false;
    output[written++] = header;
    for (int i = 0; i < bytes; ++i) output[written++] = byteAt(first + i);
    return true;
  });
  return written;
}

// Unpacks counting in samples of that many bytes; the bytes written, or -1
// for a packet beyond the row or beyond the packed bytes.
int64_t UnpackPackets(const uint8_t* in, int packedLength, int bytesPerSample, uint8_t* out,
                      int64_t outSize) {
  int64_t o = 0;
  int i = 0;
  while (i < packedLength) {
    const int header = static_cast<int8_t>(in[i++]);
    if (header == -128) continue;
    const int samples = header < 0 ? 1 - header : header + 1;
    const int64_t bytes = int64_t{samples} * bytesPerSample;
    if (o + bytes > outSize) return -1;
    if (header < 0) {
      if (packedLength - i < bytesPerSample) return -1;
      for (int s = 0; s < samples; ++s, o += bytesPerSample)
        std::memcpy(out + o, in + i, static_cast<size_t>(bytesPerSample));
      i += bytesPerSample;
    } else {
      if (packedLength - i < bytes) return -1;
      std::memcpy(out + o, in + i, static_cast<size_t>(bytes));
      o += bytes;
      i += static_cast<int>(bytes);
    }
  }
  return o;
}

auto ChannelByte(const uint32_t* pixels, int shift) {
  return [=](int i) { return static_cast<uint8_t>(pixels[i] >> shift); };
}

}  // namespace

int PackBitsRowSize(const uint8_t* bytes, int count) {
  return PackedSize(count, [=](int i) { return bytes[i]; });
}

int PackBitsEncodeRow(const uint8_t* bytes, int count, uint8_t* output, int outputSize) {
  return Encode(
      count, [=](int i) { return bytes[i]; }, output, outputSize);
}

int PackBitsChannelRowSize(const uint32_t* pixels, int count, int shift) {
  return PackedSize(count, ChannelByte(pixels, shift));
}

int PackBitsEncodeChannelRow(const uint32_t* pixels, int count, int shift, uint8_t* output,
                             int outputSize) {
  return Encode(count, ChannelByte(pixels, shift), output, outputSize);
}

int64_t PackBitsMinimumRowSize(int samples, int bytesPerSample) {
  // The longest packet, a repeat of 128, takes a header and one byte or
  // sample; the row may be counted in bytes or in samples.
  const int64_t bytes = int64_t{samples} * bytesPerSample;
  const int64_t countedInBytes = (bytes + 127) / 128 * 2;
  const int64_t countedInSamples = (int64_t{samples} + 127) / 128 * (1 + bytesPerSample);
  return std::min(countedInBytes, countedInSamples);
}

int PsdUnpackRow(tCStream* stream, CMemBlockT<unsigned char>* row, int bytesPerSample,
                 int packedLength, CMemBlockT<unsigned char>* scratch) {
  CMemBlockT<unsigned char> own;
  CMemBlockT<unsigned char>& packed = scratch ? *scratch : own;
  if (packedLength > packed.GetSize() && !packed.Resize(packedLength, 0)) return kResultOutOfMemory;
  if (packedLength > 0)
    if (const int result = stream->ReadExact(packed.GetBuffer(), packedLength)) return result;
  const uint8_t* in = packed.GetBuffer();
  uint8_t* out = row->GetBuffer();
  const int64_t size = row->GetSize();
  // The writers in wide use count bytes whatever the depth; some count
  // samples. A reading that fills the row is taken, bytes first; failing
  // that, one that holds together, bytes first.
  int64_t filled = UnpackPackets(in, packedLength, 1, out, size);
  if (filled != size && bytesPerSample > 1) {
    const int64_t bySamples = UnpackPackets(in, packedLength, bytesPerSample, out, size);
    if (bySamples != size && filled >= 0)
      UnpackPackets(in, packedLength, 1, out, size);
    else
      filled = bySamples;
  }
  if (filled < 0) return kResultReadWriteFailed;
  // Packed data that ends early leaves the rest of the row empty rather
  // than holding the previous row's samples.
  if (filled < size) std::memset(out + filled, 0, static_cast<size_t>(size - filled));
  return kResultSuccess;
}
