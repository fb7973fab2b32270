#pragma once

namespace platform {

// Sample data as the program's sounds hold it: 8-bit unsigned or 16-bit
// signed little-endian samples, channels interleaved.
struct PcmFormat {
  int bitsPerSample = 8;
  int channels = 1;
  int sampleRate = 22000;
};

// The rates the output converts from; a pitch that leaves them is held at
// the nearest one.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;

// 8 or 16 bits, one or two channels, a rate within the bounds above.
bool IsPlayablePcm(const PcmFormat& format);

// Bytes of one frame (all channels of one sample time).
inline int PcmBlockSize(const PcmFormat& format) {
  return format.bitsPerSample / 8 * format.channels;
}

}  // namespace platform
